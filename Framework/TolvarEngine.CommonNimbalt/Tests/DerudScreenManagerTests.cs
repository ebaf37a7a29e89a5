using System;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using TolvarEngineScreenManagerTests;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;

namespace TolvarEngineCommonNimbaltTests
{
    // A button whose selection state a test can read.
    public class ProbeButton : Button
    {
        public int State { get { return (int)currentSelectionState; } }
    }

    // The canvas screen manager over the screen manager suite's fixture: screens carry a canvas
    // with a raycaster and a button.
    [TestFixture]
    public class DerudScreenManagerTests : ScreenFixture
    {
        protected override Type ManagerType { get { return typeof(DerudScreenManager); } }

        RData CanvasScreen(string name, Layer layer)
        {
            RData data = Prefab(name, layer: layer);
            GameObject prefab = (GameObject)loader.Assets[name];
            GameObject canvas = new GameObject(name + " canvas", typeof(RectTransform));
            Engine.SetParentOfGameObject(canvas, prefab);
            canvas.AddComponent<Canvas>().renderMode = RenderMode.ScreenSpaceOverlay;
            canvas.AddComponent<GraphicRaycaster>();
            GameObject button = new GameObject(name + " button", typeof(RectTransform));
            Engine.SetParentOfGameObject(button, canvas);
            button.AddComponent<CanvasRenderer>();
            button.AddComponent<Image>();
            Engine.EnsureScriptAsset(typeof(ProbeButton));
            button.AddComponent<ProbeButton>();
            return data;
        }

        static bool[] Raycasters(UIScreen screen)
        {
            return screen.GetComponentsInChildren<GraphicRaycaster>(true).Select(r => r.enabled).ToArray();
        }

        [Test]
        public void ThePopupSwitchesTheRaycastersBelowItOffAndBackOn()
        {
            RData main = CanvasScreen("main", Main);
            RData popup = CanvasScreen("popup", Popup);
            manager.ShowScreen(main);
            Idle();
            UIScreen mainScreen = manager.GetScreen(main);
            Assert.AreEqual(new[] { true }, Raycasters(mainScreen));
            manager.ShowScreen(popup, Popup);
            Idle();
            Assert.AreEqual(new[] { false }, Raycasters(mainScreen), "the blocking popup layer takes the input");
            Assert.AreEqual(new[] { true }, Raycasters(manager.GetScreen(popup)));
            manager.HideScreen(popup);
            Idle();
            Assert.AreEqual(new[] { true }, Raycasters(mainScreen));
        }

        [Test]
        public void APressedSelectableComesBackNormalAfterAnInputSwitch()
        {
            RData main = CanvasScreen("main", Main);
            manager.ShowScreen(main);
            Idle();
            UIScreen screen = manager.GetScreen(main);
            ProbeButton button = screen.GetComponentInChildren<ProbeButton>();
            GameObject system = Make("events");
            system.AddComponent<EventSystem>();
            PointerEventData press = new PointerEventData(EventSystem.current);
            press.button = PointerEventData.InputButton.Left;
            ExecuteEvents.Execute(button.gameObject, press, ExecuteEvents.pointerEnterHandler);
            ExecuteEvents.Execute(button.gameObject, press, ExecuteEvents.pointerDownHandler);
            Assert.AreEqual(2, button.State, "pressed");
            ScreenInfos record = manager.GetLayerScreens(Main)[0];
            manager.ChangeScreenInput(record, false);
            Assert.IsTrue(button.enabled);
            Assert.AreEqual(0, button.State, "back to normal");
            Assert.IsFalse(screen.GetComponentInChildren<GraphicRaycaster>().enabled);
        }

        // Records whose screen is not made yet, or is being destroyed, only keep the flag.
        [Test]
        public void ARecordWithoutALiveScreenKeepsTheFlagOnly()
        {
            ScreenInfos unmade = new ScreenInfos(Reference("later"), Main, null, 0, false, null, null);
            Assert.DoesNotThrow(() => manager.ChangeScreenInput(unmade, true));
            Assert.IsTrue(unmade.m_InputEnabled);

            RData main = CanvasScreen("main", Main);
            manager.ShowScreen(main);
            Idle();
            ScreenInfos record = manager.GetLayerScreens(Main)[0];
            record.m_Destroyed = true;
            manager.ChangeScreenInput(record, false);
            Assert.IsFalse(record.m_InputEnabled);
            Assert.AreEqual(new[] { true }, Raycasters(record.m_Screen), "a dying screen's parts are left alone");
            record.m_Destroyed = false;
        }
    }
}
