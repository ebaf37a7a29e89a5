using System;

namespace VuzerAroved
{
    // Whether a configurable joint is projected back within its distance and angle; the native
    // side turns projection on only for PositionAndRotation.
    public enum JointProjectionMode
    {
        None = 0,
        PositionAndRotation = 1,
        [Obsolete("JointProjectionMode.PositionOnly is no longer supported", true)]
        PositionOnly = 2,
    }
}
