using System;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Reflection;
using System.Threading;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineCheatManagerTests
{
    // Members the display shows, outside the registry's search.
    public static class Shown
    {
        public static int Runs;
        static void Act(int count, bool flag, string text) { Runs++; }
        static void Key() { }
        public static int Level { get; set; }
        public static bool Flag { get; set; }
        public static string Name { get; set; }
    }

    [TestFixture]
    public class DisplayOnGuiTests
    {
        GameObject holder;
        DisplayOnGui display;
        CultureInfo savedCulture;

        static MethodCheat Method(CheatAttribute attribute, string name)
        {
            return new MethodCheat(attribute, typeof(Shown).GetMethod(name, BindingFlags.Static | BindingFlags.NonPublic), null);
        }

        static MethodCheat Property(string category, string name)
        {
            return new MethodCheat(new CheatAttribute(category, name, false), typeof(Shown).GetProperty(name), null);
        }

        [SetUp]
        public void Open()
        {
            savedCulture = Thread.CurrentThread.CurrentCulture;
            Engine.EnsureScreen();
            Engine.SetScreenSize(800, 600);
            Engine.SetScreenDpi(96f);
            Engine.PrepareGUIPasses();
            DisplayOnGui.ResetStyles();
            holder = Engine.CreateGameObject("console");
            display = (DisplayOnGui)Engine.AddScriptComponent(holder, typeof(DisplayOnGui));
        }

        [TearDown]
        public void Close()
        {
            Thread.CurrentThread.CurrentCulture = savedCulture;
            DisplayOnGui.ResetStyles();
            Engine.DestroyImmediate(holder.GetInstanceID());
        }

        void Draw()
        {
            MethodInfo onGUI = typeof(DisplayOnGui).GetMethod("OnGUI", BindingFlags.Instance | BindingFlags.NonPublic);
            Action gui = () => onGUI.Invoke(display, null);
            Engine.RunGUIPass(holder.GetInstanceID(), EventType.Layout, Vector2.zero, gui);
            Engine.RunGUIPass(holder.GetInstanceID(), EventType.Repaint, Vector2.zero, gui);
        }

        [Test]
        public void CategoriesAreSortedEachCheatOnceMethodsBeforeProperties()
        {
            List<MethodCheat> cheats = new List<MethodCheat>
            {
                Property("B", "Level"), Method(new CheatAttribute("B", "Act", false), "Act"),
                Property("A", "Flag"), Method(new CheatKeyCodeAttribute("B", "Key", KeyCode.K), "Key"),
            };
            display.SetContent(cheats);
            CollectionAssert.AreEqual(new[] { "A", "B" }, display.SectionNames);
            List<MethodCheat> b = display.Sections["B"];
            Assert.AreEqual(3, b.Count);
            CollectionAssert.AreEquivalent(cheats.Where(c => c.attribute.Category == "B"), b);
            Assert.IsTrue(b.Take(2).All(c => !c.IsPropertyCheat) && b[2].IsPropertyCheat, "methods first");
        }

        [Test]
        public void NothingIsDrawnWhileHiddenAndPropertyControlsStartAtTheTypesDefault()
        {
            Shown.Level = 42;
            Shown.Flag = true;
            Shown.Name = "current";
            MethodCheat level = Property("P", "Level"), flag = Property("P", "Flag"), name = Property("P", "Name");
            MethodCheat act = Method(new CheatAttribute("P", "Act", false), "Act");
            MethodCheat key = Method(new CheatKeyCodeAttribute("P", "Key", false), "Key");
            display.SetContent(new List<MethodCheat> { level, flag, name, act, key });
            Draw();
            Assert.IsNull(level.arguments[0], "hidden: nothing drawn");
            Assert.IsNull(DisplayOnGui.LabelStyle);
            display.ShowContent();
            Draw();
            Assert.AreEqual(0, level.arguments[0]);
            Assert.AreEqual(false, flag.arguments[0]);
            Assert.AreEqual("", name.arguments[0]);
            CollectionAssert.AreEqual(new object[] { 0, false, "" }, act.arguments, "empty bool reads false");
            Assert.AreEqual(0, key.arguments.Length, "a shortcut line has no arguments, bound or not");
            Assert.AreEqual(0, Shown.Runs);
        }

        [Test]
        public void ASliderCheatStartsAtItsDefaultCutToAWholeNumber()
        {
            MethodCheat level = new MethodCheat(new CheatSliderAttribute("S", "Level", 10f, 20f, 15.7f), typeof(Shown).GetProperty("Level"), null);
            display.SetContent(new List<MethodCheat> { level });
            display.ShowContent();
            Draw();
            Assert.AreEqual(15, level.arguments[0]);
        }

        [TestCase("", "12", 7, 12)]
        [TestCase("", "x", 7, 7)]
        [TestCase("", "1.5", 0, 0)]
        [TestCase("", "99999999999", 3, 3)]
        [TestCase("de-DE", "-4", 0, -4)]
        public void IntegerTextsParseOrKeepThePreviousValue(string culture, string text, int previous, int expected)
        {
            Thread.CurrentThread.CurrentCulture = culture == "" ? CultureInfo.InvariantCulture : new CultureInfo(culture);
            Assert.AreEqual(expected, DisplayOnGui.ParseInt(text, previous));
        }

        [TestCase("", "2.25", 2.25f)]
        [TestCase("de-DE", "1,5", 1.5f)]
        [TestCase("", "nope", 9f)]
        public void FloatTextsFollowTheCurrentCulture(string culture, string text, float expected)
        {
            Thread.CurrentThread.CurrentCulture = culture == "" ? CultureInfo.InvariantCulture : new CultureInfo(culture);
            Assert.AreEqual(expected, DisplayOnGui.ParseFloat(text, 9f));
        }

        [TestCase(96f, 12)]
        [TestCase(326f, 40)]
        public void FontSizesArePhysical(float dpi, int size)
        {
            Assert.AreEqual(size, DisplayOnGui.FontSize(dpi));
            Engine.SetScreenDpi(dpi);
            display.SetContent(new List<MethodCheat>());
            display.ShowContent();
            Draw();
            Assert.AreEqual(size, DisplayOnGui.LabelStyle.fontSize);
        }

        [Test]
        public void AShortcutLineNamesBothModifiersAndTheKey()
        {
            StringAssert.AreEqualIgnoringCase("LeftShift + A + K", DisplayOnGui.ShortcutText(new CheatKeyCodeAttribute("K", "k", KeyCode.K)));
        }
    }
}
