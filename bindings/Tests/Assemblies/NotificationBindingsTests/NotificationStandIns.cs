using System;
using System.Collections;
using System.Runtime.CompilerServices;

// Stand-ins of the platform-services script classes whose bodies the engine provides: declared
// here with the same names so that their internal calls bind, and driven by NotificationProbe.
// The engine assembly's own LocalNotification is a placeholder without members: this one wins.
#pragma warning disable 0436, 0169
namespace VuzerAroved.iOS
{
    public sealed class LocalNotification
    {
        IntPtr m_Ptr;  // the native record: the first field

        public LocalNotification() { InitWrapper(); }

        ~LocalNotification() { Destroy(); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitWrapper();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Destroy();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern double GetFireDate();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetFireDate(double seconds);

        public extern string timeZone { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int repeatInterval { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int repeatCalendar { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string alertBody { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string alertAction { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool hasAction { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string alertLaunchImage { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int applicationIconBadgeNumber { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string soundName { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern IDictionary userInfo { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern string defaultSoundName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    public static class NotificationServices
    {
        public static extern int localNotificationCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int remoteNotificationCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern LocalNotification GetLocalNotification(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object GetRemoteNotification(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ScheduleLocalNotification(LocalNotification notification);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void PresentLocalNotificationNow(LocalNotification notification);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CancelLocalNotification(LocalNotification notification);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CancelAllLocalNotifications();
        public static extern object[] scheduledLocalNotifications { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ClearLocalNotifications();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ClearRemoteNotifications();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RegisterForNotifications(int types, bool registerForRemote);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void UnregisterForRemoteNotifications();
        public static extern int enabledNotificationTypes { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern byte[] deviceToken { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string registrationError { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}

namespace DerudTests
{
    using VuzerAroved.iOS;

    // Runs one case and answers a line the native test compares; exceptions answer
    // "<type>: <message>".
    public static class NotificationProbe
    {
        static string Show(string text) { return text ?? "null"; }

        public static string Text(string op, float[] inputs, string text)
        {
            try
            {
                switch (op)
                {
                    case "local.fields":
                    {
                        // No local notification class on this machine: every field reads empty,
                        // whatever was set, except the device's calendar.
                        LocalNotification n = new LocalNotification();
                        n.alertBody = "Body";
                        n.soundName = null;
                        n.applicationIconBadgeNumber = 3;
                        n.hasAction = true;
                        n.repeatInterval = 16;
                        n.SetFireDate(1000.5);
                        string line = Show(n.alertBody) + "|" + Show(n.soundName) + "|" + n.applicationIconBadgeNumber + "|" + n.hasAction + "|" +
                                      n.repeatInterval + "|" + n.repeatCalendar + "|" + n.GetFireDate() + "|" + Show(n.timeZone) + "|" +
                                      n.userInfo.Count + "|" + Show(LocalNotification.defaultSoundName);
                        n.Destroy();
                        n.Destroy();
                        return line;
                    }
                    case "local.destroyed":
                    {
                        LocalNotification n = new LocalNotification();
                        n.Destroy();
                        return Show(n.alertBody);
                    }
                    case "local.userInfo.bad":
                    {
                        LocalNotification n = new LocalNotification();
                        Hashtable bad = new Hashtable();
                        bad[1] = "not a string key";
                        n.userInfo = bad;
                        return "no exception";
                    }
                    case "services.counts":
                        return NotificationServices.localNotificationCount + "|" + NotificationServices.remoteNotificationCount;
                    case "services.local":
                        return Show(NotificationServices.GetLocalNotification((int)inputs[0]) == null ? null : "notification");
                    case "services.remote":
                        return Show(NotificationServices.GetRemoteNotification((int)inputs[0]) == null ? null : "notification");
                    case "services.schedule.null":
                        NotificationServices.ScheduleLocalNotification(null);
                        return "no exception";
                    case "services.schedule":
                    {
                        LocalNotification n = new LocalNotification();
                        NotificationServices.ScheduleLocalNotification(n);
                        NotificationServices.PresentLocalNotificationNow(n);
                        NotificationServices.CancelLocalNotification(n);
                        NotificationServices.CancelAllLocalNotifications();
                        return NotificationServices.scheduledLocalNotifications.Length.ToString();
                    }
                    case "services.registration":
                        return Show(NotificationServices.deviceToken == null ? null : BitConverter.ToString(NotificationServices.deviceToken)) + "|" +
                               Show(NotificationServices.registrationError);
                    case "services.register":
                        NotificationServices.RegisterForNotifications((int)inputs[0], false);
                        return NotificationServices.enabledNotificationTypes.ToString();
                    case "services.clear":
                        NotificationServices.ClearLocalNotifications();
                        NotificationServices.ClearRemoteNotifications();
                        NotificationServices.UnregisterForRemoteNotifications();
                        return NotificationServices.localNotificationCount + "|" + NotificationServices.remoteNotificationCount;
                }
                return "unknown op " + op;
            }
            catch (Exception e)
            {
                return e.GetType().Name + ": " + e.Message;
            }
        }
    }
}
