using System;
using System.Collections.Generic;
using System.Linq;
using System.Text;
using System.Threading;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;

namespace TolvarEngineConsoleTests
{
    [TestFixture]
    public class ListenerTests
    {
        readonly List<ConsolePlusEvent> received = new List<ConsolePlusEvent>();
        readonly List<bool> receivedOnMain = new List<bool>();

        void Receive(object sender, ConsolePlusEvent record)
        {
            received.Add(record);
            receivedOnMain.Add(Engine.IsMainThread());
        }

        static ConsolePlusEvent Record(string text, int level = 0)
        {
            return new ConsolePlusEvent { RenderedMessage = text, LaidOutMessage = text, LevelIndex = level, LocationInformation = new LocationInfo() };
        }

        [SetUp]
        public void Clear()
        {
            LoggingListener.ClearHistory();
            received.Clear();
            receivedOnMain.Clear();
        }

        [TearDown]
        public void Unsubscribe() { LoggingListener.UnsubscribeFromLoggingEvents(Receive); }

        [Test]
        public void TheHistoryKeepsTheNewest1024OldestFirstAndHandsOutCopies()
        {
            for (int i = 0; i < 1030; i++)
                LoggingListener.PublishLoggingEvent(this, Record(i.ToString()));
            ConsolePlusEvent[] history = LoggingListener.GetHistory();
            Assert.AreEqual(1024, history.Length);
            Assert.AreEqual("6", history[0].RenderedMessage);
            Assert.AreEqual("1029", history[1023].RenderedMessage);
            LoggingListener.PublishLoggingEvent(this, Record("later"));
            Assert.AreEqual("6", history[0].RenderedMessage, "a copy");
            Assert.AreEqual("7", LoggingListener.GetHistory()[0].RenderedMessage);
        }

        [Test]
        public void ALateSubscriberFindsEarlierRecordsInTheHistoryAndGetsNewOnesInOrder()
        {
            LoggingListener.PublishLoggingEvent(this, Record("before"));
            LoggingListener.SubscribeToLoggingEvents(Receive);
            Assert.AreEqual(0, received.Count);
            Assert.AreEqual("before", LoggingListener.GetHistory()[0].RenderedMessage);
            LoggingListener.PublishLoggingEvent(this, Record("a"));
            LoggingListener.PublishLoggingEvent(this, Record("b"));
            Assert.AreEqual(new[] { "a", "b" }, received.Select(r => r.RenderedMessage).ToArray());
            LoggingListener.UnsubscribeFromLoggingEvents(Receive);
            LoggingListener.PublishLoggingEvent(this, Record("c"));
            Assert.AreEqual(2, received.Count);
        }

        [Test]
        public void AHandlerThatRaisesStopsThePublicationAfterTheRecordEnteredTheHistory()
        {
            ConsolePlusEventHandler thrower = (s, r) => { throw new InvalidOperationException("handler"); };
            LoggingListener.SubscribeToLoggingEvents(thrower);
            LoggingListener.SubscribeToLoggingEvents(Receive);
            try
            {
                Assert.Throws<InvalidOperationException>(() => LoggingListener.PublishLoggingEvent(this, Record("x")));
            }
            finally
            {
                LoggingListener.UnsubscribeFromLoggingEvents(thrower);
            }
            Assert.AreEqual(0, received.Count);
            Assert.AreEqual(1, LoggingListener.GetHistory().Length);
        }

        [Test]
        public void AWorkersRecordsReachSubscribersOnTheMainThreadInOrder()
        {
            LoggingListener.EnsurePump();
            LoggingListener.SubscribeToLoggingEvents(Receive);
            Thread worker = new Thread(() =>
            {
                for (int i = 0; i < 50; i++)
                    LoggingListener.PublishLoggingEvent(null, Record("w" + i));
            });
            worker.Start();
            worker.Join();
            Assert.AreEqual(0, received.Count, "nothing reaches a subscriber off the main thread");
            Assert.AreEqual(50, LoggingListener.PendingCount);
            Engine.RunScriptFrames(1, 0.1f);
            Assert.AreEqual(Enumerable.Range(0, 50).Select(i => "w" + i).ToArray(), received.Select(r => r.RenderedMessage).ToArray());
            Assert.IsTrue(receivedOnMain.All(onMain => onMain));
            Assert.AreEqual(50, LoggingListener.GetHistory().Length);
        }

        [Test]
        public void AMainThreadPublishFirstPublishesWhatWorkersQueued()
        {
            LoggingListener.SubscribeToLoggingEvents(Receive);
            Thread worker = new Thread(() => LoggingListener.PublishLoggingEvent(null, Record("worker")));
            worker.Start();
            worker.Join();
            LoggingListener.PublishLoggingEvent(this, Record("main"));
            Assert.AreEqual(new[] { "worker", "main" }, received.Select(r => r.RenderedMessage).ToArray());
        }

        [Test]
        public void LoggerNamesComeFromTheLastProviderAndCreationsReachSubscribers()
        {
            Assert.IsNull(LoggingListener.GetCurrentLoggerNames());
            Func<object, List<string>> first = o => new List<string> { "first" };
            Func<object, List<string>> second = o => new List<string> { "second" };
            LoggingListener.loggerNamesProvider += first;
            LoggingListener.loggerNamesProvider += second;
            try
            {
                Assert.AreEqual(new[] { "second" }, LoggingListener.GetCurrentLoggerNames().ToArray());
            }
            finally
            {
                LoggingListener.loggerNamesProvider -= first;
                LoggingListener.loggerNamesProvider -= second;
            }
            List<string> created = new List<string>();
            LoggerNameEventHandler onCreated = (s, name) => created.Add(name);
            LoggingListener.SubscribeToLoggerHierarchyChanges(onCreated);
            LoggingListener.PublishLoggerCreationEvent(this, "a.b");
            LoggingListener.UnsubscribeFromLoggerHierarchyChanges(onCreated);
            LoggingListener.PublishLoggerCreationEvent(this, "c");
            Assert.AreEqual(new[] { "a.b" }, created.ToArray());
        }

        [Test]
        public void TheEventsKeepTheirNotififationsNames()
        {
            Assert.IsNotNull(typeof(LoggingListener).GetEvent("LoggingEventNotififations"));
            Assert.IsNotNull(typeof(LoggingListener).GetEvent("LoggerCreationEventNotififations"));
        }
    }

    [TestFixture]
    public class TextTests
    {
        [TestCase(0, new[] { 0 }, new[] { -1 })]
        [TestCase(24575, new[] { 0 }, new[] { -1 })]
        [TestCase(24576, new[] { 0, 12288 }, new[] { 12287, 24575 })]
        [TestCase(30000, new[] { 0, 12288, 24576 }, new[] { 12287, 24575, 29999 })]
        public void CropCutsFromTwoPiecesOnCoveringEveryCharacterOnce(int length, int[] starts, int[] ends)
        {
            string text = new string(Enumerable.Range(0, length).Select(i => (char)('a' + i % 26)).ToArray());
            List<string> pieces = LogMessageUtils.Crop(text);
            Assert.AreEqual(starts.Length, pieces.Count);
            if (ends[0] < 0)
            {
                Assert.AreEqual(text, pieces[0], "one piece is the text itself, unformatted");
                return;
            }
            for (int i = 0; i < starts.Length; i++)
            {
                string expected = string.Format(ConsoleTexts.PieceFormat, text.Substring(starts[i], ends[i] - starts[i] + 1), starts[i], ends[i]);
                Assert.AreEqual(expected, pieces[i]);
            }
        }

        [TestCase(12288, 1)]
        [TestCase(12289, 1)]
        [TestCase(24575, 1)]
        [TestCase(24576, 2)]
        [TestCase(30000, 3)]
        public void CropAndLogCallsOncePerPieceWithTheSameContext(int length, int calls)
        {
            VuzerAroved.GameObject context = Engine.CreateGameObject("context");
            try
            {
                List<VuzerAroved.Object> contexts = new List<VuzerAroved.Object>();
                LogMessageUtils.CropAndLog(new string('x', length), (m, c) => contexts.Add(c), context);
                Assert.AreEqual(calls, contexts.Count);
                Assert.IsTrue(contexts.All(c => c == context));
            }
            finally
            {
                Engine.DestroyImmediate(context.GetInstanceID());
            }
        }

        [TestCase("abc", 5, "abc")]
        [TestCase("abc", 2, "ab")]
        [TestCase("abc", -1, "")]
        [TestCase("", 3, "")]
        [TestCase(null, 3, "")]
        public void CropStringClampsItsLength(string text, int max, string expected)
        {
            Assert.AreEqual(expected, LogMessageUtils.CropString(text, max));
        }

        [Test]
        public void CropRaisesOnNull()
        {
            Assert.Throws<NullReferenceException>(() => LogMessageUtils.Crop(null));
        }

        static ConsolePlusEvent Located()
        {
            LocationInfo location = new LocationInfo(2) { ClassName = "C", MethodName = "M", FileName = "f.cs", LineNumber = "7" };
            location.StackFrames[0] = new StackFrameItem { ClassName = "C", MethodName = "M(int)", FileName = "f.cs", LineNumber = "7" };
            location.StackFrames[1] = new StackFrameItem();
            return new ConsolePlusEvent { LocationInformation = location, LevelIndex = 3, ThreadName = "main", TimeStamp_ms = 42, LoggerName = "L" };
        }

        [TestCase(false, false, "")]
        [TestCase(true, false, " (C.M())")]
        [TestCase(false, true, " (<f.cs:7>)")]
        [TestCase(true, true, " (C.M() <f.cs:7>)")]
        public void LocationTextFollowsItsFlags(bool classAndMethod, bool fileAndLine, string expected)
        {
            StringBuilder builder = new StringBuilder();
            ConsolePlusRendering.RenderLocationInfo(builder, Located(), classAndMethod, fileAndLine);
            Assert.AreEqual(expected, builder.ToString());
        }

        [TestCase(false, false, "\n    \n    ")]
        [TestCase(true, false, "\n    C.M(int)\n    ?.?")]
        [TestCase(true, true, "\n    C.M(int) <f.cs:7>\n    ?.? <?:?>")]
        [TestCase(false, true, "\n    <f.cs:7>\n    <?:?>")]
        public void FramesAreIndentedLinesWithoutTheCallSuffix(bool classAndMethod, bool fileAndLine, string expected)
        {
            StringBuilder builder = new StringBuilder();
            ConsolePlusRendering.RenderStackFrames(builder, Located(), classAndMethod, fileAndLine);
            Assert.AreEqual(expected, builder.ToString());
            builder.Length = 0;
            ConsolePlusRendering.RenderStackFrames(builder, new ConsolePlusEvent { LocationInformation = new LocationInfo() }, true, true);
            Assert.AreEqual("", builder.ToString());
        }

        [Test]
        public void TheSmallRenderersAndLevelNames()
        {
            ConsolePlusEvent record = Located();
            StringBuilder builder = new StringBuilder();
            ConsolePlusRendering.RenderTimeStamp_ms(builder, record);
            ConsolePlusRendering.RenderThreadName(builder, record);
            ConsolePlusRendering.RenderLevel(builder, record);
            ConsolePlusRendering.RenderLoggerName(builder, record);
            Assert.AreEqual("42ms[main]ERROR L ", builder.ToString());
            string[] names = Enumerable.Range(0, 5).Select(i => new ConsolePlusEvent { LevelIndex = i }.LevelDisplayName).ToArray();
            Assert.AreEqual(new[] { "DEBUG", "INFO", "WARN", "ERROR", "FATAL" }, names);
            Assert.Throws<IndexOutOfRangeException>(() => { string s = new ConsolePlusEvent { LevelIndex = 5 }.LevelDisplayName; });
        }
    }
}
