using System;

namespace VuzerAroved
{
    // How a point effector's force falls off with the scaled distance (taken as at least 1).
    public enum EffectorForceMode2D
    {
        Constant = 0,
        InverseLinear = 1,
        InverseSquared = 2,
    }
}
