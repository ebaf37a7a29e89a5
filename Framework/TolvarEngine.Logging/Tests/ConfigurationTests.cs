using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using LoggingFramework;
using NUnit.Framework;
using TolvarEngine;

namespace TolvarEngineLoggingTests
{
    // An appender whose construction counts, to see which records get built.
    public class CountingAppender : MemoryAppender
    {
        public static int Made;
        public CountingAppender() { Made++; }
        public int Number { get; set; }
        public string Label { get; set; }
    }

    [TestFixture]
    public class ConfigurationTests
    {
        static int serial;
        Hierarchy hierarchy;
        readonly List<VuzerAroved.Object> made = new List<VuzerAroved.Object>();

        [SetUp]
        public void Fresh()
        {
            LogLog.EmitToStandardError = false;
            LogLog.InternalDebugging = true;
            hierarchy = LogManager.GetHierarchy("configuration-" + (serial++));
            CountingAppender.Made = 0;
        }

        [TearDown]
        public void Restore()
        {
            LogLog.InternalDebugging = false;
            LogLog.EmitToStandardError = true;
            foreach (VuzerAroved.Object asset in made)
            {
                if (asset != null)
                    Engine.DestroyImmediate(asset.GetInstanceID());
            }
            made.Clear();
        }

        DerudEditorConfigurator Asset()
        {
            DerudEditorConfigurator asset = VuzerAroved.ScriptableObject.CreateInstance<DerudEditorConfigurator>();
            made.Add(asset);
            return asset;
        }

        static AppenderConfig Appender(string name, string type = null)
        {
            return new AppenderConfig { name = name, type = type ?? typeof(CountingAppender).FullName };
        }

        static LoggerConfig Logger(string name, params string[] references)
        {
            return new LoggerConfig { name = name, appenderRefs = references.ToList() };
        }

        static string[] Texts(ICollection messages, string prefix)
        {
            return messages.Cast<LogLog>().Where(m => m.Prefix == prefix).Select(m => m.Message).ToArray();
        }

        [Test]
        public void AnEmptyAssetOnlyRegistersTheContextRenderer()
        {
            hierarchy.Threshold = Level.Warn;
            hierarchy.GetLogger("kept").Level = Level.Error;
            ICollection messages = Asset().Configure(hierarchy);
            Assert.AreEqual(Level.Warn, hierarchy.Threshold);
            Assert.AreEqual(Level.Error, hierarchy.GetLogger("kept").Level);
            Assert.IsInstanceOf<LogMessageWithContextRenderer>(hierarchy.RendererMap.Get(typeof(LogMessageWithContext)));
            Assert.IsTrue(hierarchy.Configured);
            Assert.AreSame(messages, hierarchy.ConfigurationMessages);
            CollectionAssert.Contains(Texts(messages, LoggingTexts.InternalPrefix), string.Format(ConfigurationTexts.Threshold, "ALL"));
            Assert.AreEqual(0, Texts(messages, LoggingTexts.InternalErrorPrefix).Length);
        }

        [Test]
        public void SharedReferencesShareOneInstancePerPassAndUnreferencedRecordsAreNeverBuilt()
        {
            DerudEditorConfigurator asset = Asset();
            asset.appenders.Add(Appender("shared"));
            asset.appenders.Add(Appender("unused", "No.Such.Appender.Type"));
            asset.loggers.Add(Logger("a", "shared"));
            asset.loggers.Add(Logger("b", "shared"));
            asset.Configure(hierarchy);
            IAppender first = hierarchy.GetLogger("a").Appenders.Single();
            Assert.AreSame(first, hierarchy.GetLogger("b").Appenders.Single());
            Assert.AreEqual(1, CountingAppender.Made);
            asset.Configure(hierarchy);
            Assert.AreNotSame(first, hierarchy.GetLogger("a").Appenders.Single(), "a second pass builds anew");
            Assert.AreEqual(1, hierarchy.GetLogger("a").Appenders.Length, "old appenders removed");
        }

        [Test]
        public void AMissingReferenceIsReportedAndTheOthersStillAttach()
        {
            DerudEditorConfigurator asset = Asset();
            asset.appenders.Add(Appender("one"));
            asset.appenders.Add(Appender("one", typeof(MemoryAppender).FullName));
            asset.loggers.Add(Logger("l", "missing", "one"));
            asset.loggers.Add(new LoggerConfig { name = "", appenderRefs = { "one" } });
            ICollection messages = asset.Configure(hierarchy);
            Assert.AreEqual(typeof(CountingAppender), hierarchy.GetLogger("l").Appenders.Single().GetType(), "the first record of a name wins");
            Assert.AreSame(hierarchy.GetLogger("l").Appenders.Single(), hierarchy.GetLogger("").Appenders.Single(), "an empty name is a logger's name");
            string[] errors = Texts(messages, LoggingTexts.InternalErrorPrefix);
            Assert.IsTrue(errors.Any(e => e.Contains("[missing]")), string.Join("\n", errors));
            Assert.AreEqual(2, errors.Length, string.Join("\n", errors));
            CollectionAssert.Contains(Texts(messages, LoggingTexts.InternalWarnPrefix), string.Format(ConfigurationTexts.DuplicateAppenderName, "one"));
        }

        [Test]
        public void ARootWithOnlyAnEmptyReferenceIsNotDefinedAndKeepsItsAppenders()
        {
            MemoryAppender kept = new MemoryAppender();
            hierarchy.Root.AddAppender(kept);
            DerudEditorConfigurator asset = Asset();
            asset.root.appenderRefs.Add("");
            Assert.IsFalse(asset.root.IsDefined);
            asset.Configure(hierarchy);
            Assert.AreSame(kept, hierarchy.Root.Appenders.Single());
            asset.root.level = LevelValues.Warn;
            asset.Configure(hierarchy);
            Assert.AreEqual(0, hierarchy.Root.Appenders.Length);
            Assert.AreEqual(Level.Warn, hierarchy.Root.Level);
        }

        // An empty reference is looked up like any name: it finds a record with an empty name,
        // and without one it is reported as not found, on a logger, the root and a holding
        // appender alike.
        [TestCase(true)]
        [TestCase(false)]
        public void AnEmptyReferenceIsLookedUpLikeAnyName(bool recordWithEmptyName)
        {
            DerudEditorConfigurator asset = Asset();
            if (recordWithEmptyName)
                asset.appenders.Add(Appender(""));
            AppenderConfig holder = Appender("holder", typeof(ForwardingAppender).FullName);
            holder.appenderRefs.Add("");
            asset.appenders.Add(holder);
            asset.loggers.Add(Logger("l", ""));
            asset.root.level = LevelValues.Warn;
            asset.root.appenderRefs.AddRange(new[] { "", "holder" });
            ICollection messages = asset.Configure(hierarchy);
            string[] notFound = Texts(messages, LoggingTexts.InternalErrorPrefix).Where(e => e.StartsWith(string.Format(ConfigurationTexts.AppenderNotFound, "", "").Split('[')[0] + "[]")).ToArray();
            IAppender[] rootAppenders = hierarchy.Root.Appenders;
            ForwardingAppender builtHolder = (ForwardingAppender)rootAppenders.Last();
            if (recordWithEmptyName)
            {
                IAppender unnamed = hierarchy.GetLogger("l").Appenders.Single();
                Assert.IsInstanceOf<CountingAppender>(unnamed);
                Assert.AreEqual(new[] { unnamed, builtHolder }, rootAppenders, "one instance for the pass");
                Assert.AreSame(unnamed, builtHolder.Appenders.Single());
                Assert.AreEqual(0, notFound.Length, string.Join("\n", notFound));
            }
            else
            {
                Assert.AreEqual(0, hierarchy.GetLogger("l").Appenders.Length);
                Assert.AreEqual(1, rootAppenders.Length);
                Assert.AreEqual(0, builtHolder.Appenders.Length);
                // Each reference is reported by the lookup, and one a logger holds by the logger too.
                Assert.AreEqual(5, notFound.Length, string.Join("\n", notFound));
            }
        }

        // A null reference (a list filled by code, not by the serializer) names no record, not
        // even one whose name is empty.
        [Test]
        public void ANullReferenceIsReportedAsNotFound()
        {
            DerudEditorConfigurator asset = Asset();
            asset.appenders.Add(Appender(""));
            asset.loggers.Add(Logger("l", new string[] { null }));
            ICollection messages = asset.Configure(hierarchy);
            Assert.AreEqual(0, hierarchy.GetLogger("l").Appenders.Length);
            Assert.AreEqual(0, CountingAppender.Made);
            CollectionAssert.Contains(Texts(messages, LoggingTexts.InternalErrorPrefix), string.Format(ConfigurationTexts.AppenderNotFound, "", "l"));
            Assert.IsTrue(hierarchy.Configured);
        }

        // A record with an empty name configures the logger of that name; a null name (a record
        // filled by code) names no logger and is reported, and the pass goes on.
        [Test]
        public void AnEmptyLoggerNameIsConfiguredAndANullOneReported()
        {
            DerudEditorConfigurator asset = Asset();
            asset.loggers.Add(new LoggerConfig { name = "", level = LevelValues.Error, additivity = TriStateBool.False });
            asset.loggers.Add(new LoggerConfig { name = null, level = LevelValues.Fatal });
            asset.loggers.Add(new LoggerConfig { name = "after", level = LevelValues.Warn });
            ICollection messages = asset.Configure(hierarchy);
            Logger unnamed = hierarchy.GetLogger("");
            Assert.AreEqual(Level.Error, unnamed.Level);
            Assert.IsFalse(unnamed.Additivity);
            Assert.AreNotSame(hierarchy.Root, unnamed);
            Assert.AreEqual(Level.Warn, hierarchy.GetLogger("after").Level);
            CollectionAssert.Contains(Texts(messages, LoggingTexts.InternalPrefix), string.Format(ConfigurationTexts.ConfiguringLogger, ""));
            Assert.AreEqual(new[] { ConfigurationTexts.MissingLoggerName }, Texts(messages, LoggingTexts.InternalErrorPrefix));
            Assert.IsTrue(hierarchy.Configured);
        }

        [TestCase(ConfigUpdateMode.Overwrite, true)]
        [TestCase(ConfigUpdateMode.Merge, false)]
        [TestCase(ConfigUpdateMode.Undefined, false)]
        public void OnlyOverwriteResetsFirst(ConfigUpdateMode mode, bool reset)
        {
            hierarchy.GetLogger("other").Level = Level.Fatal;
            DerudEditorConfigurator asset = Asset();
            asset.updateMode = mode;
            asset.Configure(hierarchy);
            Assert.AreEqual(reset, hierarchy.GetLogger("other").Level == null);
        }

        [Test]
        public void UnknownLayoutsAndFiltersAreLeftOutAndTheAppenderStillBuilt()
        {
            DerudEditorConfigurator asset = Asset();
            AppenderConfig record = Appender("a", typeof(TextWriterTargetAppender).FullName);
            record.layout = new LayoutConfig { type = "No.Such.Layout" };
            record.filters.Add(new FilterConfig { type = "No.Such.Filter" });
            record.filters.Add(new FilterConfig { type = typeof(PatternLayout).FullName });
            record.filters.Add(new FilterConfig { type = typeof(LevelMatchFilter).FullName, @params = { new Param("AcceptOnMatch", "", "maybe") } });
            record.filters.Add(new FilterConfig { type = typeof(LevelMatchFilter).FullName, @params = { new Param("LevelToMatch", "", "WARN") } });
            asset.appenders.Add(record);
            asset.root.appenderRefs.Add("a");
            ICollection messages = asset.Configure(hierarchy);
            AppenderSkeleton built = (AppenderSkeleton)hierarchy.Root.Appenders.Single();
            Assert.IsNull(built.Layout);
            Assert.IsInstanceOf<LevelMatchFilter>(built.FilterHead);
            Assert.AreEqual(Level.Warn, ((LevelMatchFilter)built.FilterHead).LevelToMatch);
            Assert.IsNull(built.FilterHead.Next);
            string[] errors = Texts(messages, LoggingTexts.InternalErrorPrefix);
            CollectionAssert.Contains(errors, string.Format(ConfigurationTexts.PartFailed, "No.Such.Layout"));
            CollectionAssert.Contains(errors, string.Format(ConfigurationTexts.PartFailed, "No.Such.Filter"));
            CollectionAssert.Contains(errors, string.Format(ConfigurationTexts.PartFailed, typeof(PatternLayout).FullName), "a layout is no filter");
            CollectionAssert.Contains(errors, string.Format(ConfigurationTexts.PartFailed, typeof(LevelMatchFilter).FullName), "a value the conversion refuses leaves only the filter out");
        }

        [Test]
        public void AReferenceCycleIsReportedAndLeftOut()
        {
            DerudEditorConfigurator asset = Asset();
            AppenderConfig a = Appender("A", typeof(ForwardingAppender).FullName);
            a.appenderRefs.Add("B");
            AppenderConfig b = Appender("B", typeof(ForwardingAppender).FullName);
            b.appenderRefs.Add("A");
            b.appenderRefs.Add("leaf");
            asset.appenders.AddRange(new[] { a, b, Appender("leaf") });
            asset.root.appenderRefs.Add("A");
            ICollection messages = asset.Configure(hierarchy);
            ForwardingAppender builtA = (ForwardingAppender)hierarchy.Root.Appenders.Single();
            ForwardingAppender builtB = (ForwardingAppender)builtA.Appenders.Single();
            Assert.AreEqual(new[] { "leaf" }, builtB.Appenders.Select(x => x.Name).ToArray());
            Assert.IsTrue(Texts(messages, LoggingTexts.InternalErrorPrefix).Any(e => e.StartsWith(string.Format(ConfigurationTexts.AppenderCycle, "A", "").Split('[')[0] + "[A]")));
        }

        // A holding appender names each reference before it is looked up (so the referenced
        // appender's own construction follows), attaches what is found, and leaves a reference the
        // lookup cannot resolve to the lookup's one report.
        [Test]
        public void AHoldingAppenderNamesEachReferenceThenResolvesIt()
        {
            DerudEditorConfigurator asset = Asset();
            AppenderConfig holder = Appender("holder", typeof(ForwardingAppender).FullName);
            holder.appenderRefs.AddRange(new[] { "leaf", "missing" });
            asset.appenders.AddRange(new[] { holder, Appender("leaf") });
            asset.root.appenderRefs.Add("holder");
            ICollection messages = asset.Configure(hierarchy);
            ForwardingAppender built = (ForwardingAppender)hierarchy.Root.Appenders.Single();
            Assert.AreEqual(new[] { "leaf" }, built.Appenders.Select(x => x.Name).ToArray());
            List<string> debug = Texts(messages, LoggingTexts.InternalPrefix).ToList();
            int namingLeaf = debug.IndexOf(string.Format(ConfigurationTexts.AttachingAppender, "leaf", "holder"));
            int creatingLeaf = debug.IndexOf(string.Format(ConfigurationTexts.CreatingAppender, "leaf", typeof(CountingAppender).FullName));
            Assert.That(namingLeaf, Is.GreaterThanOrEqualTo(0), string.Join("\n", debug.ToArray()));
            Assert.That(namingLeaf, Is.LessThan(creatingLeaf), "named before it is resolved");
            CollectionAssert.Contains(debug, string.Format(ConfigurationTexts.AttachingAppender, "missing", "holder"));
            string[] errors = Texts(messages, LoggingTexts.InternalErrorPrefix);
            Assert.AreEqual(1, errors.Count(e => e.Contains("[missing]")), string.Join("\n", errors));
            Assert.AreEqual(1, errors.Length, string.Join("\n", errors));
        }

        [Test]
        public void AnAppenderThatCannotHoldOthersReportsEachReference()
        {
            DerudEditorConfigurator asset = Asset();
            AppenderConfig holder = Appender("plain");
            holder.appenderRefs.Add("x");
            holder.appenderRefs.Add("y");
            asset.appenders.Add(holder);
            asset.root.appenderRefs.Add("plain");
            ICollection messages = asset.Configure(hierarchy);
            Assert.AreEqual(2, Texts(messages, LoggingTexts.InternalErrorPrefix).Count(e => e.Contains("cannot hold appenders")));
        }

        [TestCase("No.Such.Appender")]
        [TestCase("LoggingFramework.PatternLayout")]
        public void AnAppenderTypeThatCannotBeMadeRaisesFromInitNamingIt(string type)
        {
            DerudEditorConfigurator asset = Asset();
            asset.appenders.Add(Appender("broken", type));
            asset.loggers.Add(Logger("first"));
            asset.loggers.Add(Logger("second", "broken"));
            hierarchy.GetLogger("first").AddAppender(new MemoryAppender());
            LogException e = Assert.Throws<LogException>(() => asset.Configure(hierarchy));
            StringAssert.Contains("broken", e.Message);
            StringAssert.Contains(type, e.Message);
            Assert.IsFalse(hierarchy.Configured);
            Assert.AreEqual(0, hierarchy.GetLogger("first").Appenders.Length, "what came before stays applied");
            Assert.IsTrue(System.Threading.Monitor.TryEnter(hierarchy.GetLogger("second")), "the logger's lock was released");
            System.Threading.Monitor.Exit(hierarchy.GetLogger("second"));
        }

        [Test]
        public void AnUnknownLevelIsReportedAndSkipped()
        {
            DerudEditorConfigurator asset = Asset();
            AppenderConfig record = Appender("a");
            record.@params.Add(new Param("Label", "", "kept"));
            asset.appenders.Add(record);
            asset.loggers.Add(new LoggerConfig { name = "levels", level = (LevelValues)12345, appenderRefs = { "a" } });
            asset.threshold = LevelValues.Error;
            ICollection messages = asset.Configure(hierarchy);
            CountingAppender built = (CountingAppender)hierarchy.GetLogger("levels").Appenders.Single();
            Assert.AreEqual("kept", built.Label);
            Assert.IsNull(hierarchy.GetLogger("levels").Level);
            Assert.AreEqual(Level.Error, hierarchy.Threshold);
            Assert.AreEqual(1, Texts(messages, LoggingTexts.InternalErrorPrefix).Length, string.Join("\n", Texts(messages, LoggingTexts.InternalErrorPrefix)));
        }

        // A level value outside the levels is reported, naming the value and what it was for,
        // and leaves that level as it was; the rest of the pass still applies and the repository
        // is marked configured.
        [TestCase("root", "logger [{1}]")]
        [TestCase("logger", "logger [l]")]
        [TestCase("threshold", "the threshold of repository [{0}]")]
        public void AnUnknownLevelValueIsReportedWhereverItStands(string where, string owner)
        {
            hierarchy.Threshold = Level.Warn;
            hierarchy.Root.Level = Level.Warn;
            hierarchy.GetLogger("l").Level = Level.Warn;
            DerudEditorConfigurator asset = Asset();
            asset.root.level = LevelValues.Error;
            asset.loggers.Add(new LoggerConfig { name = "l", level = LevelValues.Error });
            asset.loggers.Add(new LoggerConfig { name = "after", level = LevelValues.Fatal });
            asset.threshold = LevelValues.Error;
            const LevelValues unknown = (LevelValues)50000;
            switch (where)
            {
                case "root": asset.root.level = unknown; break;
                case "logger": asset.loggers[0].level = unknown; break;
                default: asset.threshold = unknown; break;
            }
            ICollection messages = asset.Configure(hierarchy);
            string expected = string.Format(ConfigurationTexts.UnknownLevelValue, "50000", string.Format(owner, hierarchy.Name, LoggingTexts.RootLoggerName));
            Assert.AreEqual(new[] { expected }, Texts(messages, LoggingTexts.InternalErrorPrefix));
            Assert.AreEqual(where == "root" ? Level.Warn : Level.Error, hierarchy.Root.Level);
            Assert.AreEqual(where == "logger" ? Level.Warn : Level.Error, hierarchy.GetLogger("l").Level);
            Assert.AreEqual(where == "threshold" ? Level.Warn : Level.Error, hierarchy.Threshold);
            Assert.AreEqual(Level.Fatal, hierarchy.GetLogger("after").Level);
            Assert.IsTrue(hierarchy.Configured);
        }

        // A parameter whose text the conversion refuses ends the pass wherever it stands, as an
        // appender type that cannot be made does: the error names the parameter and its text and
        // reaches the caller, what came before stays applied, what comes after (the threshold, last
        // of all) is not, and the repository is not marked configured. The root gives up its
        // appenders before its params and an appender is attached only once built, so in those
        // two cases the root is left with none.
        [TestCase("root", "Additivity", "maybe", 0)]
        [TestCase("logger", "Additivity", "perhaps", 1)]
        [TestCase("appender", "Number", "not a number", 0)]
        [TestCase("repository", "Configured", "sometimes", 1)]
        public void AParamThatCannotBeConvertedEndsThePass(string where, string name, string value, int rootAppenders)
        {
            hierarchy.Root.AddAppender(new MemoryAppender());
            DerudEditorConfigurator asset = Asset();
            AppenderConfig record = Appender("a");
            asset.appenders.Add(record);
            asset.root.appenderRefs.Add("a");
            LoggerConfig logger = Logger("l");
            asset.loggers.Add(logger);
            asset.threshold = LevelValues.Error;
            Param bad = new Param(name, "", value);
            switch (where)
            {
                case "root": asset.root.@params.Add(bad); break;
                case "logger": logger.@params.Add(bad); break;
                case "appender": record.@params.Add(bad); break;
                default: asset.repositoryParams.Add(bad); break;
            }
            LogException e = Assert.Throws<LogException>(() => asset.Configure(hierarchy));
            StringAssert.Contains("[" + name + "]", e.Message);
            StringAssert.Contains("[" + value + "]", e.Message);
            Assert.IsNotNull(e.InnerException, "the conversion's own failure");
            Assert.IsFalse(hierarchy.Configured);
            Assert.AreEqual(Level.All, hierarchy.Threshold);
            Assert.AreEqual(rootAppenders, hierarchy.Root.Appenders.Count(x => x is CountingAppender));
            Assert.AreEqual(rootAppenders, hierarchy.Root.Appenders.Length);
        }

        [Test]
        public void RenderersAreRegisteredAndBadOnesReported()
        {
            DerudEditorConfigurator asset = Asset();
            asset.renderers.Add(new RendererConfig { renderedType = typeof(Version).FullName, renderingType = typeof(LogMessageWithContextRenderer).FullName });
            asset.renderers.Add(new RendererConfig { renderedType = typeof(Version).FullName, renderingType = "No.Such.Renderer" });
            asset.renderers.Add(new RendererConfig { renderedType = "No.Such.Type", renderingType = typeof(LogMessageWithContextRenderer).FullName });
            asset.renderers.Add(new RendererConfig { renderedType = typeof(LogMessageWithContext).FullName, renderingType = typeof(DefaultRendererStandIn).FullName });
            ICollection messages = asset.Configure(hierarchy);
            Assert.IsInstanceOf<LogMessageWithContextRenderer>(hierarchy.RendererMap.Get(typeof(Version)));
            Assert.IsInstanceOf<LogMessageWithContextRenderer>(hierarchy.RendererMap.Get(typeof(LogMessageWithContext)), "registered after the configured ones");
            string[] errors = Texts(messages, LoggingTexts.InternalErrorPrefix);
            CollectionAssert.Contains(errors, string.Format(ConfigurationTexts.RendererNotCreated, "No.Such.Renderer"));
            CollectionAssert.Contains(errors, string.Format(ConfigurationTexts.RenderedTypeFailed, "No.Such.Type"));
        }

        public class DefaultRendererStandIn : IObjectRenderer
        {
            public void RenderObject(RendererMap rendererMap, object obj, System.IO.TextWriter writer) { }
        }

        [Test]
        public void EveryKindOfRecordAppliesAsWritten()
        {
            AppenderConfig record = Appender("copied");
            record.layout = new LayoutConfig { type = typeof(PatternLayout).FullName, @params = { new Param("ConversionPattern", "", "%message") } };
            record.@params.Add(new Param("Label", "", ""));
            DerudEditorConfigurator asset = Asset();
            asset.appenders.Add(record);
            asset.loggers.Add(new LoggerConfig { name = "copied.logger", additivity = TriStateBool.False, level = LevelValues.Info, appenderRefs = { "copied" } });
            asset.root.level = LevelValues.Error;
            asset.threshold = LevelValues.Warn;
            asset.updateMode = ConfigUpdateMode.Merge;
            asset.Configure(hierarchy);
            Logger logger = hierarchy.GetLogger("copied.logger");
            Assert.AreEqual(Level.Info, logger.Level);
            Assert.IsFalse(logger.Additivity);
            CountingAppender built = (CountingAppender)logger.Appenders.Single();
            Assert.AreEqual("", built.Label, "an empty value is a value");
            Assert.AreEqual("%message", ((PatternLayout)built.Layout).ConversionPattern);
            Assert.AreEqual(Level.Error, hierarchy.Root.Level);
            Assert.AreEqual(Level.Warn, hierarchy.Threshold);
        }
    }

    [TestFixture]
    public class EngineForwardingTests
    {
        MemoryAppender memory;
        Logger engineLogger;

        [SetUp]
        public void Listen()
        {
            DerudEditorConfigurator.StartListeningToDerudNativeMessages();
            engineLogger = LogManager.GetLogger(typeof(DerudEditorConfigurator).Assembly, ConfigurationTexts.EngineMessagesLoggerName).Logger;
            memory = new MemoryAppender();
            engineLogger.AddAppender(memory);
            engineLogger.Additivity = false;
            LogManager.GetRepository(typeof(DerudEditorConfigurator).Assembly).Configured = true;
        }

        [TearDown]
        public void Stop()
        {
            engineLogger.RemoveAppender(memory);
            engineLogger.Additivity = true;
        }

        [TestCase(VuzerAroved.LogType.Error, 70000)]
        [TestCase(VuzerAroved.LogType.Exception, 70000)]
        [TestCase(VuzerAroved.LogType.Assert, 110000)]
        [TestCase(VuzerAroved.LogType.Warning, 60000)]
        [TestCase(VuzerAroved.LogType.Log, 30000)]
        [TestCase((VuzerAroved.LogType)9, 30000)]
        public void EngineMessageTypesMapToLevels(VuzerAroved.LogType type, int level)
        {
            DerudEditorConfigurator.OnVuzerArovedDebugLog("engine", "at Somewhere", type);
            LoggingEvent e = memory.GetEvents().Single();
            Assert.AreEqual(level, e.Level.Value);
            Assert.AreEqual("engine", e.RenderedMessage);
        }

        [Test]
        public void TheEngineAppendersOwnMessagesAreDroppedByStackTraceOrByItsMark()
        {
            DerudEditorConfigurator.OnVuzerArovedDebugLog("echo", "at " + typeof(DerudDebugAppender).FullName + ".Append ()", VuzerAroved.LogType.Log);
            Assert.AreEqual(0, memory.GetEvents().Length);
            DerudDebugAppender appender = new DerudDebugAppender { Layout = new PatternLayout("%message") };
            Engine.BeginLogCapture();
            try
            {
                appender.DoAppend(new LoggingEvent(typeof(EngineForwardingTests), null, "x", Level.Info, "through the appender", null));
            }
            finally
            {
                Engine.EndLogCapture();
            }
            Assert.AreEqual(0, memory.GetEvents().Count(e => e.RenderedMessage.Contains("through the appender")));
        }

        [Test]
        public void EveryLoadListensOnceForTheWholeProcess()
        {
            DerudEditorConfigurator asset = VuzerAroved.ScriptableObject.CreateInstance<DerudEditorConfigurator>();
            try
            {
                asset.OnAfterDeserialize();
                asset.OnAfterDeserialize();
                Assert.AreEqual(1, DerudEditorConfigurator.EngineListenerCount);
                Engine.BeginLogCapture();
                try
                {
                    VuzerAroved.Debug.LogWarning("engine warning once");
                }
                finally
                {
                    Engine.EndLogCapture();
                }
                LoggingEvent[] events = memory.GetEvents().Where(e => e.RenderedMessage == "engine warning once").ToArray();
                Assert.AreEqual(1, events.Length);
                Assert.AreEqual(Level.Warn, events[0].Level);
            }
            finally
            {
                Engine.DestroyImmediate(asset.GetInstanceID());
            }
        }
    }
}
