using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using AppDebug;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppDebugTests
{
    public class RecordingDisplay : RezuZarozuzer, IDisplayCheat
    {
        public List<MethodCheat> Content;
        public int Shown;
        public void SetContent(List<MethodCheat> cheats) { Content = cheats; }
        public void HideContent() { }
        public void ShowContent() { Shown++; }
    }

    [TestFixture]
    public class DebugAidsTests : DebugFixture
    {

        static string[] Logged(LogType type, Action body)
        {
            Engine.BeginLogCapture();
            try { body(); }
            finally { Engine.EndLogCapture(); }
            return Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)type).Select(Engine.LogEntryMessage).ToArray();
        }

        // The app's manager-like components are marked as its managers.
        [TestCase(typeof(UnEngDbgListener))]
        [TestCase(typeof(CheatManager))]
        [TestCase(typeof(AppScreens.ApplicationManager))]
        [TestCase(typeof(AppSound.AudioToolkitManager))]
        [TestCase(typeof(AppUI.WidgetScreenManager))]
        [TestCase(typeof(WidgetRetinaManager))]
        public void TheAppsManagerComponentsCarryTheManagerMarker(Type manager)
        {
            Assert.IsNotNull(manager.GetCustomAttributes(typeof(TolvarManager), false).SingleOrDefault(), manager.Name);
        }

        [Test]
        public void EachProfilerMarkShowsTheTimeSinceThePreviousOne()
        {
            string[] lines = Logged(LogType.Log, () =>
            {
                DebugProfiler.Print("first");
                Engine.StepTimeFrames(1, 1.0);
                DebugProfiler.Print("second");
                Engine.StepTimeFrames(4, 0.25);
                DebugProfiler.Print("third");
            });
            string[] marks = lines.Where(l => l.Contains("DebugProfiler: ")).ToArray();
            Assert.AreEqual(3, marks.Length, string.Join("\n", lines));
            StringAssert.Contains("first at ", marks[0]);
            StringAssert.Contains("second at ", marks[1]);
            StringAssert.Contains(", 1.000 s since the last mark", marks[1]);
            StringAssert.Contains("third at ", marks[2]);
            StringAssert.Contains(", 1.000 s since the last mark", marks[2]);
        }

        [Test]
        public void TheCheatManagerSearchesEveryLoadedAssemblyAndBindsItsOwnShortcut()
        {
            GameObject holder = Make("cheats");
            CheatManager manager = (CheatManager)Engine.AddScriptComponent(holder, typeof(CheatManager));
            CollectionAssert.AreEquivalent(AppDomain.CurrentDomain.GetAssemblies(), manager.Assemblies);
            manager.FetchCheatsProject(true);
            MethodCheat open = manager.KeyCodes[KeyCode.C];
            Assert.AreEqual(99, (int)KeyCode.C);
            Assert.AreEqual("OpenCheatScreen", open.method.Name);
            Assert.AreEqual("Nimbalt", open.attribute.Category);
            Assert.AreEqual("Cheats", open.attribute.Title);
            Assert.IsNotNull(typeof(CheatManager).GetCustomAttributes(typeof(TolvarManager), false).SingleOrDefault());
        }

        [Test]
        public void OpeningTheCheatScreenShowsTheConsoleWithTheAppsCheats()
        {
            GameObject prefab = Make("console prefab");
            Engine.AddScriptComponent(prefab, typeof(RecordingDisplay));
            GameObject holder = Make("cheats");
            CheatManager manager = (CheatManager)Engine.AddScriptComponent(holder, typeof(CheatManager));
            manager.consolePrefab = prefab;
            CheatManager.OpenCheatScreen();
            Keep(manager.ConsoleInstance);
            RecordingDisplay display = (RecordingDisplay)manager.Display;
            Assert.IsNotNull(display, "the console prefab's display is shown");
            Assert.AreEqual(1, display.Shown);
            Assert.IsTrue(display.Content.Any(c => c.attribute.Category == "Nimbalt" && c.attribute.Title == "Cheats"));
            CheatManager.OpenCheatScreen();
            Assert.AreEqual(1, display.Shown, "an open console is not opened again");
        }

        [Test]
        public void OpeningTheCheatScreenWithoutAManagerOnlyReportsIt()
        {
            string[] errors = Logged(LogType.Error, CheatManager.OpenCheatScreen);
            Assert.AreEqual(1, errors.Length);
            StringAssert.Contains("AbstractCheatManager", errors[0]);
        }
    }
}
