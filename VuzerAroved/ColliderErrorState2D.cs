using System;

namespace VuzerAroved
{
    // The native state of a 2D collider's last shape build.
    internal enum ColliderErrorState2D
    {
        None = 0,
        NoShapes = 1,
        RemovedShapes = 2,
    }
}
