using System;
using System.Linq;
using DerudTesting;
using LoggingFramework;
using NUnit.Framework;
using TolvarEngine;

namespace TolvarEngineCommonNimbaltTests
{
    [TestFixture]
    public class LoggerNimbaltTests
    {
        [Test]
        public void ANameWinsAndATypeGivesItsStandardName()
        {
            Assert.AreEqual("given.name", new LoggerNimbalt("given.name").LogWrapper.Logger.Name);
            Assert.AreEqual(TolvarEngine.Debug.GenerateLoggerName(typeof(LoggerNimbaltTests), ""),
                new LoggerNimbalt(typeof(LoggerNimbaltTests)).LogWrapper.Logger.Name);
        }

        [Test]
        public void TheWrapperIsObtainedOnce()
        {
            LoggerNimbalt logger = new LoggerNimbalt("once");
            Assert.AreSame(logger.LogWrapper, logger.LogWrapper);
        }

        // Each operation at its level, with a context object as message wrapper.
        [TestCase("Log", 30000)]
        [TestCase("Info", 40000)]
        [TestCase("Warn", 60000)]
        [TestCase("Error", 70000)]
        [TestCase("Fatal", 110000)]
        public void EachOperationLogsAtItsLevelWithItsContext(string operation, int level)
        {
            LoggerNimbalt logger = new LoggerNimbalt("nimbalt.levels");
            MemoryAppender memory = new MemoryAppender();
            logger.LogWrapper.Logger.AddAppender(memory);
            logger.LogWrapper.Logger.Additivity = false;
            VuzerAroved.GameObject context = Engine.CreateGameObject("context");
            try
            {
                typeof(TolvarEngine.ILogger).GetMethod(operation, new[] { typeof(object) }).Invoke(logger, new object[] { "plain" });
                typeof(TolvarEngine.ILogger).GetMethod(operation, new[] { typeof(object), typeof(VuzerAroved.Object) }).Invoke(logger, new object[] { "with", context });
                LoggingEvent[] events = memory.GetEvents();
                Assert.AreEqual(2, events.Length);
                Assert.IsTrue(events.All(e => e.Level.Value == level));
                Assert.IsNull(((LogMessageWithContext)events[0].MessageObject).Context);
                Assert.AreSame(context, ((LogMessageWithContext)events[1].MessageObject).Context);
                Assert.AreEqual("with", events[1].RenderedMessage);
            }
            finally
            {
                logger.LogWrapper.Logger.RemoveAppender(memory);
                Engine.DestroyImmediate(context.GetInstanceID());
            }
        }
    }
}
