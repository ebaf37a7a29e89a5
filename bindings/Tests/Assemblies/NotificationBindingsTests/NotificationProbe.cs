using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace DerudTests
{
    using System.Reflection;
    using VuzerAroved.iOS;

    // Runs one case and answers a line the native test compares; exceptions answer
    // "<type>: <message>".
    public static class NotificationProbe
    {
        static string Show(string text) { return text ?? "null"; }

        static readonly DateTime ReferenceDate = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc);

        // What the finalizer does, without waiting for the collector.
        static void Destroy(LocalNotification notification)
        {
            typeof(LocalNotification).GetMethod("Destroy", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(notification, null);
        }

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
                        n.repeatInterval = CalendarUnit.Day;
                        n.fireDate = ReferenceDate.AddSeconds(1000.5);
                        string line = Show(n.alertBody) + "|" + Show(n.soundName) + "|" + n.applicationIconBadgeNumber + "|" + n.hasAction + "|" +
                                      (int)n.repeatInterval + "|" + (int)n.repeatCalendar + "|" + (n.fireDate - ReferenceDate).TotalSeconds + "|" + Show(n.timeZone) + "|" +
                                      n.userInfo.Count + "|" + Show(LocalNotification.defaultSoundName);
                        Destroy(n);
                        Destroy(n);
                        return line;
                    }
                    case "local.destroyed":
                    {
                        LocalNotification n = new LocalNotification();
                        Destroy(n);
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
                    case "remote.scriptMade":
                    {
                        RemoteNotification n = new RemoteNotification();
                        string line = Show(n.alertBody) + "|" + n.hasAction + "|" + n.applicationIconBadgeNumber + "|" + Show(n.soundName) + "|" +
                                      (n.userInfo == null ? "null" : "dictionary");
                        typeof(RemoteNotification).GetMethod("Destroy", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(n, null);
                        return line;
                    }
                    case "services.remote.fields":
                    {
                        RemoteNotification n = NotificationServices.GetRemoteNotification((int)inputs[0]);
                        return Show(n.alertBody) + "|" + n.applicationIconBadgeNumber + "|" + Show(n.soundName) + "|" + n.userInfo.Count;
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
                        NotificationServices.RegisterForNotifications((NotificationType)(int)inputs[0], false);
                        return ((int)NotificationServices.enabledNotificationTypes).ToString();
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
