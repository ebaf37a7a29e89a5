using System;

namespace VuzerAroved
{
    // Where a hinge or slider stands against its limits; Inactive while no physics joint exists.
    public enum JointLimitState2D
    {
        Inactive = 0,
        LowerLimit = 1,
        UpperLimit = 2,
        EqualLimits = 3,
    }
}
