using System;

namespace VuzerAroved
{
    // The base of 2D behaviours that act once per fixed step.
    public class PhysicsUpdateBehaviour2D : Behaviour
    {
    }
}
