using System;

namespace VuzerAroved
{
    // The stream of a network view's state synchronisation.
    public sealed class BitStream
    {
    }
}
