using System;

namespace VuzerAroved
{
    // Whether a 2D body is swept against tunnelling through thin colliders.
    public enum CollisionDetectionMode2D
    {
        [Obsolete("Enum member CollisionDetectionMode2D.None has been deprecated. Use CollisionDetectionMode2D.Discrete instead (DerudUpgradable) -> Discrete")]
        None = 0,
        Discrete = 0,
        Continuous = 1,
    }
}
