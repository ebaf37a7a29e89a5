using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // A local notification service standing in for the platform's: while it is in use, new
    // LocalNotification objects hold a record that keeps what is set, and scheduling, presenting
    // and cancelling reach it. Main thread only.
    public static partial class Engine
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseRecordingNotifications();

        // The player's service over the desktop's notification service (none answers unless a
        // test bus has one): what the player's start-up installs.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseShellNotifications();

        // The player loop's step: the player's service shows the notifications now due.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeliverDueNotifications();

        // Back to a device without the notification class.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseNoNotifications();

        // "schedule <body>", "present <body>", "cancel <body>", "cancel all", one a line, since
        // the last take.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string TakeNotificationCalls();

        // A local notification the application received (seconds since 2001-01-01 UTC).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ReceiveLocalNotification(string alertBody, double fireDate, int badge);
    }
}
