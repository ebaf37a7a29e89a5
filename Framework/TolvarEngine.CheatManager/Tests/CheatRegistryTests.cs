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
    // The test cheats, in declaration order (the discovery's order).
    public static class Cheats
    {
        public static int Fired;
        public static bool FlagAllowed = true;
        public static bool FireAllowed = true;
        public static List<string> Ran = new List<string>();

        [Cheat("A", "IntString", false)]
        static void IntString(int number, string text) { Ran.Add(number + text); }

        [Cheat("A", "Double", false)]
        static void TakesDouble(double value) { }

        [Cheat("A", "PrivateSetter", false)]
        public static int PrivateSetter { get; private set; }

        [Cheat("A", "Big", false)]
        public static long Big { get; set; }

        [Cheat("A", "Real", false)]
        public static double Real { get; set; }

        [Cheat("A", "Flag", false)]
        static void Flag() { }

        [Cheat("A", "Flag", true)]
        public static bool FlagValid { get { return FlagAllowed; } }

        [Cheat("A", "Orphan", true)]
        static bool Orphan() { return false; }

        [Cheat("A", "BadValidation", true)]
        static int BadValidation() { return 0; }

        [CheatKeyCode("K", "First", KeyCode.Q)]
        static void First() { }

        [CheatKeyCode("K", "Second", KeyCode.Q)]
        static void Second() { }

        [CheatKeyCode("K", "WithArgs", KeyCode.W)]
        static void WithArgs(int value) { }

        [CheatKeyCode("K", "Fire", KeyCode.E)]
        static void Fire() { Fired++; }

        [Cheat("K", "Fire", true)]
        static bool FireValid() { return FireAllowed; }

        [CheatSlider("S", "Slide", 1f, 5f, 2f)]
        [Cheat("S", "Twice", false)]
        static void Slide(float value) { }
    }

    public class TestCheatManager : AbstractCheatManager
    {
        public override List<Assembly> Assemblies { get { return new List<Assembly> { typeof(Cheats).Assembly }; } }
    }

    public class RecordingDisplay : RezuZarozuzer, IDisplayCheat
    {
        public List<MethodCheat> Content;
        public int Shown, Hidden;
        public void SetContent(List<MethodCheat> cheats) { Content = cheats; }
        public void HideContent() { Hidden++; }
        public void ShowContent() { Shown++; }
    }

    [TestFixture]
    public class CheatRegistryTests
    {
        GameObject managerObject;
        TestCheatManager manager;
        string[] errors;
        readonly List<GameObject> made = new List<GameObject>();

        [SetUp]
        public void Discover()
        {
            Engine.EnsureApplicationManagers();
            Cheats.FlagAllowed = true;
            Cheats.FireAllowed = true;
            Cheats.Fired = 0;
            managerObject = Engine.CreateGameObject("cheats");
            made.Add(managerObject);
            manager = (TestCheatManager)Engine.AddScriptComponent(managerObject, typeof(TestCheatManager));
            errors = Logged(() => manager.FetchCheatsProject(true));
        }

        [TearDown]
        public void Destroy()
        {
            foreach (GameObject gameObject in made)
            {
                if (gameObject != null)
                    Engine.DestroyImmediate(gameObject.GetInstanceID());
            }
            made.Clear();
            foreach (int key in new[] { 304, 97, 101, 113 })
                Engine.SetKey(key, false);
            Engine.EndInputFrame();
        }

        static string[] Logged(Action body)
        {
            Engine.BeginLogCapture();
            try { body(); }
            finally { Engine.EndLogCapture(); }
            return Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)LogType.Error).Select(Engine.LogEntryMessage).ToArray();
        }

        string[] Titles() { return manager.Methods.Select(m => m.attribute.Title).ToArray(); }

        [Test]
        public void WellFormedCheatsAreListedInDiscoveryOrderAndEachFaultDropsOneWithAnError()
        {
            Assert.AreEqual(new[] { "Big", "IntString", "Flag", "Second", "WithArgs", "Fire", "Slide", "Twice" }, Titles());
            string supported = string.Join("", AbstractCheatManager.SupportedTypes.Select(t => t.Name + CheatTexts.TypeSeparator).ToArray());
            string[] expected =
            {
                string.Format(CheatTexts.BadCheatProperty, "PrivateSetter"),
                string.Format(CheatTexts.BadValidationMethod, "BadValidation"),
                string.Format(CheatTexts.UnsupportedPropertyType, "get_Real", "Double"),
                string.Format(CheatTexts.UnsupportedParameters, "TakesDouble", supported),
                string.Format(CheatTexts.DuplicateKey, KeyCode.Q, "First"),
            };
            CollectionAssert.AreEquivalent(expected, errors);
            Assert.AreEqual(9, AbstractCheatManager.SupportedTypes.Count);
        }

        [Test]
        public void ShortcutsBindParameterlessMethodsOnlyTheLaterOfTwoKeepsTheKey()
        {
            Assert.AreEqual(new[] { KeyCode.E, KeyCode.Q }, manager.KeyCodes.Keys.ToArray(), "in key order");
            Assert.AreEqual("Second", manager.KeyCodes[KeyCode.Q].attribute.Title);
            Assert.IsTrue(manager.CheatsSearched);
        }

        [Test]
        public void AValidationLinksByCategoryAndTitleAndHidesItsCheatFromTheNextOpening()
        {
            MethodCheat flag = manager.Methods.Single(m => m.attribute.Title == "Flag");
            Assert.AreEqual("get_FlagValid", flag.validation.Name);
            Assert.IsTrue(manager.MethodsDisplay.Any(m => m.attribute.Title == "Flag"));
            Cheats.FlagAllowed = false;
            Assert.IsFalse(manager.MethodsDisplay.Any(m => m.attribute.Title == "Flag"));
            Assert.IsTrue(manager.Methods.Where(m => m.attribute.Title != "Flag" && m.attribute.Title != "Fire").All(m => m.validation == null), "the orphan links nowhere");
        }

        [Test]
        public void OfferedCheatsShareTheirArgumentArrays()
        {
            MethodCheat offered = manager.MethodsDisplay.Single(m => m.attribute.Title == "IntString");
            offered.arguments[0] = 4;
            offered.arguments[1] = "x";
            MethodCheat again = manager.MethodsDisplay.Single(m => m.attribute.Title == "IntString");
            Assert.AreNotSame(offered, again);
            Assert.AreSame(offered.arguments, again.arguments);
            Cheats.Ran.Clear();
            AbstractCheatManager.Run(again);
            Assert.AreEqual(new[] { "4x" }, Cheats.Ran.ToArray());
            Assert.IsInstanceOf<CheatSliderAttribute>(manager.Methods.Single(m => m.attribute.Title == "Slide").attribute);
        }

        void Frame(params int[] held)
        {
            manager.CheckKeyInput();
            Engine.EndInputFrame();
        }

        [Test]
        public void HoldingTheModifiersAndTheKeyFiresOnceAndAgainAfterARelease()
        {
            Engine.SetKey(304, true);
            Engine.SetKey(97, true);
            Engine.SetKey(101, true);
            Frame();
            Frame();
            Frame();
            Assert.AreEqual(1, Cheats.Fired);
            Engine.SetKey(101, false);
            Frame();
            Engine.SetKey(101, true);
            Frame();
            Assert.AreEqual(2, Cheats.Fired);
            Engine.SetKey(101, false);
            Frame();
            Cheats.FireAllowed = false;
            Engine.SetKey(101, true);
            Frame();
            Assert.AreEqual(2, Cheats.Fired, "a false validation stops the shortcut");
        }

        [Test]
        public void WithoutBothModifiersNothingFires()
        {
            Engine.SetKey(101, true);
            Engine.SetKey(304, true);
            Frame();
            Assert.AreEqual(0, Cheats.Fired);
        }

        [Test]
        public void AnUnsetModifierIsAnErrorOnEveryFetchAndNoShortcutFires()
        {
            manager.secondModifierKey = KeyCode.None;
            Assert.AreEqual(new[] { CheatTexts.ModifierKeyMissing }, Logged(() => manager.FetchCheatsProject(false)));
            Assert.AreEqual(new[] { CheatTexts.ModifierKeyMissing }, Logged(() => manager.FetchCheatsProject(false)));
            Engine.SetKey(304, true);
            Engine.SetKey(101, true);
            Frame();
            Assert.AreEqual(0, Cheats.Fired);
        }

        [Test]
        public void ShowingTwiceOpensOneConsoleAndToggleClosesIt()
        {
            GameObject prefab = Engine.CreateGameObject("console prefab");
            made.Add(prefab);
            Engine.AddScriptComponent(prefab, typeof(RecordingDisplay));
            manager.consolePrefab = prefab;
            manager.ShowCheats();
            GameObject instance = manager.ConsoleInstance;
            made.Add(instance);
            manager.ShowCheats();
            Assert.AreSame(instance, manager.ConsoleInstance);
            RecordingDisplay display = (RecordingDisplay)manager.Display;
            Assert.AreEqual(1, display.Shown);
            Assert.AreEqual(manager.MethodsDisplay.Count, display.Content.Count);
            manager.ToggleCheat();
            Assert.IsNull(manager.Display);
            Assert.AreEqual(1, display.Hidden);
        }

        [Test]
        public void APrefabWithoutADisplayIsReportedAndStaysOpen()
        {
            GameObject prefab = Engine.CreateGameObject("bare prefab");
            made.Add(prefab);
            manager.consolePrefab = prefab;
            Engine.BeginLogCapture();
            try { manager.ShowCheatsScreen(); }
            finally { Engine.EndLogCapture(); }
            made.Add(manager.ConsoleInstance);
            Assert.AreEqual(CheatTexts.NoDisplay, Engine.LogEntryMessage(0));
            Assert.IsNull(manager.Display);
            Assert.IsNotNull(manager.ConsoleInstance);
        }
    }
}
