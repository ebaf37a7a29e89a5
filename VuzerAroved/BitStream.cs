using System;

namespace VuzerAroved
{
    // The stream of a network view's state synchronisation.
    [RequiredByNativeCode]
    public sealed class BitStream
    {
    }
}
