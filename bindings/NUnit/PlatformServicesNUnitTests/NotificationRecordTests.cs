using System;
using System.Collections;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved.iOS;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.PlatformServices
{
    // Notifications over a stand-in for the platform's notification class: what is set reads
    // back, dates cross as seconds since 2001-01-01 UTC, scheduling reaches the platform and
    // received notifications are read as fresh copies.
    [TestFixture]
    public class NotificationRecordTests
    {
        static readonly DateTime ReferenceDate = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc);

        [SetUp]
        public void RecordingService()
        {
            Engine.UseRecordingNotifications();
            NotificationServices.ClearLocalNotifications();
        }

        [TearDown]
        public void NoService()
        {
            NotificationServices.ClearLocalNotifications();
            Engine.UseNoNotifications();
        }

        static double Seconds(LocalNotification n)
        {
            return (double)typeof(LocalNotification).GetMethod("GetFireDate", System.Reflection.BindingFlags.Instance |
                System.Reflection.BindingFlags.NonPublic).Invoke(n, null);
        }

        [Test]
        public void FireDatesCrossAsSecondsAndReadBackAsTheirUtcMoment()
        {
            LocalNotification n = new LocalNotification();
            n.fireDate = ReferenceDate;
            NAssert.AreEqual(0.0, Seconds(n));
            NAssert.AreEqual(ReferenceDate, n.fireDate);
            NAssert.AreEqual(DateTimeKind.Unspecified, n.fireDate.Kind);
            DateTime local = new DateTime(2030, 6, 1, 12, 30, 15, DateTimeKind.Local);
            n.fireDate = local;
            NAssert.AreEqual(local.ToUniversalTime().Ticks, n.fireDate.Ticks, "the UTC moment");
            NAssert.AreEqual(DateTimeKind.Unspecified, n.fireDate.Kind);
            NAssert.AreEqual((local.ToUniversalTime() - ReferenceDate).TotalSeconds, Seconds(n), 1e-6);
        }

        [Test]
        public void FieldsKeepWhatIsSetNullIncluded()
        {
            LocalNotification n = new LocalNotification();
            NAssert.IsTrue(n.hasAction, "a new platform notification has an action");
            n.alertBody = "Body";
            n.alertAction = "Open";
            n.alertLaunchImage = "Launch.png";
            n.soundName = "chime.caf";
            n.timeZone = "Europe/Paris";
            n.applicationIconBadgeNumber = 7;
            n.hasAction = false;
            n.repeatInterval = (CalendarUnit)16;
            Hashtable info = new Hashtable();
            info["movie"] = "Movie0";
            n.userInfo = info;
            NAssert.AreEqual("Body", n.alertBody);
            NAssert.AreEqual("Open", n.alertAction);
            NAssert.AreEqual("Launch.png", n.alertLaunchImage);
            NAssert.AreEqual("chime.caf", n.soundName);
            NAssert.AreEqual("Europe/Paris", n.timeZone);
            NAssert.AreEqual(7, n.applicationIconBadgeNumber);
            NAssert.IsFalse(n.hasAction);
            NAssert.AreEqual((CalendarUnit)16, n.repeatInterval);
            NAssert.AreEqual("Movie0", n.userInfo["movie"]);
            n.alertBody = null;
            n.timeZone = null;
            n.userInfo = null;
            NAssert.IsNull(n.alertBody);
            NAssert.IsNull(n.timeZone);
            NAssert.AreEqual(0, n.userInfo.Count);
            NAssert.AreEqual("UILocalNotificationDefaultSoundName", LocalNotification.defaultSoundName);
        }

        // Without its own calendar a notification repeats on the device's (Gregorian here); a
        // value outside the table leaves the one set.
        [Test]
        public void CalendarsOutsideTheTableAreIgnored()
        {
            LocalNotification n = new LocalNotification();
            NAssert.AreEqual(CalendarIdentifier.GregorianCalendar, n.repeatCalendar);
            n.repeatCalendar = CalendarIdentifier.HebrewCalendar;
            NAssert.AreEqual(CalendarIdentifier.HebrewCalendar, n.repeatCalendar);
            foreach (int value in new[] { -1, 11, 100 })
            {
                n.repeatCalendar = (CalendarIdentifier)value;
                NAssert.AreEqual(CalendarIdentifier.HebrewCalendar, n.repeatCalendar, "value " + value);
            }
            n.repeatCalendar = CalendarIdentifier.ISO8601Calendar;
            NAssert.AreEqual(CalendarIdentifier.ISO8601Calendar, n.repeatCalendar);
        }

        [Test]
        public void ScheduledNotificationsComeBackUntilCancelled()
        {
            LocalNotification first = new LocalNotification();
            first.alertBody = "first";
            first.fireDate = ReferenceDate.AddDays(1);
            LocalNotification second = new LocalNotification();
            second.alertBody = "second";
            NotificationServices.ScheduleLocalNotification(first);
            NotificationServices.ScheduleLocalNotification(second);
            NotificationServices.PresentLocalNotificationNow(second);
            LocalNotification[] scheduled = NotificationServices.scheduledLocalNotifications;
            NAssert.AreEqual(2, scheduled.Length);
            NAssert.AreEqual("first", scheduled[0].alertBody);
            NAssert.AreEqual(ReferenceDate.AddDays(1), scheduled[0].fireDate);
            NAssert.AreEqual("second", scheduled[1].alertBody);
            // The platform keeps its own copy: a change after scheduling does not reach it.
            first.alertBody = "changed";
            NAssert.AreEqual("first", NotificationServices.scheduledLocalNotifications[0].alertBody);
            NotificationServices.CancelLocalNotification(second);
            NAssert.AreEqual(1, NotificationServices.scheduledLocalNotifications.Length);
            NotificationServices.CancelAllLocalNotifications();
            NAssert.IsEmpty(NotificationServices.scheduledLocalNotifications);
            NAssert.AreEqual("schedule first\nschedule second\npresent second\ncancel second\ncancel all\n", Engine.TakeNotificationCalls());
        }

        [Test]
        public void ReceivedNotificationsAreReadAsFreshCopies()
        {
            Engine.ReceiveLocalNotification("arrived", 86400.0, 3);
            Engine.ReceiveLocalNotification(null, 0.0, 0);
            NAssert.AreEqual(2, NotificationServices.localNotificationCount);
            LocalNotification[] received = NotificationServices.localNotifications;
            NAssert.AreEqual(2, received.Length);
            NAssert.AreEqual("arrived", received[0].alertBody);
            NAssert.AreEqual(3, received[0].applicationIconBadgeNumber);
            NAssert.AreEqual(ReferenceDate.AddDays(1), received[0].fireDate);
            NAssert.IsNull(received[1].alertBody);
            received[0].alertBody = "read";
            NAssert.AreEqual("arrived", NotificationServices.GetLocalNotification(0).alertBody);
            NotificationServices.ClearLocalNotifications();
            NAssert.IsEmpty(NotificationServices.localNotifications);
        }
    }
}
