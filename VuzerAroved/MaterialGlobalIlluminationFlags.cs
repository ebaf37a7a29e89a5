using System;

namespace VuzerAroved
{
    // How a material's emission takes part in global illumination (engine bits).
    [Flags]
    public enum MaterialGlobalIlluminationFlags
    {
        None = 0,
        RealtimeEmissive = 1,
        BakedEmissive = 2,
        EmissiveIsBlack = 4,
    }
}
