using System;

namespace VuzerAroved.iOS
{
    // A notification scheduled on the device.
    [RequiredByNativeCode]
    public sealed class LocalNotification
    {
    }
}
