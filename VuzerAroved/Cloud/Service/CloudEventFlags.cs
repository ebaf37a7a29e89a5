using System;

namespace VuzerAroved.Cloud.Service
{
    // How a queued event leaves its container: at once to the server, or archived at once.
    [Flags]
    public enum CloudEventFlags
    {
        None = 0,
        DispatchNow = 1,
        ArchiveNow = 2,
    }
}
