using System;
using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTests.DebugLog
{
    // The logger's filter and its hand-over to the handler, over a recording handler.
    [TestFixture]
    public class LoggerTests
    {
        RecordingLogHandler m_Handler;
        Logger m_Logger;

        [SetUp]
        public void MakeLogger()
        {
            m_Handler = new RecordingLogHandler();
            m_Logger = new Logger(m_Handler);
        }

        [Test]
        public void HandlerConstructorEnablesWithFilterLog()
        {
            Assert.AreSame(m_Handler, m_Logger.logHandler);
            Assert.IsTrue(m_Logger.logEnabled);
            Assert.AreEqual(LogType.Log, m_Logger.filterLogType);
        }

        [Test]
        public void ParameterlessConstructorSetsNothing()
        {
            Logger bare = new Logger();
            Assert.IsNull(bare.logHandler);
            Assert.IsFalse(bare.logEnabled);
            Assert.AreEqual(LogType.Error, bare.filterLogType);
            Assert.IsFalse(bare.IsLogTypeAllowed(LogType.Exception));
        }

        // A severity passes when its number is at most the filter's; Exception always passes.
        [TestCase(LogType.Log, LogType.Error, true)]
        [TestCase(LogType.Log, LogType.Assert, true)]
        [TestCase(LogType.Log, LogType.Warning, true)]
        [TestCase(LogType.Log, LogType.Log, true)]
        [TestCase(LogType.Log, LogType.Exception, true)]
        [TestCase(LogType.Warning, LogType.Log, false)]
        [TestCase(LogType.Warning, LogType.Warning, true)]
        [TestCase(LogType.Warning, LogType.Assert, true)]
        [TestCase(LogType.Warning, LogType.Exception, true)]
        [TestCase(LogType.Error, LogType.Assert, false)]
        [TestCase(LogType.Error, LogType.Warning, false)]
        [TestCase(LogType.Error, LogType.Error, true)]
        [TestCase(LogType.Error, LogType.Exception, true)]
        [TestCase(LogType.Exception, LogType.Log, true)]
        [TestCase(LogType.Log, (LogType)7, false)]
        public void FilterDecidesWhatPasses(LogType filter, LogType severity, bool passes)
        {
            m_Logger.filterLogType = filter;
            Assert.AreEqual(passes, m_Logger.IsLogTypeAllowed(severity));
            m_Logger.Log(severity, "message");
            Assert.AreEqual(passes ? 1 : 0, m_Handler.calls.Count);
        }

        [Test]
        public void DisabledLoggerPassesNothingNotEvenExceptions()
        {
            m_Logger.logEnabled = false;
            m_Logger.Log(LogType.Error, "x");
            m_Logger.LogFormat(LogType.Error, "{0}", 1);
            m_Logger.LogException(new Exception("e"));
            m_Logger.LogException(new Exception("e"), null);
            Assert.IsFalse(m_Logger.IsLogTypeAllowed(LogType.Exception));
            Assert.AreEqual(0, m_Handler.calls.Count);
        }

        [Test]
        public void ExceptionsIgnoreTheFilter()
        {
            m_Logger.filterLogType = LogType.Error;
            Exception e = new Exception("e");
            m_Logger.LogException(e);
            Assert.AreEqual(1, m_Handler.calls.Count);
            Assert.AreSame(e, m_Handler.calls[0].exception);
            Assert.IsNull(m_Handler.calls[0].context);
        }

        [Test]
        public void MessageGoesAsOneArgumentOfItsText()
        {
            m_Logger.Log(LogType.Warning, 42);
            RecordingLogHandler.Call call = m_Handler.calls[0];
            Assert.AreEqual(LogType.Warning, call.logType);
            Assert.AreEqual(new object[] { "42" }, call.args);
            Assert.AreEqual("42", string.Format(call.format, call.args));
        }

        [Test]
        public void NullMessageIsTheNullText()
        {
            m_Logger.Log(LogType.Log, (object)null);
            RecordingLogHandler.Call call = m_Handler.calls[0];
            Assert.AreEqual("Null", string.Format(call.format, call.args));
        }

        [Test]
        public void TaggedMessageGoesAsTagAndText()
        {
            m_Logger.Log("Net", "up");
            RecordingLogHandler.Call call = m_Handler.calls[0];
            Assert.AreEqual(LogType.Log, call.logType);
            Assert.AreEqual(new object[] { "Net", "up" }, call.args);
            Assert.AreEqual("Net: up", string.Format(call.format, call.args));
        }

        [Test]
        public void TaggedFamiliesCarryTheirSeverity()
        {
            m_Logger.LogWarning("t", "w");
            m_Logger.LogError("t", "e");
            m_Logger.Log(LogType.Assert, "t", "a");
            Assert.AreEqual(LogType.Warning, m_Handler.calls[0].logType);
            Assert.AreEqual(LogType.Error, m_Handler.calls[1].logType);
            Assert.AreEqual(LogType.Assert, m_Handler.calls[2].logType);
            Assert.AreEqual(new object[] { "t", "a" }, m_Handler.calls[2].args);
        }

        [Test]
        public void FormatAndArgumentsGoUnchanged()
        {
            object[] args = { 1, "two" };
            m_Logger.LogFormat(LogType.Error, "{1}-{0}", args);
            Assert.AreEqual("{1}-{0}", m_Handler.calls[0].format);
            Assert.AreSame(args, m_Handler.calls[0].args);
        }

        [Test]
        public void NullHandlerRaisesOnlyForAllowedMessages()
        {
            m_Logger.logHandler = null;
            m_Logger.filterLogType = LogType.Warning;
            Assert.DoesNotThrow(() => m_Logger.Log(LogType.Log, "dropped"));
            Assert.Throws<NullReferenceException>(() => m_Logger.Log(LogType.Warning, "allowed"));
        }

        // A logger that sends every message to whichever handler is current and lets only
        // warnings through, by overriding the virtual members.
        class RoutingLogger : Logger
        {
            public ILogHandler current;
            public List<string> setters = new List<string>();

            public RoutingLogger(ILogHandler first) : base(first) { }

            public override ILogHandler logHandler
            {
                get { return current; }
                set { setters.Add("handler"); current = value; }
            }

            public override bool logEnabled
            {
                get { return base.logEnabled; }
                set { setters.Add("enabled"); base.logEnabled = value; }
            }

            public override LogType filterLogType
            {
                get { return base.filterLogType; }
                set { setters.Add("filter"); base.filterLogType = value; }
            }

            public override bool IsLogTypeAllowed(LogType logType)
            {
                return logType == LogType.Warning;
            }
        }

        [Test]
        public void DerivedLoggerDecidesThroughItsOverrides()
        {
            RecordingLogHandler first = new RecordingLogHandler();
            RecordingLogHandler second = new RecordingLogHandler();
            RoutingLogger logger = new RoutingLogger(first);
            CollectionAssert.AreEqual(new[] { "handler", "enabled", "filter" }, logger.setters);

            logger.Log(LogType.Log, "dropped by the override");
            logger.Log(LogType.Warning, "to the first");
            logger.current = second;
            logger.LogWarning("net", "to the second");

            Assert.AreEqual(1, first.calls.Count);
            Assert.AreEqual("to the first", first.calls[0].args[0]);
            Assert.AreEqual(1, second.calls.Count);
            Assert.AreEqual("net", second.calls[0].args[0]);
        }
    }
}
