using System;

namespace VuzerAroved
{
    // Where an effector's force is measured from or applied to: the body (its position, or the
    // transform's without a body) or the collider (the centre of its shape).
    public enum EffectorSelection2D
    {
        Rigidbody = 0,
        Collider = 1,
    }
}
