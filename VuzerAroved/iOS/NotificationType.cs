using System;

namespace VuzerAroved.iOS
{
    // The platform's user-notification type flags, passed unchanged.
    [Flags]
    public enum NotificationType
    {
        None = 0,
        Badge = 1,
        Sound = 2,
        Alert = 4,
    }
}
