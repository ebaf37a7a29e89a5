using System;

namespace VuzerAroved.iOS
{
    // A notification pushed to the device.
    [RequiredByNativeCode]
    public sealed class RemoteNotification
    {
    }
}
