using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineCheatManagerTests
{
    // Members outside the registry's search (no attributes), run the way a console line runs them.
    public static class Targets
    {
        public static readonly List<object> Got = new List<object>();
        static void Short(short value) { Got.Add(value); }
        static void Unsigned(uint value) { Got.Add(value); }
        static void Long(long value) { Got.Add(value); }
        static void Real(float value) { Got.Add(value); }
        static void Two(short first, string second) { Got.Add(first); Got.Add(second); }
        public static ushort Small { get; set; }
    }

    [TestFixture]
    public class CheatArgumentTests
    {
        static MethodCheat Cheat(string name, params object[] values)
        {
            MethodInfo method = typeof(Targets).GetMethod(name, BindingFlags.Static | BindingFlags.NonPublic);
            MethodCheat cheat = new MethodCheat(new CheatAttribute("T", name + "Title", false), method, null);
            cheat.arguments = values;
            return cheat;
        }

        static string[] Warnings(Action body)
        {
            Engine.BeginLogCapture();
            try { body(); }
            finally { Engine.EndLogCapture(); }
            return Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)LogType.Warning)
                             .Select(Engine.LogEntryMessage).ToArray();
        }

        [SetUp]
        public void Clear() { Targets.Got.Clear(); }

        // What the displays produce, and what the parameter receives.
        public static readonly object[][] Converted =
        {
            new object[] { "Short", 12, (short)12 },
            new object[] { "Unsigned", true, 1u },
            new object[] { "Unsigned", 7, 7u },
            new object[] { "Long", 5, 5L },
            new object[] { "Real", 2, 2f },
        };

        [TestCaseSource("Converted")]
        public void ValuesAreConvertedToTheParameterType(string method, object given, object received)
        {
            Assert.IsTrue(AbstractCheatManager.Run(Cheat(method, given)));
            Assert.AreEqual(new[] { received }, Targets.Got.ToArray());
            Assert.AreEqual(received.GetType(), Targets.Got[0].GetType());
        }

        [TestCase("Short", 40000)]
        [TestCase("Unsigned", -1)]
        public void AValueTheTypeCannotHoldIsWarnedAndNotRun(string method, int given)
        {
            bool ran = true;
            string[] warnings = Warnings(() => ran = AbstractCheatManager.Run(Cheat(method, given)));
            Assert.IsFalse(ran);
            Assert.AreEqual(0, Targets.Got.Count);
            Assert.AreEqual(1, warnings.Count(w => w.Contains(method + "Title")), string.Join("\n", warnings));
        }

        [Test]
        public void APropertySetterAndSeveralParametersConvertEachValue()
        {
            PropertyInfo small = typeof(Targets).GetProperty("Small");
            MethodCheat property = new MethodCheat(new CheatAttribute("T", "Small", false), small, null);
            property.arguments[0] = 300;
            Assert.IsTrue(AbstractCheatManager.Run(property));
            Assert.AreEqual((ushort)300, Targets.Small);
            Assert.IsTrue(AbstractCheatManager.Run(Cheat("Two", 3, "x")));
            Assert.AreEqual(new object[] { (short)3, "x" }, Targets.Got.ToArray());
        }
    }
}
