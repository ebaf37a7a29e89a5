using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineScreenManagerTests
{
    public enum AppScreens
    {
        [EScreenLayer("Popup")] Options,
        [EScreenLayer("Nowhere")] Lost,
        Plain,
    }

    // Layers, records, depths, hiding and the input rules, on screens registered directly.
    [TestFixture]
    public class LayerTests : ScreenFixture
    {
        UIScreen Existing(string name, int cameras = 1)
        {
            GameObject gameObject = Make(name);
            TestScreen screen = Add<TestScreen>(gameObject);
            for (int i = 0; i < cameras; i++)
            {
                GameObject child = new GameObject(name + " camera " + i);
                Engine.SetParentOfGameObject(child, gameObject);
                screen.m_Cameras.Add(child.AddComponent<Camera>());
            }
            return screen;
        }

        ScreenInfos Insert(string name, Layer layer, int cameras = 1, int order = 0, bool hideLower = false)
        {
            UIScreen screen = Existing(name, cameras);
            screen.m_Layer = layer;
            ScreenInfos record = new ScreenInfos(Reference(name), layer, screen, order, hideLower, null, null);
            manager.InsertScreen(record);
            return record;
        }

        ScreenInfos RecordOf(UIScreen screen)
        {
            return manager.GetLayerScreens(screen.m_Layer).First(r => r.m_Screen == screen);
        }

        [Test]
        public void StartUpMakesOneRootPerLayerUnderTheManager()
        {
            Assert.AreSame(manager, ScreenManager.Instance);
            Assert.IsTrue(ScreenManager.IsInstantiated && ScreenManager.IsEnabled);
            Assert.AreEqual(4, manager.transform.childCount);
            Transform popupRoot = manager.GetLayerRoot(Popup);
            Assert.AreEqual(manager.transform, popupRoot.parent);
            StringAssert.Contains("Popup", popupRoot.name);
            Assert.AreEqual("Layer(1: Popup)", Popup.ToString());
            Assert.AreEqual("Layer(9: ?)", new Layer(9).ToString());
        }

        [Test]
        public void LayerNamesGiveNewHandlesOfTheFirstMatchingRow()
        {
            Layer a = manager.GetLayerByName("Popup");
            Layer b = manager.GetLayerByName("Popup");
            Assert.AreNotSame(a, b);
            Assert.AreEqual(1, a.m_LayerId);
            Assert.AreEqual(1, b.m_LayerId);
            Assert.IsNull(manager.GetLayerByName("popup"), "ordinal comparison");
            Assert.IsNull(manager.GetLayerByName("Missing"));
            Assert.AreEqual(1, AppScreens.Options.ToScreenLayer().m_LayerId);
            Assert.IsNull(AppScreens.Lost.ToScreenLayer());
            Assert.IsNull(AppScreens.Plain.ToScreenLayer());
        }

        // Each step registers or removes one screen; the expected input flags of every screen
        // after it, as name=flag in the order the screens were first made.
        static IEnumerable<TestCaseData> InputCases()
        {
            yield return new TestCaseData(new[] { "+main Main", "+popup Popup", "-popup" }, new[] { "main=True", "main=False popup=True", "main=True" })
                .SetName("APopupOverAMainScreenTakesItsInputUntilRemoved");
            yield return new TestCaseData(new[] { "+a Popup", "+b Popup", "-b" }, new[] { "a=True", "a=False b=True", "a=True" })
                .SetName("TheSecondOfTwoPopupsTakesTheFirstsInputUntilRemoved");
            yield return new TestCaseData(new[] { "+a Popup", "+b Popup", "-a" }, new[] { "a=True", "a=False b=True", "b=True" })
                .SetName("RemovingThePopupThatIsNotOnTopChangesNothingForTheTopOne");
            yield return new TestCaseData(new[] { "+popup Popup", "+main Main" }, new[] { "popup=True", "main=False popup=True" })
                .SetName("AScreenUnderABlockingLayerArrivesWithoutInput");
            yield return new TestCaseData(new[] { "+m1 Main", "+m2 Main", "+p Popup", "-p" }, new[] { "m1=True", "m1=False m2=True", "m1=False m2=False p=True", "m1=False m2=True" })
                .SetName("ASingleInputRowBelowGivesInputBackToItsTopScreenOnly");
        }

        [TestCaseSource("InputCases")]
        public void InputRules(string[] steps, string[] expected)
        {
            Dictionary<string, UIScreen> screens = new Dictionary<string, UIScreen>();
            List<string> order = new List<string>();
            for (int i = 0; i < steps.Length; i++)
            {
                string[] parts = steps[i].Substring(1).Split(' ');
                if (steps[i][0] == '+')
                {
                    UIScreen screen = Existing(parts[0]);
                    screens[parts[0]] = screen;
                    order.Add(parts[0]);
                    manager.AddCamera(screen, parts[1] == "Main" ? Main : Popup);
                }
                else
                {
                    manager.RemoveCamera(screens[parts[0]]);
                    order.Remove(parts[0]);
                }
                string flags = string.Join(" ", order.OrderBy(n => n, StringComparer.Ordinal).Select(n => n + "=" + RecordOf(screens[n]).m_InputEnabled).ToArray());
                Assert.AreEqual(expected[i], flags, "after " + steps[i]);
            }
        }

        [Test]
        public void DepthsRiseThroughTheStackAndEachScreenSitsAtItsOwnPlace()
        {
            ScreenInfos two = Insert("two", Main, 2);
            ScreenInfos none = null;
            string[] errors = Logged(LogType.Error, () => none = Insert("none", Popup, 0));
            ScreenInfos one = Insert("one", Popup, 1);
            Assert.AreEqual(new[] { 10f, 11f }, two.m_Screen.m_Cameras.Select(c => c.depth).ToArray());
            Assert.AreEqual(12f, one.m_Screen.m_Cameras[0].depth);
            Assert.AreEqual(new Vector3(3300, 3300, 0), two.m_Screen.transform.position);
            Assert.AreEqual(new Vector3(3900, 3900, 0), none.m_Screen.transform.position);
            Assert.AreEqual(new Vector3(3900, 3900, 0), one.m_Screen.transform.position);
            Assert.IsTrue(errors.Any(e => e.Contains(string.Format(ScreenManagerTexts.ScreenWithoutCameras, none.m_ScreenData))), string.Join("\n", errors));
            Assert.AreEqual(manager.GetLayerRoot(Popup), one.m_Screen.transform.parent, "screens made from data go under their layer's root");
        }

        [Test]
        public void EqualOrdersGoAboveAndLowerOrdersBelow()
        {
            Insert("a", Main, order: 1);
            Insert("b", Main, order: 1);
            Insert("c", Main, order: 0);
            Insert("d", Main, order: 2);
            Insert("e", Main, order: 1);
            Assert.AreEqual(new[] { "c", "a", "b", "e", "d" }, Screens(Main));
        }

        static bool[] Hidden(params ScreenInfos[] records) { return records.Select(r => r.m_Hidden).ToArray(); }

        static bool[] CamerasOn(params ScreenInfos[] records) { return records.Select(r => r.m_Screen.m_Cameras[0].enabled).ToArray(); }

        [Test]
        public void HidingScreensHideDownToTheFirstHiddenOneAndShowThemAgainWhenRemoved()
        {
            ScreenInfos a = Insert("a", Main), b = Insert("b", Main), c = Insert("c", Main);
            ScreenInfos first = Insert("first", Main, hideLower: true);
            Assert.AreEqual(new[] { true, true, true, false }, Hidden(a, b, c, first));
            Assert.AreEqual(new[] { false, false, false }, CamerasOn(a, b, c));
            ScreenInfos second = Insert("second", Main, hideLower: true);
            Assert.AreEqual(new[] { true, true, true, true, false }, Hidden(a, b, c, first, second));
            ScreenInfos under = Insert("under", Main, order: -1);
            Assert.IsTrue(under.m_Hidden, "inserted under a hidden record");
            Assert.IsFalse(under.m_Screen.m_Cameras[0].enabled);
            manager.SetCameraEnabled(a, true);
            Assert.IsFalse(a.m_Screen.m_Cameras[0].enabled, "a hidden screen's cameras stay off");

            manager.DestroyScreen(second);
            Assert.AreEqual(new[] { true, true, true, false }, Hidden(a, b, c, first));
            Assert.IsTrue(first.m_Screen.m_Cameras[0].enabled);
            manager.DestroyScreen(first);
            Assert.AreEqual(new[] { false, false, false, false }, Hidden(under, a, b, c), "the walk goes down to the bottom");
            Assert.AreEqual(new[] { true, true, true }, CamerasOn(a, b, c));
        }

        [Test]
        public void RemoveCameraLeavesTheScreenObjectAndReportsNoScreenData()
        {
            UIScreen screen = Existing("kept");
            manager.AddCamera(screen, Popup, 3);
            Assert.AreEqual(1, screen.m_Layer.m_LayerId, "the given layer becomes the screen's own");
            Assert.IsTrue(manager.ContainsScreen(screen));
            Assert.IsTrue(manager.IsLayerActive(Popup));
            manager.RemoveCamera(screen);
            Frames(1);
            Assert.IsTrue(screen != null, "the screen object stays");
            Assert.AreEqual(new[] { "destroyed null" }, events.ToArray());
            Assert.IsFalse(manager.ContainsScreen(screen));
            Assert.IsFalse(manager.IsLayerActive(Popup));
            Assert.IsFalse(manager.IsLayerActive(new Layer(7)));
        }

        [Test]
        public void LookupsFindRecordsByDataAndLayer()
        {
            ScreenInfos a = Insert("a", Main);
            Insert("b", Popup);
            Insert("a", Popup);
            Assert.AreSame(a.m_Screen, manager.GetScreen(Reference("a")), "layers in the order their lists were made");
            Assert.AreNotSame(a.m_Screen, manager.GetScreen(Reference("a"), Popup));
            Assert.IsTrue(manager.ContainsScreen(Reference("b")));
            Assert.IsFalse(manager.ContainsScreen(Reference("b"), Main));
            Assert.IsNull(manager.GetScreen(Reference("zzz")));
            Assert.Throws<NullReferenceException>(() => manager.GetScreen(Reference("a"), null));
            Assert.Throws<NullReferenceException>(() => manager.ContainsScreen((UIScreen)null));

            // A missing screen data raises too, though the records AddCamera makes carry none.
            manager.AddCamera(Existing("added"), Main, 0);
            Assert.Throws<NullReferenceException>(() => manager.ContainsScreen((RData)null));
            Assert.Throws<NullReferenceException>(() => manager.ContainsScreen(null, Main));
            Assert.Throws<NullReferenceException>(() => manager.GetScreen(null));
            Assert.Throws<NullReferenceException>(() => manager.GetScreen(null, Main));
        }

        [Test]
        public void ChangedCamerasAreNumberedAgain()
        {
            ScreenInfos a = Insert("a", Main, 1);
            ScreenInfos b = Insert("b", Popup, 1);
            GameObject extra = new GameObject("extra camera");
            Engine.SetParentOfGameObject(extra, a.m_Screen.gameObject);
            a.m_Screen.m_Cameras.Add(extra.AddComponent<Camera>());
            a.m_Screen.UpdateScreenCameras();
            Assert.AreEqual(11f, a.m_Screen.m_Cameras[1].depth);
            Assert.AreEqual(12f, b.m_Screen.m_Cameras[0].depth);
        }
    }

    [TestFixture]
    public class LayerTableTests : ScreenFixture
    {
        LayerSettings settings;

        protected override LayerSettings MakeSettings()
        {
            return settings;
        }

        [Test]
        public void ARepeatedLayerIdIsReportedAndItsLaterRowLeftOut()
        {
            settings = Settings(Row(0, "Main"), Row(1, "Popup"), Row(1, "Again"), Row(2, "Top"));
            Engine.AddResource("NimbaltConfig/LayerSettings", settings);
            GameObject host = Make("second manager");
            ScreenManager second = null;
            string[] errors = Logged(LogType.Error, () => second = Add<ScreenManager>(host));
            Assert.IsTrue(errors.Any(e => e.Contains("row 2") && e.Contains("id 1")), string.Join("\n", errors));
            Assert.IsTrue(errors.Any(e => e.Contains("newer one takes over")), "a second manager replaces the first");
            Assert.AreSame(second, ScreenManager.Instance);
            Assert.AreEqual(new[] { "Main", "Popup", "Top" }, second.Layers.Select(l => l.m_Name).ToArray());
            Assert.AreEqual(3, host.transform.childCount);
            Assert.AreEqual(4, settings.m_Layers.Count, "the asset itself is left as it was");
            Assert.IsNull(second.GetLayerByName("Again"));
        }

        [Test]
        public void WithoutLayerSettingsStartUpReportsAndEndsWithoutATable()
        {
            settings = null;
            Engine.ClearResources();
            GameObject host = Make("bare manager");
            ScreenManager bare = null;
            string[] errors = Logged(LogType.Error, () => bare = Add<ScreenManager>(host));
            Assert.IsTrue(errors.Any(e => e.Contains(ScreenManagerTexts.NoLayerSettings)), string.Join("\n", errors));
            Assert.IsNull(bare.Layers);
            Assert.AreEqual(0, host.transform.childCount);
        }
    }
}
