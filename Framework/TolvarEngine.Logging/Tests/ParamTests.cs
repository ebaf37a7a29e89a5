using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using LoggingFramework;
using NUnit.Framework;
using TolvarEngine;

namespace TolvarEngineLoggingTests
{
    public abstract class AbstractPart { }

    public class ActivatedPart : AbstractPart, IOptionHandler
    {
        public bool Activated;
        public void ActivateOptions() { Activated = true; }
    }

    public class Target
    {
        public int Count { get; set; }
        public bool Flag { get; set; }
        public FilterDecision Mode { get; set; }
        public string Text { get; set; }
        public Level Threshold { get; set; }
        public object Anything { get; set; }
        public AbstractPart Part { get; set; }
        public string ReadOnly { get { return "fixed"; } }
        public readonly List<string> Added = new List<string>();
        public void AddReadOnly(string value) { Added.Add(value); }
        public void Item(string a, string b) { Added.Add("two"); }
        public void AddItem(string value) { Added.Add(value); }
    }

    [TestFixture]
    public class ParamTests
    {
        Hierarchy hierarchy;
        ArrayList messages;
        LogLog.LogReceivedAdapter collector;

        [SetUp]
        public void Collect()
        {
            LogLog.EmitToStandardError = false;
            hierarchy = new Hierarchy("params");
            messages = new ArrayList();
            collector = new LogLog.LogReceivedAdapter(messages);
        }

        [TearDown]
        public void Stop()
        {
            collector.Dispose();
            LogLog.EmitToStandardError = true;
        }

        string[] Errors() { return messages.Cast<LogLog>().Where(m => m.Prefix == LoggingTexts.InternalErrorPrefix).Select(m => m.Message).ToArray(); }
        string[] Warnings() { return messages.Cast<LogLog>().Where(m => m.Prefix == LoggingTexts.InternalWarnPrefix).Select(m => m.Message).ToArray(); }

        Target Set(string name, string type, string value)
        {
            Target target = new Target();
            new Param(name, type, value).SetOnTarget(target, hierarchy);
            return target;
        }

        [Test]
        public void APropertyIsFoundIgnoringCase() { Assert.AreEqual(7, Set("cOuNt", "", "7").Count); }

        [Test]
        public void AReadOnlyPropertyFallsBackToItsAdderAndTwoParameterMethodsAreIgnored()
        {
            Assert.AreEqual(new[] { "x" }, Set("ReadOnly", "", "x").Added.ToArray());
            Assert.AreEqual(new[] { "y" }, Set("Item", "", "y").Added.ToArray());
        }

        [Test]
        public void EmptyAndAbsentValues()
        {
            Assert.AreEqual("", Set("Text", "", "").Text, "an empty value is converted");
            Assert.AreEqual("", Set("Text", "", null).Text, "an absent value for text is the empty text");
            Assert.AreEqual(0, Errors().Length);
        }

        [Test]
        public void AnUnknownLevelIsAnErrorThenAWarningAndSetsNothing()
        {
            Target target = Set("Threshold", "", "LOUD");
            Assert.IsNull(target.Threshold);
            Assert.AreEqual(new[] { string.Format(ConfigurationTexts.UnknownLevel, "LOUD") }, Errors());
            Assert.AreEqual(1, Warnings().Length);
            Assert.AreEqual(Level.Warn, Set("Threshold", "", "warn").Threshold);
        }

        [Test]
        public void ASubtypeThatDoesNotFitIsReportedAndTheValueStillSetAsThePropertysType()
        {
            Target target = Set("Count", typeof(Target).FullName, "12");
            Assert.AreEqual(12, target.Count);
            Assert.AreEqual(1, Errors().Length);
        }

        [Test]
        public void AnAbsentValueWithATypeCreatesActivatesAndAssigns()
        {
            Target target = Set("Part", typeof(ActivatedPart).FullName, null);
            Assert.IsTrue(((ActivatedPart)target.Part).Activated);
            target = Set("Part", "", null);
            Assert.IsNull(target.Part);
            CollectionAssert.Contains(Errors(), string.Format(ConfigurationTexts.NoTypeToCreate, typeof(AbstractPart).FullName));
        }

        [Test]
        public void AnUnknownNameIsReportedAndSkipped()
        {
            Set("Nothing", "", "1");
            Assert.AreEqual(1, Errors().Length);
        }

        // A text the conversion refuses raises on, naming the parameter, its text and the type,
        // and sets nothing.
        [TestCase("Count", "", "lots", typeof(int))]
        [TestCase("Flag", "", "maybe", typeof(bool))]
        [TestCase("Mode", "", "Sideways", typeof(FilterDecision))]
        [TestCase("Anything", "System.Int32", "many", typeof(int))]
        public void AValueTheConversionRefusesRaisesNamingIt(string name, string type, string value, Type convertTo)
        {
            Target target = new Target();
            LogException e = Assert.Throws<LogException>(() => new Param(name, type, value).SetOnTarget(target, hierarchy));
            StringAssert.Contains("[" + name + "]", e.Message);
            StringAssert.Contains("[" + value + "]", e.Message);
            StringAssert.Contains("[" + convertTo.FullName + "]", e.Message);
            Assert.IsNotNull(e.InnerException);
            Assert.AreEqual(0, target.Count);
            Assert.IsFalse(target.Flag);
            Assert.AreEqual(FilterDecision.Neutral, target.Mode);
            Assert.IsNull(target.Anything);
        }

        [TestCase(typeof(Target), true)]
        [TestCase(typeof(AbstractPart), false)]
        [TestCase(typeof(IAppender), false)]
        [TestCase(typeof(int), false)]
        [TestCase(typeof(LoggingEvent), false)]
        public void ConstructibleTypes(Type type, bool constructible)
        {
            Assert.AreEqual(constructible, Param.IsTypeConstructible(type));
        }

        public class ReadOnlyLayoutAppender : MemoryAppender
        {
            public new ILayout Layout { get { return null; } }
        }

        public class WrongLayoutTypeAppender : MemoryAppender
        {
            public new string Layout { get; set; }
        }

        [TestCase(typeof(ReadOnlyLayoutAppender))]
        [TestCase(typeof(WrongLayoutTypeAppender))]
        public void AnAppenderThatCannotTakeALayoutGetsNoneAndAnError(Type appenderType)
        {
            IAppender appender = (IAppender)Activator.CreateInstance(appenderType);
            AppenderConfig.SetLayoutOnAppenderInstance(appender, new SimpleLayout());
            Assert.IsNull(((AppenderSkeleton)appender).Layout);
            Assert.AreEqual(1, Errors().Length);
        }

        [Test]
        public void FiltersGoThroughTheAppendersAdder()
        {
            MemoryAppender appender = new MemoryAppender();
            DenyAllFilter filter = new DenyAllFilter();
            AppenderConfig.AddFilterToAppenderInstance(appender, filter);
            Assert.AreSame(filter, appender.FilterHead);
            Assert.IsFalse(new Param().HasAttributesOrElements());
            Assert.IsFalse(new Param().IsDefined);
        }
    }
}
