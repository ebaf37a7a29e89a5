using System.Runtime.CompilerServices;

namespace VuzerAroved.iOS
{
    // Scheduling of local notifications, the notifications the application received, and
    // registration for push notifications. Main thread.
    public sealed class NotificationServices
    {
        public static extern int localNotificationCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern int remoteNotificationCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // A fresh copy each time; an index outside 0 .. count - 1 raises.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern LocalNotification GetLocalNotification(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RemoteNotification GetRemoteNotification(int index);

        public static LocalNotification[] localNotifications
        {
            get
            {
                int count = localNotificationCount;
                LocalNotification[] notifications = new LocalNotification[count];
                for (int i = 0; i < count; ++i)
                    notifications[i] = GetLocalNotification(i);
                return notifications;
            }
        }

        public static RemoteNotification[] remoteNotifications
        {
            get
            {
                int count = remoteNotificationCount;
                RemoteNotification[] notifications = new RemoteNotification[count];
                for (int i = 0; i < count; ++i)
                    notifications[i] = GetRemoteNotification(i);
                return notifications;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ScheduleLocalNotification(LocalNotification notification);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PresentLocalNotificationNow(LocalNotification notification);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelLocalNotification(LocalNotification notification);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelAllLocalNotifications();

        public static extern LocalNotification[] scheduledLocalNotifications
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearLocalNotifications();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearRemoteNotifications();

        public static void RegisterForNotifications(NotificationType notificationTypes)
        {
            RegisterForNotifications(notificationTypes, true);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterForNotifications(NotificationType notificationTypes, bool registerForRemote);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnregisterForRemoteNotifications();

        public static extern NotificationType enabledNotificationTypes
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // A new copy of the token of the last successful registration; null while there is none.
        public static extern byte[] deviceToken
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern string registrationError
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }
}
