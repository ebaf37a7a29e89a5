using System;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved.iOS;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.PlatformServices
{
    // The player's own local notification service, here with no desktop notification service
    // to show through: notifications still keep their fields, the scheduled list holds what
    // waits, cancelling empties it, and a due one reaches the application's received list.
    [TestFixture]
    public class PlayerNotificationTests
    {
        [SetUp]
        public void PlayerService()
        {
            Engine.UseShellNotifications();
            NotificationServices.ClearLocalNotifications();
        }

        [TearDown]
        public void NoService()
        {
            NotificationServices.CancelAllLocalNotifications();
            NotificationServices.ClearLocalNotifications();
            Engine.UseNoNotifications();
        }

        [Test]
        public void FieldsReadBackWithoutADesktopService()
        {
            LocalNotification n = new LocalNotification();
            n.alertBody = "x";
            n.alertAction = "Open";
            n.applicationIconBadgeNumber = 3;
            n.soundName = LocalNotification.defaultSoundName;
            n.repeatInterval = CalendarUnit.Day;
            NAssert.AreEqual("x", n.alertBody);
            NAssert.AreEqual("Open", n.alertAction);
            NAssert.AreEqual(3, n.applicationIconBadgeNumber);
            NAssert.IsNotNull(LocalNotification.defaultSoundName);
            NAssert.AreEqual(LocalNotification.defaultSoundName, n.soundName);
            NAssert.AreEqual(CalendarUnit.Day, n.repeatInterval);
            // Presenting with nobody to show it changes nothing of the notification.
            NotificationServices.PresentLocalNotificationNow(n);
            NAssert.AreEqual("x", n.alertBody);
            NAssert.AreEqual(0, NotificationServices.scheduledLocalNotifications.Length);
        }

        [Test]
        public void ScheduledOnesAreListedUntilCancelledOrDue()
        {
            DateTime later = DateTime.UtcNow.AddHours(1);
            LocalNotification a = new LocalNotification();
            a.alertBody = "in an hour";
            a.fireDate = later;
            LocalNotification b = new LocalNotification();
            b.alertBody = "already due";
            b.fireDate = DateTime.UtcNow.AddSeconds(-1);
            NotificationServices.ScheduleLocalNotification(a);
            NotificationServices.ScheduleLocalNotification(b);
            LocalNotification[] scheduled = NotificationServices.scheduledLocalNotifications;
            NAssert.AreEqual(2, scheduled.Length);
            NAssert.AreEqual("in an hour", scheduled[0].alertBody);
            NAssert.AreEqual(a.fireDate, scheduled[0].fireDate);

            // The player loop's step: the due one leaves the list and is received.
            Engine.DeliverDueNotifications();
            scheduled = NotificationServices.scheduledLocalNotifications;
            NAssert.AreEqual(1, scheduled.Length);
            NAssert.AreEqual("in an hour", scheduled[0].alertBody);
            NAssert.AreEqual(1, NotificationServices.localNotificationCount);
            NAssert.AreEqual("already due", NotificationServices.localNotifications[0].alertBody);

            NotificationServices.CancelLocalNotification(a);
            NAssert.AreEqual(0, NotificationServices.scheduledLocalNotifications.Length);
        }
    }
}
