using System;

namespace VuzerAroved.iOS
{
    // A notification pushed to the device.
    public sealed class RemoteNotification
    {
    }
}
