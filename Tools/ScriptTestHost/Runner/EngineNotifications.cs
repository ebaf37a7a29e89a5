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

        // A private session bus of the test's own, with dbusmock's notification daemon on it when
        // asked, and the player's desktop notifier over it. The empty text, or why it failed.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string StartNotificationBus(bool withDaemon);

        // The bus, its daemon and the notifier are gone.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopNotificationBus();

        // The calls the daemon received so far, one a line: Notify with its arguments (the
        // application's name, 0, the icon, the summary and the body quoted), CloseNotification.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string NotificationBusCalls();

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
