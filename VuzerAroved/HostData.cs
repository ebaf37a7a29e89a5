using System;

namespace VuzerAroved
{
    // One host as the master server lists it.
    [RequiredByNativeCode]
    public sealed class HostData
    {
    }
}
