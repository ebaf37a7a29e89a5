using System;

namespace VuzerAroved
{
    // One host as the master server lists it.
    public sealed class HostData
    {
    }
}
