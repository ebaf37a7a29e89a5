using System;

namespace VuzerAroved.iOS
{
    // A notification scheduled on the device.
    public sealed class LocalNotification
    {
    }
}
