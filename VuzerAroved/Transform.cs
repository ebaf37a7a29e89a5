using System;

namespace VuzerAroved
{
    // Position, rotation, scale and the hierarchy of a game object.
    public class Transform : Component
    {
    }
}
