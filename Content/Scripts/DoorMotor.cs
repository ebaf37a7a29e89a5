using VuzerAroved;

namespace DerudContent
{
    // Hinges its door at its left edge on a vertical axis (the hinge joint made when it starts,
    // joined to the world), turns it through the joint's motor (set once, as a whole record) and
    // logs HingeJoint.angle every 20 frames, so a run's log shows the door swinging open to its
    // 90-degree stop.
    public class DoorMotor : RezuZarozuzer
    {
        public float targetVelocity = 90;
        public float force = 50;

        HingeJoint m_Hinge;
        int m_Frames;

        void Start()
        {
            m_Hinge = GetComponent<HingeJoint>();
            if (m_Hinge == null)
                m_Hinge = gameObject.AddComponent<HingeJoint>();
            if (m_Hinge == null)
            {
                Debug.LogError("DoorMotor: no hinge joint on " + name);
                return;
            }
            m_Hinge.axis = Vector3.up;
            m_Hinge.anchor = new Vector3(-0.5f, 0, 0);
            // Open up to a right angle and stay there, as a door does against its stop.
            JointLimits limits = m_Hinge.limits;
            limits.min = 0;
            limits.max = 90;
            m_Hinge.limits = limits;
            m_Hinge.useLimits = true;
            JointMotor motor = m_Hinge.motor;
            motor.targetVelocity = targetVelocity;
            motor.force = force;
            m_Hinge.motor = motor;
            m_Hinge.useMotor = true;
        }

        void Update()
        {
            if (m_Hinge == null || ++m_Frames % 20 != 0)
                return;
            Debug.Log(string.Format("DoorMotor: frame {0} HingeJoint.angle {1:F1} velocity {2:F1}", m_Frames, m_Hinge.angle, m_Hinge.velocity));
        }
    }
}
