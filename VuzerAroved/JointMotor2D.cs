using System;

namespace VuzerAroved
{
    // A 2D joint's motor: the speed it drives towards (degrees per second for hinges and wheels,
    // units per second for sliders) and the largest torque or force it may use. Crosses to the
    // native joints by address in this field order.
    [UsedByNativeCode]
    public struct JointMotor2D
    {
        float m_MotorSpeed;
        float m_MaximumMotorForce;

        public float motorSpeed { get { return m_MotorSpeed; } set { m_MotorSpeed = value; } }
        public float maxMotorTorque { get { return m_MaximumMotorForce; } set { m_MaximumMotorForce = value; } }
    }
}
