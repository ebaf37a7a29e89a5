using System.Collections.Generic;
using System.Linq;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppUiTests
{
    // A panel menu that records its zoom hooks.
    public class ZoomMenu : AbstractPanelMenu
    {
        public readonly List<string> calls = new List<string>();
        protected override void ActivateZoom() { calls.Add("activate"); }
        protected override void DeactivateZoom() { calls.Add("deactivate"); }
    }

    [TestFixture]
    public class ControlWidgetTests : UiKitFixture
    {
        [SetUp]
        public void Prepare()
        {
            foreach (System.Type type in new[] { typeof(MultiStateButton), typeof(ZoomMenu), typeof(MenuPanel), typeof(ToggleGroup), typeof(UIToggle), typeof(UIToggleGameObject), typeof(UICheckBox), typeof(UIButton), typeof(UIWidget), typeof(UIDistributionGrid), typeof(TweenPosition) })
                Engine.EnsureScriptAsset(type);
        }

        MultiStateButton Button(int states, out GameObject[] objects)
        {
            GameObject host = Make("multi");
            Engine.ActivateGameObject(host, false);
            MultiStateButton button = Add<MultiStateButton>(host);
            objects = new GameObject[states];
            for (int i = 0; i < states; i++)
            {
                objects[i] = new GameObject("look " + i);
                Engine.SetParentOfGameObject(objects[i], host);
                Add<UIWidget>(objects[i]);
                button.states.Add(new VisualState { stateObject = objects[i], normalColor = new Color(i / 4f, 0f, 0f, 1f) });
            }
            Engine.ActivateGameObject(host, true);
            return button;
        }

        [Test]
        public void AMultiStateButtonShowsOnlyItsCurrentLook()
        {
            GameObject[] looks;
            MultiStateButton button = Button(3, out looks);
            Assert.AreEqual(0, button.CurrentState);
            Assert.AreEqual(new[] { true, false, false }, looks.Select(l => l.activeSelf).ToArray());
            button.ChangeState(2);
            Assert.AreEqual(new[] { false, false, true }, looks.Select(l => l.activeSelf).ToArray());
            Assert.AreEqual(new Color(0.5f, 0f, 0f, 1f), button.defaultColor);
            foreach (int ignored in new[] { 2, -1, 3 })
            {
                button.ChangeState(ignored);
                Assert.AreEqual(2, button.CurrentState, "state " + ignored + " changes nothing");
            }
        }

        [Test]
        public void AButtonWithoutStatesStaysAtMinusOne()
        {
            GameObject[] looks;
            Assert.AreEqual(-1, Button(0, out looks).CurrentState);
        }

        MenuPanel Panel(string name, float opened, float closed)
        {
            GameObject panelObject = Make(name);
            MenuPanel panel = Add<MenuPanel>(panelObject);
            panel.openedAnchor = Make(name + " opened").transform;
            panel.openedAnchor.position = new Vector3(opened, 0f, 0f);
            panel.closedAnchor = Make(name + " closed").transform;
            panel.closedAnchor.position = new Vector3(closed, 0f, 0f);
            return panel;
        }

        // Twice returns to the normal view; a menu without a third panel slides the other two.
        [Test]
        public void ZoomingTwiceReturnsToTheNormalView()
        {
            GameObject[] looks;
            ZoomMenu menu = Add<ZoomMenu>(Make("zoom menu"));
            menu.zoomButton = Button(2, out looks);
            menu.firstPanel = Panel("first", 0f, -500f);
            menu.secondPanel = Panel("second", 100f, 600f);
            menu.OnZoomClicked();
            Assert.IsFalse(menu.firstPanel.IsDisplayed);
            Assert.AreEqual(1, menu.zoomButton.CurrentState);
            FramesUntil(() => Mathf.Abs(menu.secondPanel.transform.position.x - 600f) < 0.01f, "the slide");
            menu.OnZoomClicked();
            Assert.IsTrue(menu.firstPanel.IsDisplayed && menu.secondPanel.IsDisplayed);
            Assert.AreEqual(0, menu.zoomButton.CurrentState);
            Assert.AreEqual(new[] { "activate", "deactivate" }, menu.calls.ToArray());
            menu.firstPanel.DisplayPanel(false, true);
            Assert.AreEqual(-500f, menu.firstPanel.transform.position.x, "an instant slide moves in the same frame");
        }

        // Two shown objects in one group: turning one on turns the other off silently.
        [Test]
        public void AGameObjectToggleReportsOnlyTurningOnAndIsOffWhileDisabled()
        {
            GameObject host = Make("shown toggles");
            UIToggleGameObject[] toggles = new UIToggleGameObject[2];
            GameObject[] shown = new GameObject[2];
            List<string> heard = new List<string>();
            for (int i = 0; i < 2; i++)
            {
                GameObject toggleObject = new GameObject("shown toggle " + i);
                Engine.SetParentOfGameObject(toggleObject, host);
                shown[i] = new GameObject("shown " + i);
                Engine.SetParentOfGameObject(shown[i], host);
                toggles[i] = Add<UIToggleGameObject>(toggleObject);
                toggles[i].group = 7;
                toggles[i].activeObject = shown[i];
                UIToggleGameObject reporting = toggles[i];
                EventDelegate.Add(reporting.onChange, () => heard.Add(UIToggle.current.name + (UIToggle.current.value ? " on" : " off")));
            }
            toggles[0].startsActive = true;
            Frames(1);
            Assert.AreEqual(new[] { true, false }, shown.Select(s => s.activeSelf).ToArray());
            heard.Clear();
            toggles[1].value = true;
            Assert.AreEqual(new[] { "shown toggle 1 on" }, heard.ToArray(), "the one turned off reports nothing");
            Assert.AreEqual(new[] { false, true }, shown.Select(s => s.activeSelf).ToArray());
            toggles[1].enabled = false;
            Assert.IsFalse(toggles[1].value, "a disabled toggle is off");
            Assert.IsFalse(shown[1].activeSelf);
            Assert.AreEqual(new[] { "shown toggle 1 on" }, heard.ToArray());
        }

        UIToggle Toggle(GameObject parent, int i, bool on)
        {
            GameObject toggleObject = new GameObject("toggle " + i);
            Engine.SetParentOfGameObject(toggleObject, parent);
            UIToggle toggle = Add<UIToggle>(toggleObject);
            toggle.startsActive = on;
            return toggle;
        }

        [Test]
        public void AToggleGroupReportsTheIndexOfTheToggleOnOnlyWhenItChanges()
        {
            GameObject host = Make("group");
            Engine.ActivateGameObject(host, false);
            ToggleGroup group = Add<ToggleGroup>(host);
            for (int i = 0; i < 3; i++)
                group.Toggles.Add(Toggle(host, i, false));
            List<int> heard = new List<int>();
            group.SelectedIdChanged = heard.Add;
            Engine.ActivateGameObject(host, true);
            Frames(1);
            Assert.AreEqual(-1, group.GetSelectedId());
            group.Toggles[1].value = true;
            group.Toggles[1].value = true;
            group.Toggles[2].value = true;
            group.Toggles[1].value = false;
            Assert.AreEqual(new[] { 1, 2 }, heard.ToArray());
            Assert.IsNull(group.GetToggleById(3));
            Assert.IsNull(group.GetToggleById(-1));
            Assert.AreEqual(3, group.GetToggleCount());
        }

        [Test]
        public void ADisabledCheckBoxIsGreyAndKeepsItsValue()
        {
            GameObject host = Make("check box");
            UICheckBox box = Add<UICheckBox>(host);
            host.AddComponent<BoxCollider>();
            box.m_Button = Add<UIButton>(host);
            box.m_Toggle = Toggle(host, 0, true);
            GameObject tint = new GameObject("tint");
            Engine.SetParentOfGameObject(tint, host);
            box.m_TintWidget = Add<UIWidget>(tint);
            box.m_TintWidget.color = Color.green;
            Frames(1);
            box.IsEnabled = false;
            Assert.AreEqual(box.m_Button.disabled, box.m_TintWidget.color);
            Assert.IsFalse(box.m_Toggle.enabled);
            Assert.IsTrue(box.m_Toggle.value);
            box.IsEnabled = true;
            Assert.AreEqual(Color.green, box.m_TintWidget.color);
        }

        // A 600 x 100 grid: two children against its ends; more are equally spaced between the
        // outer children's centres; a top pivot aligns their top edges.
        [TestCase(2, new[] { -250f, 250f })]
        [TestCase(4, new[] { -250f, -250f / 3f, 250f / 3f, 250f })]
        public void ADistributionGridSpreadsItsChildren(int count, float[] expected)
        {
            GameObject host = Make("distribution");
            UIWidget area = Add<UIWidget>(host);
            area.width = 600;
            area.height = 100;
            UIDistributionGrid grid = Add<UIDistributionGrid>(host);
            grid.pivot = UIWidget.Pivot.Top;
            for (int i = 0; i < count; i++)
            {
                GameObject child = new GameObject("child " + i);
                Engine.SetParentOfGameObject(child, host);
                UIWidget widget = Add<UIWidget>(child);
                widget.width = 100;
                widget.height = 40;
            }
            Frames(1);
            grid.Reposition();
            for (int i = 0; i < count; i++)
            {
                Vector3 position = host.transform.GetChild(i).localPosition;
                Assert.AreEqual(expected[i], position.x, 1e-3f, "child " + i);
                Assert.AreEqual(30f, position.y, 1e-3f, "top edges together");
            }
        }
    }
}
