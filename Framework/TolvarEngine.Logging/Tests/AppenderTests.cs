using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using DerudTesting;
using LoggingFramework;
using NUnit.Framework;
using TolvarEngine;

namespace TolvarEngineLoggingTests
{
    [TestFixture]
    public class ConsoleAppenderTests : RepositoryFixture
    {
        LoggingEvent Event(int level, object message)
        {
            return new LoggingEvent(typeof(ConsoleAppenderTests), hierarchy, "console.test", new Level(level, "L" + level), message, null);
        }

        static DerudDebugAppender EngineAppender()
        {
            return new DerudDebugAppender { Layout = new PatternLayout("%message") };
        }

        [TestCase(30000, VuzerAroved.LogType.Log)]
        [TestCase(40000, VuzerAroved.LogType.Log)]
        [TestCase(60000, VuzerAroved.LogType.Warning)]
        [TestCase(70000, VuzerAroved.LogType.Error)]
        [TestCase(110000, VuzerAroved.LogType.Error)]
        [TestCase(120000, VuzerAroved.LogType.Error)]
        [TestCase(int.MaxValue, (VuzerAroved.LogType)(-1))]
        public void EachLevelReachesItsEngineChannel(int level, VuzerAroved.LogType channel)
        {
            DerudDebugAppender appender = EngineAppender();
            Engine.BeginLogCapture();
            try
            {
                appender.DoAppend(Event(level, "level " + level));
            }
            finally
            {
                Engine.EndLogCapture();
            }
            if ((int)channel < 0)
            {
                Assert.AreEqual(0, Engine.LogEntryCount());
                return;
            }
            Assert.AreEqual(1, Engine.LogEntryCount());
            Assert.AreEqual((int)channel, Engine.LogEntryType(0));
            Assert.AreEqual("level " + level, Engine.LogEntryMessage(0));
        }

        [Test]
        public void OnlyAMessageWithContextGivesTheEngineCallAContextAndLongTextsGoInPieces()
        {
            VuzerAroved.GameObject context = Engine.CreateGameObject("context");
            int contextId = context.GetInstanceID();
            DerudDebugAppender appender = EngineAppender();
            Engine.BeginLogCapture();
            try
            {
                appender.DoAppend(Event(40000, new LogMessageWithContext("with", context)));
                appender.DoAppend(Event(40000, "without"));
                appender.DoAppend(Event(40000, new LogMessageWithContext(new string('x', 30000), context)));
            }
            finally
            {
                Engine.EndLogCapture();
                Engine.DestroyImmediate(context.GetInstanceID());
            }
            string entries = string.Join("\n", Enumerable.Range(0, Engine.LogEntryCount()).Select(i => Engine.LogEntryInstanceID(i) + " " + Engine.LogEntryMessage(i).Substring(0, Math.Min(20, Engine.LogEntryMessage(i).Length))));
            Assert.AreEqual(5, Engine.LogEntryCount(), entries);
            Assert.AreEqual("with", Engine.LogEntryMessage(0), "the context renders as its message");
            Assert.AreEqual(contextId, Engine.LogEntryInstanceID(0));
            Assert.AreEqual(0, Engine.LogEntryInstanceID(1), entries);
            for (int i = 2; i < 5; i++)
                Assert.AreEqual(contextId, Engine.LogEntryInstanceID(i));
        }

        [Test]
        public void TheEngineAppenderMarksItsOwnEngineCalls()
        {
            List<bool> marked = new List<bool>();
            VuzerAroved.Application.LogCallback handler = (m, s, t) => marked.Add(DerudDebugAppender.IsWriting);
            VuzerAroved.Application.logMessageReceived += handler;
            try
            {
                EngineAppender().DoAppend(Event(40000, "through the appender"));
                VuzerAroved.Debug.Log("straight");
            }
            finally
            {
                VuzerAroved.Application.logMessageReceived -= handler;
            }
            Assert.AreEqual(new[] { true, false }, marked.ToArray());
            Assert.IsFalse(DerudDebugAppender.IsWriting);
        }

        ConsolePlusAppender OnScreen()
        {
            return new ConsolePlusAppender { Layout = new PatternLayout("%level %message") };
        }

        [Test]
        public void TheDefaultFixLeavesUserIdentityAndLocationOut()
        {
            ConsolePlusAppender appender = OnScreen();
            try
            {
                Assert.AreEqual(844, appender.Fix);
                Assert.IsTrue(appender.FixMessage && appender.FixThreadName && appender.FixDomain && appender.FixException && appender.FixProperties);
                Assert.IsFalse(appender.FixLocationInfo || appender.FixUserName || appender.FixIdentity);
                LoggingListener.ClearHistory();
                appender.DoAppend(Event(70000, "plain"));
                ConsolePlusEvent record = LoggingListener.GetHistory().Single();
                Assert.AreEqual(ConsoleTexts.Unknown, record.UserName);
                Assert.AreEqual(ConsoleTexts.Unknown, record.Identity);
                Assert.AreEqual(0, record.LocationInformation.StackFrames.Length);
                Assert.AreEqual(ConsoleTexts.Unknown, record.LocationInformation.ClassName);
                Assert.AreEqual(3, record.LevelIndex);
                Assert.AreEqual("plain", record.RenderedMessage);
                Assert.AreEqual("L70000 plain", record.LaidOutMessage);
                Assert.AreEqual("console.test", record.LoggerName);
                Assert.IsNull(record.DerudContext, "not in the editor");
                Assert.GreaterOrEqual(record.TimeStamp_ms, 0);
                appender.FixLocationInfo = true;
                appender.FixUserName = true;
                Assert.AreEqual(844 + 16 + 32, appender.Fix);
                appender.FixUserName = false;
                Assert.AreEqual(844 + 16, appender.Fix);
            }
            finally
            {
                appender.Close();
            }
        }

        [Test]
        public void WithLocationTheRecordHasTheEventsFrames()
        {
            ConsolePlusAppender appender = OnScreen();
            appender.FixLocationInfo = true;
            try
            {
                LoggingListener.ClearHistory();
                LoggingEvent e = Event(30000, "located");
                appender.DoAppend(e);
                ConsolePlusEvent record = LoggingListener.GetHistory().Single();
                Assert.Greater(e.LocationInformation.StackFrames.Length, 0);
                Assert.AreEqual(e.LocationInformation.StackFrames.Length, record.LocationInformation.StackFrames.Length);
                Assert.AreEqual(e.LocationInformation.LineNumber, record.LocationInformation.LineNumber);
                StringAssert.EndsWith(")", record.LocationInformation.StackFrames[0].MethodName);
            }
            finally
            {
                appender.Close();
            }
        }

        [Test]
        public void ALevelWithoutAnIndexGoesToTheErrorHandlerNotTheConsole()
        {
            ConsolePlusAppender appender = OnScreen();
            CollectingErrorHandler handler = new CollectingErrorHandler();
            appender.ErrorHandler = handler;
            try
            {
                LoggingListener.ClearHistory();
                appender.DoAppend(Event(50000, "notice"));
                Assert.AreEqual(0, LoggingListener.GetHistory().Length);
                Assert.IsInstanceOf<KeyNotFoundException>(handler.Exceptions.Single());
            }
            finally
            {
                appender.Close();
            }
        }

        [Test]
        public void CloseUnregistersFromTheHubAndTheRepository()
        {
            List<string> created = new List<string>();
            LoggerNameEventHandler onCreated = (s, name) => created.Add(name);
            LoggingListener.SubscribeToLoggerHierarchyChanges(onCreated);
            try
            {
                ConsolePlusAppender appender = OnScreen();
                Assert.IsNotNull(LoggingListener.GetCurrentLoggerNames());
                Hierarchy shared = (Hierarchy)LogManager.GetRepository(typeof(ConsolePlusAppender).Assembly);
                shared.GetLogger("created.while.open");
                appender.Close();
                shared.GetLogger("created.after.close");
                Assert.AreEqual(new[] { "created.while.open" }, created.ToArray());
                Assert.IsNull(LoggingListener.GetCurrentLoggerNames());
            }
            finally
            {
                LoggingListener.UnsubscribeFromLoggerHierarchyChanges(onCreated);
            }
        }

        [Test]
        public void TheRendererOfMessagesWithContextWritesTheInnerMessageOnly()
        {
            LogMessageWithContextRenderer renderer = new LogMessageWithContextRenderer();
            RendererMap map = new RendererMap();
            StringWriter writer = new StringWriter();
            renderer.RenderObject(map, new LogMessageWithContext(42, null), writer);
            Assert.AreEqual("42", writer.ToString());
            writer = new StringWriter();
            renderer.RenderObject(map, null, writer);
            Assert.AreEqual(LoggingTexts.NullText, writer.ToString());
            writer = new StringWriter();
            renderer.RenderObject(map, "other", writer);
            Assert.AreEqual(string.Format(LoggingFacadeTexts.WrongRenderedType, typeof(LogMessageWithContextRenderer).FullName, typeof(string).FullName) + "other", writer.ToString());
            Assert.Throws<ArgumentNullException>(() => renderer.RenderObject(null, "x", null));
            Assert.Throws<ArgumentNullException>(() => renderer.RenderObject(map, "x", null));
        }

        sealed class CountingRenderer : ObjectRendererSkeleton
        {
            public int Validations;
            public override bool ValidateRenderedType(object obj) { Validations++; return true; }
            public override void DoRenderObject(RendererMap rendererMap, object obj, TextWriter writer) { }
        }

        [Test]
        public void ANullObjectIsNeverValidated()
        {
            CountingRenderer renderer = new CountingRenderer();
            renderer.RenderObject(new RendererMap(), null, new StringWriter());
            Assert.AreEqual(0, renderer.Validations);
        }
    }
}
