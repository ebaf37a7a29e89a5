using System;
using System.IO;
using System.Linq;
using System.Reflection;
using DerudTesting;
using LoggingFramework;
using NUnit.Framework;
using TolvarEngine;

namespace TolvarEngineDebugTests
{
    // The project set-up hook as the facade finds it: this is the only class that qualifies.
    [LogsConfig]
    public class FailingThenCountingSetup : ILogsConfig
    {
        public static bool Armed = true;
        public static int Runs;

        public void Setup()
        {
            if (Armed)
                throw new InvalidOperationException("set-up refused");
            Runs++;
        }
    }

    // Marked but without the interface: passed over.
    [LogsConfig]
    public class MarkedWithoutInterface
    {
    }

    // Inherits the interface, not the marker.
    public class SubclassOfMarked : FailingThenCountingSetup
    {
    }

    namespace Other
    {
        public class FacadeTests
        {
        }
    }

    // First use happens here, once for the whole suite, with the engine log captured.
    [SetUpFixture]
    public class FirstUse
    {
        public static string[] Messages;
        public static int[] Types;
        public static int RootAppendersAfterFirstUse;

        [SetUp]
        public void UseTheFacadeFirst()
        {
            Engine.BeginLogCapture();
            try
            {
                System.Runtime.CompilerServices.RuntimeHelpers.RunClassConstructor(typeof(TolvarEngine.Debug).TypeHandle);
            }
            finally
            {
                Engine.EndLogCapture();
            }
            Messages = Enumerable.Range(0, Engine.LogEntryCount()).Select(Engine.LogEntryMessage).ToArray();
            Types = Enumerable.Range(0, Engine.LogEntryCount()).Select(Engine.LogEntryType).ToArray();
            RootAppendersAfterFirstUse = ((Hierarchy)LogManager.GetRepository(typeof(TolvarEngine.Debug).Assembly)).Root.Appenders.Length;
            FailingThenCountingSetup.Armed = false;
        }
    }

    [TestFixture]
    public class FacadeTests
    {
        static Hierarchy Repository { get { return (Hierarchy)LogManager.GetRepository(typeof(TolvarEngine.Debug).Assembly); } }

        [Test]
        public void AFailingProjectSetupIsReportedAndTheDefaultSetupRuns()
        {
            string failure = string.Format(DebugTexts.CustomSetupFailed, typeof(FailingThenCountingSetup).FullName, "set-up refused");
            int index = Array.IndexOf(FirstUse.Messages, failure);
            Assert.GreaterOrEqual(index, 0, string.Join("\n", FirstUse.Messages));
            Assert.AreEqual((int)VuzerAroved.LogType.Error, FirstUse.Types[index]);
            Assert.IsTrue(FirstUse.Messages.Any(m => m.Contains(DebugTexts.DefaultSetupDone)), "the set-up line reaches the engine console");
            Assert.AreEqual(2, FirstUse.RootAppendersAfterFirstUse);
            Assert.AreEqual(new[] { typeof(DerudDebugAppender), typeof(ConsolePlusAppender) },
                Repository.Root.Appenders.Select(a => a.GetType()).ToArray());
            Assert.IsTrue(Repository.Root.Appenders.OfType<ConsolePlusAppender>().Single().FixLocationInfo);
        }

        [Test]
        public void OnlyAMarkedClassImplementingTheInterfaceByNameQualifies()
        {
            Assert.IsTrue(TolvarEngine.Debug.IsCustomSetup(typeof(FailingThenCountingSetup)));
            Assert.IsFalse(TolvarEngine.Debug.IsCustomSetup(typeof(MarkedWithoutInterface)));
            Assert.IsFalse(TolvarEngine.Debug.IsCustomSetup(typeof(SubclassOfMarked)));
            int before = FailingThenCountingSetup.Runs;
            Assert.IsTrue(TolvarEngine.Debug.CustomLogsSetup());
            Assert.AreEqual(before + 1, FailingThenCountingSetup.Runs);
        }

        [Test]
        public void ARepositoryConfiguredBeforeTheDefaultSetupGetsNoAppenders()
        {
            IAppender[] kept = Repository.Root.Appenders;
            try
            {
                Repository.Root.RemoveAllAppenders();
                Assert.IsTrue(Repository.Configured);
                Engine.BeginLogCapture();
                try
                {
                    TolvarEngine.Debug.DefaultLoggingSetup();
                }
                finally
                {
                    Engine.EndLogCapture();
                }
                Assert.AreEqual(0, Repository.Root.Appenders.Length);
                Assert.AreEqual(0, Engine.LogEntryCount(), "no set-up line");
            }
            finally
            {
                foreach (IAppender appender in kept)
                    Repository.Root.AddAppender(appender);
            }
        }

        // The app's loggers as the default set-up leaves them: a class logger named by the
        // facade, and a parent and child of a dotted hierarchy (the screen manager's). Each event
        // reaches the engine console once, whatever level and however deep the logger.
        [Test]
        public void EachMessageReachesTheEngineConsoleOnce()
        {
            string[] names = { TolvarEngine.Debug.GenerateLoggerName(typeof(FacadeTests), ""), "TolvarEngine.ScreenManager", "TolvarEngine.ScreenManager.ScreenManager" };
            string[] levelNames = { "DEBUG", "INFO", "WARN", "ERROR", "FATAL" };
            Action<DefaultLogWrapper, string>[] calls = { (l, m) => l.Debug(m), (l, m) => l.Info(m), (l, m) => l.Warn(m), (l, m) => l.Error(m), (l, m) => l.Fatal(m) };
            foreach (string name in names)
                for (int i = 0; i < levelNames.Length; i++)
                {
                    string level = levelNames[i];
                    string message = "once " + level + " " + name;
                    Engine.BeginLogCapture();
                    try
                    {
                        calls[i](TolvarEngine.Debug.GetInternalLogger(name), message);
                    }
                    finally
                    {
                        Engine.EndLogCapture();
                    }
                    string[] lines = Enumerable.Range(0, Engine.LogEntryCount()).Select(Engine.LogEntryMessage).Where(m => m.Contains(message)).ToArray();
                    Assert.AreEqual(1, lines.Length, "{0} at {1}: {2}", name, level, string.Join(" | ", lines));
                    StringAssert.Contains(level + " " + name + " - " + message, lines[0]);
                }
        }

        [TestCase(null)]
        [TestCase("")]
        public void LoggerNamesJoinAssemblyAndShortTypeName(string suffix)
        {
            Assert.AreEqual("TolvarEngineDebugTests.FacadeTests", TolvarEngine.Debug.GenerateLoggerName(typeof(FacadeTests), suffix));
            Assert.AreEqual("TolvarEngine.Debug.Debug", TolvarEngine.Debug.GenerateLoggerName(typeof(TolvarEngine.Debug), suffix));
        }

        [Test]
        public void ASuffixFollowsAFullStopAndSameShortNamesShareALogger()
        {
            Assert.AreEqual("TolvarEngineDebugTests.FacadeTests.X", TolvarEngine.Debug.GenerateLoggerName(typeof(FacadeTests), "X"));
            Assert.AreEqual(TolvarEngine.Debug.GenerateLoggerName(typeof(FacadeTests), ""),
                TolvarEngine.Debug.GenerateLoggerName(typeof(TolvarEngineDebugTests.Other.FacadeTests), ""));
        }

        [Test]
        public void LoggersComeFromTheirRepositories()
        {
            Assert.AreSame(Repository, TolvarEngine.Debug.GetLogger("n").Logger.Repository);
            Assert.AreEqual("n", TolvarEngine.Debug.GetInternalLogger("n").Logger.Name);
            Assert.AreEqual(typeof(FacadeTests).FullName, TolvarEngine.Debug.GetInternalLogger(typeof(FacadeTests)).Logger.Name);
            Assert.AreEqual("facade-repo", TolvarEngine.Debug.GetLogger("facade-repo", "n").Logger.Repository.Name);
            Assert.AreNotSame(TolvarEngine.Debug.GetLogger("n"), TolvarEngine.Debug.GetLogger("n"), "a new wrapper per call");
            Assert.AreSame(TolvarEngine.Debug.GetLogger("n").Logger, TolvarEngine.Debug.GetLogger("n").Logger, "over one framework logger");
        }

        static LoggingEvent[] Captured(Action body)
        {
            MemoryAppender memory = new MemoryAppender();
            Repository.Root.AddAppender(memory);
            try
            {
                Engine.BeginLogCapture();
                try { body(); }
                finally { Engine.EndLogCapture(); }
            }
            finally
            {
                Repository.Root.RemoveAppender(memory);
            }
            return memory.GetEvents();
        }

        [Test]
        public void TheStaticCallsLogAtTheirLevelsWithContextAndException()
        {
            VuzerAroved.GameObject context = Engine.CreateGameObject("context");
            FormatException problem = new FormatException("bad input");
            LoggingEvent[] events;
            try
            {
                events = Captured(() =>
                {
                    TolvarEngine.Debug.Log("log");
                    TolvarEngine.Debug.Log("log context", context);
                    TolvarEngine.Debug.LogWarning("warning");
                    TolvarEngine.Debug.LogError("error", context);
                    TolvarEngine.Debug.LogException(problem);
                    TolvarEngine.Debug.LogException(problem, context);
                });
                Assert.AreEqual(new[] { Level.Debug, Level.Debug, Level.Warn, Level.Error, Level.Error, Level.Error }, events.Select(e => e.Level).ToArray());
                Assert.AreEqual(new[] { "log", "log context", "warning", "error", "bad input", "bad input" }, events.Select(e => e.MessageObject.ToString()).ToArray());
                Assert.AreSame(problem, events[4].ExceptionObject);
                Assert.AreSame(problem, events[5].ExceptionObject);
                Assert.AreSame(context, ((LogMessageWithContext)events[5].MessageObject).Context);
                StringAssert.StartsWith(typeof(FacadeTests).FullName, events[0].LocationInformation.ClassName, "the facade's frames are skipped");
                Assert.AreEqual(context.GetInstanceID(), Enumerable.Range(0, Engine.LogEntryCount())
                    .Where(i => Engine.LogEntryMessage(i).Contains("log context")).Select(Engine.LogEntryInstanceID).Single());
            }
            finally
            {
                Engine.DestroyImmediate(context.GetInstanceID());
            }
        }

        // Each probe assembly is compiled under one switch; its three calls count the arguments
        // they evaluate.
        [TestCase("WARN", 2, new[] { "probe warning", "probe error" })]
        [TestCase("INFO", 3, new[] { "probe log", "probe warning", "probe error" })]
        [TestCase("FATAL", 1, new[] { "probe error" })]
        public void OnlyTheCallsOfTheDefinedSwitchExist(string level, int evaluated, string[] logged)
        {
            string folder = Path.GetDirectoryName(typeof(FacadeTests).Assembly.Location);
            Type probe = Assembly.LoadFrom(Path.Combine(folder, "TolvarDebugProbe" + level + ".dll")).GetType("TolvarDebugProbe.Probe");
            FieldInfo counter = probe.GetField("Evaluated");
            counter.SetValue(null, 0);
            LoggingEvent[] events = Captured(() => probe.GetMethod("Run").Invoke(null, null));
            Assert.AreEqual(evaluated, counter.GetValue(null));
            Assert.AreEqual(logged, events.Select(e => e.RenderedMessage).ToArray());
            if (level == "INFO")
                Assert.AreEqual(Level.Debug, events[0].Level, "Log is compiled under LOG_INFO and logs at DEBUG");
            if (level == "FATAL")
                Assert.AreEqual(Level.Error, events[0].Level);
        }
    }
}
