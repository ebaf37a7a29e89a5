using System;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineConsoleTests
{
    // The console and the banner over records published to the listener on the main thread.
    public abstract class ViewFixture
    {
        protected const int Owner = 9107;

        protected static ConsolePlusEvent Record(string text, int level)
        {
            TolvarEngine.LocationInfo location = new TolvarEngine.LocationInfo(1);
            location.ClassName = "Caller";
            location.MethodName = "Run";
            location.FileName = "Caller.cs";
            location.LineNumber = "12";
            location.StackFrames[0] = new StackFrameItem { ClassName = "Outer", MethodName = "Go()", FileName = "Outer.cs", LineNumber = "3" };
            return new ConsolePlusEvent { RenderedMessage = text, LaidOutMessage = text, LevelIndex = level, LoggerName = "Log",
                                          ThreadName = "main", LocationInformation = location };
        }

        protected static void Publish(string text, int level) { LoggingListener.PublishLoggingEvent(null, Record(text, level)); }

        [SetUp]
        public void Start()
        {
            Engine.EnsureScreen();
            Engine.SetScreenSize(800, 600);
            Engine.SetScreenDpi(96f);
            Engine.EnsureApplicationManagers();
            Engine.PrepareGUIPasses();
            LoggingListener.ClearHistory();
            for (int i = 0; i < 5; i++)
                ConsolePlusScreen.SetLevelVisible(i, true);
            ConsolePlusScreen.ShowConsole = true;
            ConsolePlusScreen.FocusLastEntry = true;
        }

        [TearDown]
        public void Close()
        {
            ConsolePlusScreen.ActivateDebuggerDevice(false, false);
            ConsolePlusAlert.ActivateAlertError(false, false);
            LoggingListener.ClearHistory();
        }

        protected static ConsolePlusScreen OpenConsole()
        {
            ConsolePlusScreen.ActivateDebuggerDevice(true, false);
            Assert.IsTrue(ConsolePlusScreen.IsInstantiated);
            return ConsolePlusScreen.Instance;
        }

        protected static void Draw(Action onGUI)
        {
            Engine.RunGUIPass(Owner, EventType.Layout, Vector2.zero, onGUI);
            Engine.RunGUIPass(Owner, EventType.Repaint, Vector2.zero, onGUI);
        }

        protected static void DrawComponent(Component component)
        {
            System.Reflection.MethodInfo onGUI = component.GetType().GetMethod("OnGUI",
                System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic);
            Draw(() => onGUI.Invoke(component, null));
        }

        protected static string[] Warnings(Action body)
        {
            Engine.BeginLogCapture();
            try { body(); }
            finally { Engine.EndLogCapture(); }
            return Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)LogType.Warning)
                             .Select(Engine.LogEntryMessage).ToArray();
        }

        protected static string Message(string row) { return row.Substring(row.LastIndexOf('\n') + 1); }
    }

    [TestFixture]
    public class ConsoleScreenTests : ViewFixture
    {
        [Test]
        public void AConsoleOpenedAfter1500MessagesShowsTheNewest1024Filtered()
        {
            for (int i = 0; i < 1500; i++)
                Publish("m" + i, i % 2 == 0 ? 1 : 0);
            ConsolePlusScreen.SetLevelVisible(0, false);
            ConsolePlusScreen console = OpenConsole();
            Assert.AreEqual(1024, console.AllEventCount);
            string[] rows = console.DisplayLines;
            Assert.AreEqual(512, rows.Length, "the info half of the newest 1024");
            Assert.AreEqual("m476", Message(rows[0]));
            Assert.AreEqual("m1498", Message(rows[511]));
        }

        [Test]
        public void ALevelSwitchedOffAndOnComesBackInArrivalOrder()
        {
            ConsolePlusScreen console = OpenConsole();
            Publish("a", 0);
            Publish("b", 2);
            Publish("c", 0);
            ConsolePlusScreen.SetLevelVisible(0, false);
            CollectionAssert.AreEqual(new[] { "b" }, console.DisplayLines.Select(Message).ToArray());
            Assert.AreEqual(3, console.AllEventCount, "kept");
            Publish("d", 0);
            ConsolePlusScreen.SetLevelVisible(0, true);
            CollectionAssert.AreEqual(new[] { "a", "b", "c", "d" }, console.DisplayLines.Select(Message).ToArray());
        }

        [Test]
        public void ClearEmptiesTheListAndAReopenedConsoleShowsTheHistoryAgain()
        {
            ConsolePlusScreen console = OpenConsole();
            Publish("x", 1);
            Publish("y", 1);
            Assert.AreEqual(2, console.VisibleEntryCount);
            console.ClearLog();
            Assert.AreEqual(0, console.VisibleEntryCount);
            Assert.AreEqual(0, console.DisplayLines.Length);
            ConsolePlusScreen.ActivateDebuggerDevice(false, false);
            Assert.IsFalse(ConsolePlusScreen.IsInstantiated);
            console = OpenConsole();
            CollectionAssert.AreEqual(new[] { "x", "y" }, console.DisplayLines.Select(Message).ToArray());
        }

        [Test]
        public void LocationAndCallStackFollowTheirSwitchesAndThresholds()
        {
            ConsolePlusScreen console = OpenConsole();
            for (int level = 0; level < 5; level++)
                Publish("L" + level, level);
            console.ShowClassAndMethodNames = true;
            console.ShowFileNameAndLineNumber = true;
            console.ShowLocInfoThreshold = 3;
            console.ReRenderLogs();
            bool[] located = console.DisplayLines.Select(r => r.Contains("Caller.Run()")).ToArray();
            CollectionAssert.AreEqual(new[] { false, false, false, true, true }, located);

            // A call stack needs one of the location switches, whatever the threshold.
            console.ShowCallStack = true;
            console.ShowCallStackThreshold = 0;
            console.ShowClassAndMethodNames = false;
            console.ShowFileNameAndLineNumber = false;
            console.ReRenderLogs();
            Assert.IsFalse(console.DisplayLines.Any(r => r.Contains("Outer")));
            console.ShowFileNameAndLineNumber = true;
            console.ReRenderLogs();
            Assert.IsTrue(console.DisplayLines.All(r => r.Contains("Outer.cs:3")));
        }

        [Test]
        public void SettingTheTextColourReplacesPaletteEntryZeroAndKeepsItsLabel()
        {
            string label = ConsolePlusScreen.ColorLabels[0];
            Color chosen = new Color(0.1f, 0.2f, 0.3f, 1f);
            ConsolePlusScreen.LogTextColor = chosen;
            Assert.AreEqual(0, ConsolePlusScreen.LogTextColorIndex);
            Assert.AreEqual(chosen, ConsolePlusScreen.LogTextColor);
            Assert.AreEqual(label, ConsolePlusScreen.ColorLabels[0]);
            ConsolePlusScreen console = OpenConsole();
            DrawComponent(console);
            Assert.AreEqual(chosen, console.EntryStyle.normal.textColor, "rows take it when the styles are built");
        }

        [TestCase(false, false, true)]
        [TestCase(true, false, true)]
        [TestCase(false, true, false)]
        [TestCase(true, true, true)]
        public void InTheEditorAViewIsCreatedOnlyWhenForced(bool force, bool editor, bool creates)
        {
            Assert.AreEqual(creates, DebugViewActivation.MayCreate(force, editor));
        }

        [Test]
        public void ARecordOfALevelOutsideTheRangeIsKeptButNeverListedAndWarnedOnce()
        {
            ConsolePlusScreen console = OpenConsole();
            string[] warnings = Warnings(() => Publish("odd", 7));
            Assert.AreEqual(1, warnings.Count(w => w.Contains("7")), string.Join("\n", warnings));
            Assert.IsFalse(ConsolePlusScreen.FilterLog(Record("odd", -1)));
            Assert.AreEqual(1, console.AllEventCount);
            warnings = Warnings(() =>
            {
                ConsolePlusScreen.SetLevelVisible(2, false);
                ConsolePlusScreen.SetLevelVisible(2, true);
                ConsolePlusScreen.ActivateDebuggerDevice(false, false);
                OpenConsole();
            });
            Assert.AreEqual(0, warnings.Length, "re-filters and a new start-up stay quiet");
            Assert.AreEqual(0, ConsolePlusScreen.Instance.DisplayLines.Length);
        }

        [Test]
        public void ANewRowScrollsToTheEndOnlyWhileFocusIsOn()
        {
            ConsolePlusScreen console = OpenConsole();
            for (int i = 0; i < 40; i++)
                Publish("row" + i, 1);
            DrawComponent(console);
            float end = console.LogScrollPosition.y;
            Assert.Greater(end, 1f, "scrolled to the end, clamped by the list");
            ConsolePlusScreen.FocusLastEntry = false;
            Publish("more", 1);
            DrawComponent(console);
            Assert.AreEqual(end, console.LogScrollPosition.y, "kept");
        }

        [Test]
        public void TheOptionsWindowDrawsOverTheList()
        {
            ConsolePlusScreen console = OpenConsole();
            Publish("shown", 3);
            console.ShowOptions = true;
            DrawComponent(console);
            Assert.IsTrue(ConsolePlusScreen.IsInstantiated);
        }
    }

    [TestFixture]
    public class AlertTests : ViewFixture
    {
        // A frame: Update, then the banner's GUI passes, after the clock moved.
        static void Frame(ConsolePlusAlert alert, double seconds)
        {
            Engine.StepTimeFrames(1, seconds);
            Engine.RunScriptFrames(1, (float)seconds);
            DrawComponent(alert);
        }

        static ConsolePlusAlert Open()
        {
            ConsolePlusAlert.ActivateAlertError(true, false);
            return ConsolePlusAlert.Instance;
        }

        [Test]
        public void OnlyErrorAndFatalAreCollected()
        {
            ConsolePlusAlert alert = Open();
            for (int level = 0; level < 5; level++)
                Publish("L" + level, level);
            Assert.AreEqual(2, alert.MessageCount);
        }

        [Test]
        public void ThreeErrorsShowTenSecondsEachThenAFourthAfterRest()
        {
            ConsolePlusAlert alert = Open();
            Publish("e1", 3);
            Publish("e2", 3);
            Publish("e3", 4);
            Frame(alert, 0.1);
            Assert.AreEqual(0, alert.CurrentIndex);
            StringAssert.StartsWith("e1", alert.CurrentMessage);
            for (int i = 0; i < 9; i++)
                Frame(alert, 1.0);
            Assert.AreEqual(0, alert.CurrentIndex, "still within ten seconds");
            Frame(alert, 1.1);
            Frame(alert, 0.1);
            Assert.AreEqual(1, alert.CurrentIndex);
            for (int i = 0; i < 30; i++)
                Frame(alert, 1.0);
            Assert.AreEqual(2, alert.CurrentIndex, "rests on the last");
            Assert.IsFalse(alert.Showing);
            Publish("e4", 3);
            Frame(alert, 0.1);
            Assert.AreEqual(3, alert.CurrentIndex);
            Assert.IsTrue(alert.Showing);
        }

        [Test]
        public void HoldKeepsTheMessageAndDismissMovesOnAndReleases()
        {
            ConsolePlusAlert alert = Open();
            Publish("e1", 3);
            Publish("e2", 3);
            Frame(alert, 0.1);
            alert.Hold();
            for (int i = 0; i < 15; i++)
                Frame(alert, 1.0);
            Assert.AreEqual(0, alert.CurrentIndex);
            Assert.IsTrue(alert.Showing);
            alert.Dismiss();
            Assert.IsFalse(alert.Pinned);
            Frame(alert, 0.1);
            Assert.AreEqual(1, alert.CurrentIndex);
            ConsolePlusAlert.OpenConsole();
            Assert.IsTrue(ConsolePlusScreen.IsInstantiated, "the open button opens the console");
        }

        [Test]
        public void WhileTheConsoleIsOpenTheBannerHidesAndDoesNotMoveOn()
        {
            ConsolePlusAlert alert = Open();
            Publish("e1", 3);
            Publish("e2", 3);
            Frame(alert, 0.1);
            OpenConsole();
            for (int i = 0; i < 20; i++)
                Frame(alert, 1.0);
            Assert.AreEqual(0, alert.CurrentIndex);
            ConsolePlusScreen.ActivateDebuggerDevice(false, false);
            Frame(alert, 0.1);
            Frame(alert, 0.1);
            Assert.AreEqual(1, alert.CurrentIndex, "its time counts from when it was put on show");
        }

        [Test]
        public void ANewBannerReplaysTheHistoryOldestFirst()
        {
            Publish("old1", 3);
            Publish("info", 1);
            Publish("old2", 4);
            ConsolePlusAlert alert = Open();
            Assert.AreEqual(2, alert.MessageCount);
            Frame(alert, 0.1);
            StringAssert.StartsWith("old1", alert.CurrentMessage);
            StringAssert.Contains("Outer.Go()", alert.CurrentMessage, "with the call stack");
        }
    }
}
