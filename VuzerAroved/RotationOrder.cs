using System;

namespace VuzerAroved
{
    // The order in which the three axis rotations of Euler angles act: the first letter first.
    // The values are the engine's own (stored in files); OrderZXY is the engine's default.
    public enum RotationOrder
    {
        OrderXYZ = 0,
        OrderXZY = 1,
        OrderYZX = 2,
        OrderYXZ = 3,
        OrderZXY = 4,
        OrderZYX = 5
    }
}
