using System;

namespace VuzerAroved
{
    // The way a force reaches a 2D body: over the next step, or at once.
    public enum ForceMode2D
    {
        Force = 0,
        Impulse = 1,
    }
}
