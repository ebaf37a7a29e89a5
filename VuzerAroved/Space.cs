using System;

namespace VuzerAroved
{
    // The frame a translation or rotation is given in. Script code may pass any 32-bit value;
    // Translate treats only World as world space, Rotate treats only Self as local space.
    public enum Space
    {
        World = 0,
        Self = 1
    }
}
