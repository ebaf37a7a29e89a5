using System;
using System.Collections;
using System.Reflection;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using VuzerAroved.iOS;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.PlatformServices
{
    // Notifications on a machine without the platform's notification class: local ones hold an
    // empty record and remote registration fails.
    [TestFixture]
    public class NotificationTests
    {
        static readonly DateTime ReferenceDate = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc);

        [SetUp]
        public void NothingReceived()
        {
            NotificationServices.ClearLocalNotifications();
            NotificationServices.ClearRemoteNotifications();
        }

        [Test]
        public void ANewLocalNotificationReadsEmpty()
        {
            LocalNotification n = new LocalNotification();
            n.alertBody = "Body";
            n.applicationIconBadgeNumber = 4;
            n.hasAction = true;
            n.fireDate = new DateTime(2030, 1, 1, 0, 0, 0, DateTimeKind.Utc);
            NAssert.IsNull(n.alertBody);
            NAssert.IsNull(n.alertAction);
            NAssert.IsNull(n.soundName);
            NAssert.IsNull(n.timeZone);
            NAssert.AreEqual(0, n.applicationIconBadgeNumber);
            NAssert.IsFalse(n.hasAction);
            NAssert.AreEqual(0, (int)n.repeatInterval);
            NAssert.AreEqual(ReferenceDate, n.fireDate, "0 seconds");
            NAssert.AreEqual(DateTimeKind.Unspecified, n.fireDate.Kind);
        }

        [Test]
        public void AUserInfoKeyMustBeAString()
        {
            LocalNotification n = new LocalNotification();
            Hashtable bad = new Hashtable();
            bad[3] = "value";
            Exception raised = NAssert.Catch(() => n.userInfo = bad);
            NAssert.AreEqual("Invalid key/value type.", raised.Message);
            Hashtable good = new Hashtable();
            good["key"] = "value";
            n.userInfo = good;
        }

        [Test]
        public void UnknownCalendarsAreIgnored()
        {
            LocalNotification n = new LocalNotification();
            CalendarIdentifier current = n.repeatCalendar;
            foreach (int value in new[] { -1, 11, 100 })
            {
                n.repeatCalendar = (CalendarIdentifier)value;
                NAssert.AreEqual(current, n.repeatCalendar, "value " + value);
            }
        }

        [Test]
        public void NoReceivedNotificationsGiveEmptyArrays()
        {
            NAssert.IsNotNull(NotificationServices.localNotifications);
            NAssert.IsEmpty(NotificationServices.localNotifications);
            NAssert.IsEmpty(NotificationServices.remoteNotifications);
            NAssert.IsEmpty(NotificationServices.scheduledLocalNotifications);
        }

        [Test]
        public void IndicesOutsideTheListRaise()
        {
            foreach (int index in new[] { -1, 0, 1 })
            {
                NAssert.AreEqual("Index out of bounds.", NAssert.Catch(() => NotificationServices.GetLocalNotification(index)).Message);
                NAssert.AreEqual("Index out of bounds.", NAssert.Catch(() => NotificationServices.GetRemoteNotification(index)).Message);
            }
        }

        [Test]
        public void ANullNotificationIsRefused()
        {
            NAssert.Throws<NullReferenceException>(() => NotificationServices.ScheduleLocalNotification(null));
            NAssert.Throws<NullReferenceException>(() => NotificationServices.PresentLocalNotificationNow(null));
            NAssert.Throws<NullReferenceException>(() => NotificationServices.CancelLocalNotification(null));
        }

        // Registration starts afresh: no token until the platform answers, here with its error.
        [Test]
        public void RegistrationWithoutAnExplicitRemoteFlagRegistersForRemote()
        {
            NotificationServices.RegisterForNotifications(NotificationType.Alert, true);
            string both = NotificationServices.registrationError;
            NAssert.IsNull(NotificationServices.deviceToken);
            NotificationServices.RegisterForNotifications(NotificationType.Alert);
            NAssert.AreEqual(both, NotificationServices.registrationError);
            NAssert.IsNull(NotificationServices.deviceToken);
        }

        // One made by script code holds no record.
        [Test]
        public void AScriptMadeRemoteNotificationReadsEmpty()
        {
            RemoteNotification n = new RemoteNotification();
            NAssert.IsNull(n.alertBody);
            NAssert.IsNull(n.soundName);
            NAssert.IsNull(n.userInfo);
            NAssert.IsFalse(n.hasAction);
            NAssert.AreEqual(0, n.applicationIconBadgeNumber);
            typeof(RemoteNotification).GetMethod("Destroy", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(n, null);
        }
    }
}
