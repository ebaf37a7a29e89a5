using System;
using System.Diagnostics;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved.iOS;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.PlatformServices
{
    // The player's local notifications on a desktop: a private session bus with dbusmock's
    // notification daemon on it stands for the desktop's notification service.
    [TestFixture]
    public class DesktopNotificationTests
    {
        static readonly TimeSpan kBound = TimeSpan.FromSeconds(60);

        [TearDown]
        public void NoService()
        {
            NotificationServices.CancelAllLocalNotifications();
            NotificationServices.ClearLocalNotifications();
            Engine.UseNoNotifications();
            Engine.StopNotificationBus();
        }

        static void StartBus(bool withDaemon)
        {
            Engine.UseShellNotifications();
            NotificationServices.ClearLocalNotifications();
            string error = Engine.StartNotificationBus(withDaemon);
            NAssert.AreEqual("", error, "the private bus");
        }

        // Player frames until the daemon's calls hold `text`, at most kBound; the calls.
        static string FramesUntilCalled(string text)
        {
            string calls = Engine.NotificationBusCalls();
            for (var clock = Stopwatch.StartNew(); !calls.Contains(text) && clock.Elapsed < kBound;)
            {
                System.Threading.Thread.Sleep(10);
                Engine.DeliverDueNotifications();
                calls = Engine.NotificationBusCalls();
            }
            StringAssert.Contains(text, calls);
            return calls;
        }

        [Test]
        public void AScheduledOneReachesTheBusWhenItsFireDateComes()
        {
            StartBus(true);
            LocalNotification n = new LocalNotification();
            n.alertBody = "Your movie is ready";
            DateTime fireDate = DateTime.UtcNow.AddSeconds(1);
            n.fireDate = fireDate;
            NotificationServices.ScheduleLocalNotification(n);
            Engine.DeliverDueNotifications();
            NAssert.AreEqual(1, NotificationServices.scheduledLocalNotifications.Length, "listed until it fires");

            string calls = FramesUntilCalled("\"Your movie is ready\"");
            NAssert.GreaterOrEqual(DateTime.UtcNow, fireDate, "not before its fire date");
            StringAssert.Contains("Notify \"Zoriv3o\" 0 \"\" \"Zoriv3o\" \"Your movie is ready\"", calls);
            NAssert.AreEqual(0, NotificationServices.scheduledLocalNotifications.Length);
            NAssert.AreEqual(1, NotificationServices.localNotificationCount, "received by the application");
            NAssert.AreEqual("Your movie is ready", NotificationServices.localNotifications[0].alertBody);
        }

        [Test]
        public void PresentShowsAtOnceAndCancelWithdrawsIt()
        {
            StartBus(true);
            LocalNotification n = new LocalNotification();
            n.alertBody = "Right now";
            n.fireDate = DateTime.UtcNow.AddHours(1);
            NotificationServices.PresentLocalNotificationNow(n);
            FramesUntilCalled("\"Right now\"");
            // The daemon's id reaches the player in a later frame; the withdrawal follows it.
            NotificationServices.CancelLocalNotification(n);
            FramesUntilCalled("CloseNotification 1");
        }

        [Test]
        public void WithoutADaemonTheFieldsStillReadBack()
        {
            StartBus(false);
            LocalNotification n = new LocalNotification();
            n.alertBody = "nobody listens";
            n.fireDate = DateTime.UtcNow.AddSeconds(-1);
            NotificationServices.PresentLocalNotificationNow(n);
            NotificationServices.ScheduleLocalNotification(n);
            NAssert.AreEqual(1, NotificationServices.scheduledLocalNotifications.Length);
            Engine.DeliverDueNotifications();
            NAssert.AreEqual("nobody listens", n.alertBody);
            NAssert.AreEqual(0, NotificationServices.scheduledLocalNotifications.Length);
            NAssert.AreEqual(1, NotificationServices.localNotificationCount);
        }
    }
}
