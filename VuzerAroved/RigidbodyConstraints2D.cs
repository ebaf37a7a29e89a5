using System;

namespace VuzerAroved
{
    // Which motions of a 2D body are frozen (bit flags).
    [Flags]
    public enum RigidbodyConstraints2D
    {
        None = 0,
        FreezePositionX = 1,
        FreezePositionY = 2,
        FreezePosition = 3,
        FreezeRotation = 4,
        FreezeAll = 7,
    }
}
