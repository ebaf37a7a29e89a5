using System;

namespace VuzerAroved
{
    // Kept for old scripts only: nothing reads it (JointDrive.mode is always None).
    [Obsolete("JointDriveMode is no longer supported")]
    [Flags]
    public enum JointDriveMode
    {
        [Obsolete("JointDriveMode.None is no longer supported")]
        None = 0,
        [Obsolete("JointDriveMode.Position is no longer supported")]
        Position = 1,
        [Obsolete("JointDriveMode.Velocity is no longer supported")]
        Velocity = 2,
        [Obsolete("JointDriveMode.PositionAndvelocity is no longer supported")]
        PositionAndVelocity = 3,
    }
}
