using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    // A selectable whose state and canvas-group scan the test can reach.
    public class TestSelectable : Selectable
    {
        public string State { get { return currentSelectionState.ToString(); } }

        public void RescanGroups()
        {
            OnCanvasGroupChanged();
        }

        // What a derived control calls after it changed what the state depends on.
        public void Evaluate(BaseEventData eventData)
        {
            EvaluateAndTransitionToSelectionState(eventData);
        }

        public void ShowState(bool instant)
        {
            InternalEvaluateAndTransitionToSelectionState(instant);
        }
    }

    // Controls on an overlay canvas with an event system of their own.
    public abstract class SelectableFixture : UIFixture
    {
        protected EventSystem m_System;
        protected Canvas m_Canvas;

        [TestFixtureSetUp]
        public void StartDevice()
        {
            LoadContentShaders();
        }

        [SetUp]
        public void MakeSystem()
        {
            m_System = MakeObject("system").AddComponent<EventSystem>();
            m_Canvas = MakeObject("canvas").AddComponent<Canvas>();
            m_Canvas.renderMode = RenderMode.ScreenSpaceOverlay;
        }

        [TearDown]
        public void NoSystemLeft()
        {
            EventSystem.current = null;
        }

        protected PointerEventData Pointer(PointerEventData.InputButton button = PointerEventData.InputButton.Left)
        {
            return new PointerEventData(m_System) { button = button };
        }
    }

    [TestFixture]
    public class SelectableTests : SelectableFixture
    {

        // Instant fades: every look change shows in the renderer colour at once.
        T Make<T>(string name, Vector2 position, Transform parent = null) where T : Selectable
        {
            GameObject go = MakeObject(name, parent ?? m_Canvas.transform);
            go.AddComponent<CanvasRenderer>();
            go.AddComponent<TestGraphic>();
            T selectable = go.AddComponent<T>();
            ((RectTransform)go.transform).sizeDelta = new Vector2(10, 10);
            ((RectTransform)go.transform).anchoredPosition = position;
            ColorBlock colors = selectable.colors;
            colors.fadeDuration = 0;
            selectable.colors = colors;
            return selectable;
        }

        static Color Shown(Selectable selectable)
        {
            return selectable.targetGraphic.canvasRenderer.GetColor();
        }

        [Test]
        public void ACanvasGroupDisablesUnlessANearerIgnoringGroupShieldsIt()
        {
            GameObject outer = MakeObject("outer", m_Canvas.transform);
            GameObject inner = MakeObject("inner", outer.transform);
            TestSelectable selectable = Make<TestSelectable>("control", Vector2.zero, inner.transform);
            CanvasGroup blocking = outer.AddComponent<CanvasGroup>();
            blocking.interactable = false;
            selectable.RescanGroups();
            NAssert.IsFalse(selectable.IsInteractable());
            NAssert.AreEqual(ColorBlock.defaultColorBlock.disabledColor, Shown(selectable));

            CanvasGroup shield = inner.AddComponent<CanvasGroup>();
            shield.ignoreParentGroups = true;
            selectable.RescanGroups();
            NAssert.IsTrue(selectable.IsInteractable(), "the nearer group ignores the outer one");

            shield.interactable = false;
            selectable.RescanGroups();
            NAssert.IsFalse(selectable.IsInteractable(), "the ignoring level itself is examined");
        }

        [Test]
        public void ANonInteractableControlRemembersItsStateAndGivesUpTheSelection()
        {
            TestSelectable selectable = Make<TestSelectable>("control", Vector2.zero);
            selectable.OnPointerEnter(Pointer());
            NAssert.AreEqual("Highlighted", selectable.State);
            m_System.SetSelectedGameObject(selectable.gameObject);
            selectable.interactable = false;
            NAssert.AreEqual("Highlighted", selectable.State);
            NAssert.AreEqual(ColorBlock.defaultColorBlock.disabledColor, Shown(selectable));
            NAssert.IsNull(m_System.currentSelectedGameObject, "a disabled control keeps no focus");
            selectable.interactable = true;
            NAssert.AreEqual(ColorBlock.defaultColorBlock.highlightedColor, Shown(selectable));
        }

        [TestCase(PointerEventData.InputButton.Right)]
        [TestCase(PointerEventData.InputButton.Middle)]
        public void OnlyTheLeftButtonPresses(PointerEventData.InputButton button)
        {
            TestSelectable selectable = Make<TestSelectable>("control", Vector2.zero);
            selectable.OnPointerEnter(Pointer());
            selectable.OnPointerDown(Pointer(button));
            NAssert.AreEqual("Highlighted", selectable.State);
            NAssert.IsNull(m_System.currentSelectedGameObject);
            selectable.OnPointerDown(Pointer());
            NAssert.AreEqual("Pressed", selectable.State);
            NAssert.AreSame(selectable.gameObject, m_System.currentSelectedGameObject);
        }

        [Test]
        public void AHighlightTintWithMultiplierTwoDoublesEveryChannel()
        {
            TestSelectable selectable = Make<TestSelectable>("control", Vector2.zero);
            ColorBlock colors = selectable.colors;
            colors.highlightedColor = new Color(0.25f, 0.5f, 0.125f, 0.375f);
            colors.colorMultiplier = 2;
            selectable.colors = colors;
            selectable.OnPointerEnter(Pointer());
            NAssert.AreEqual(new Color(0.5f, 1f, 0.25f, 0.75f), Shown(selectable));
        }

        [Test]
        public void NavigationNoneNeitherSelectsOnPressNorIsChosen()
        {
            TestSelectable from = Make<TestSelectable>("from", Vector2.zero);
            TestSelectable hidden = Make<TestSelectable>("hidden", new Vector2(20, 0));
            TestSelectable far = Make<TestSelectable>("far", new Vector2(60, 0));
            hidden.navigation = new Navigation { mode = Navigation.Mode.None };
            NAssert.AreSame(far, from.FindSelectableOnRight());
            hidden.OnPointerDown(Pointer());
            NAssert.IsNull(m_System.currentSelectedGameObject);

            from.navigation = new Navigation { mode = Navigation.Mode.Explicit, selectOnUp = far };
            NAssert.IsNull(from.FindSelectableOnRight(), "a null link");
            NAssert.AreSame(far, from.FindSelectableOnUp());
            from.navigation = new Navigation { mode = Navigation.Mode.Vertical };
            NAssert.IsNull(from.FindSelectableOnRight(), "horizontal search is off");
        }

        [Test]
        public void OnEqualScoresTheFirstEnabledWinsAndASideCandidateNever()
        {
            TestSelectable from = Make<TestSelectable>("from", Vector2.zero);
            Make<TestSelectable>("beside", new Vector2(0, 30));
            TestSelectable first = Make<TestSelectable>("first", new Vector2(30, 10));
            Make<TestSelectable>("second", new Vector2(30, -10));
            NAssert.AreSame(first, from.FindSelectableOnRight());
            NAssert.AreEqual(new[] { from, first }, new[] { Selectable.allSelectables[Selectable.allSelectables.IndexOf(from)], first });

            AxisEventData move = new AxisEventData(m_System) { moveDir = MoveDirection.Right };
            from.OnMove(move);
            NAssert.AreSame(first.gameObject, m_System.currentSelectedGameObject);
        }

        [Test]
        public void AnEqualValueDoesNotRefreshTheLook()
        {
            TestSelectable selectable = Make<TestSelectable>("control", Vector2.zero);
            selectable.targetGraphic.canvasRenderer.SetColor(Color.red);
            ColorBlock nearly = selectable.colors;
            nearly.normalColor = new Color(1f, 1f, 1f - 1e-6f, 1f);
            selectable.colors = nearly;
            selectable.interactable = true;
            NAssert.AreEqual(Color.red, Shown(selectable));
        }

        [Test]
        public void ASubmitTintsPressedAndFadesBackOnUnscaledTime()
        {
            Button button = Make<Button>("button", Vector2.zero);
            ColorBlock colors = button.colors;
            colors.fadeDuration = 0.25f;
            colors.pressedColor = Color.red;
            button.colors = colors;
            Time.timeScale = 0;
            int clicks = 0;
            button.onClick.AddListener(() => clicks++);
            button.OnSubmit(new BaseEventData(m_System));
            NAssert.AreEqual(1, clicks);
            Frame(0.125f);
            NAssert.Less(Shown(button).g, 0.9f, "fading to pressed while the time scale is 0");
            for (int i = 0; i < 8; i++)
                Frame(0.125f);
            NAssert.AreEqual(Color.white, Shown(button), "back to the remembered normal look");
        }

        [Test]
        public void AListenerThatDisablesTheButtonSuppressesThePressedTint()
        {
            Button button = Make<Button>("button", Vector2.zero);
            button.onClick.AddListener(() => button.interactable = false);
            button.OnSubmit(new BaseEventData(m_System));
            NAssert.AreEqual(ColorBlock.defaultColorBlock.disabledColor, Shown(button));
            button.OnPointerClick(Pointer());
            button.OnSubmit(new BaseEventData(m_System));
        }

        List<string> m_Calls = new List<string>();

        Toggle MakeToggle(string name, ToggleGroup group, bool on)
        {
            Toggle toggle = Make<Toggle>(name, Vector2.zero);
            toggle.isOn = on;
            toggle.group = group;
            toggle.onValueChanged.AddListener(value => m_Calls.Add(name + "=" + value));
            return toggle;
        }

        [Test]
        public void AGroupKeepsOneOnAndCallsTheOthersFirst()
        {
            ToggleGroup group = MakeObject("group").AddComponent<ToggleGroup>();
            Toggle a = MakeToggle("a", group, true);
            Toggle b = MakeToggle("b", group, false);
            NAssert.IsTrue(a.isOn);
            b.OnPointerClick(Pointer());
            NAssert.AreEqual("a=False b=True", string.Join(" ", m_Calls.ToArray()));
            m_Calls.Clear();
            b.OnPointerClick(Pointer());
            NAssert.IsTrue(b.isOn, "no switch-off");
            NAssert.AreEqual("b=True", string.Join(" ", m_Calls.ToArray()), "its callback still runs");
            m_Calls.Clear();
            b.isOn = true;
            NAssert.AreEqual(0, m_Calls.Count, "an equal value invokes nothing");

            group.allowSwitchOff = true;
            b.OnPointerClick(Pointer());
            NAssert.IsFalse(group.AnyTogglesOn());

            a.isOn = true;
            group.allowSwitchOff = false;
            group.SetAllTogglesOff();
            NAssert.IsFalse(group.AnyTogglesOn());
            NAssert.IsFalse(group.allowSwitchOff);
            NAssert.Throws<System.ArgumentException>(() => group.NotifyToggleOn(Make<Toggle>("foreign", Vector2.zero)));
        }

        [Test]
        public void JoiningAGroupWhileOnTurnsTheOthersOffButReEnablingDoesNot()
        {
            ToggleGroup group = MakeObject("group").AddComponent<ToggleGroup>();
            Toggle a = MakeToggle("a", group, true);
            Toggle b = MakeToggle("b", null, true);
            b.enabled = false;
            b.group = group;
            b.enabled = true;
            NAssert.IsTrue(a.isOn && b.isOn, "re-enabling into its own group");
            Toggle c = MakeToggle("c", null, true);
            c.group = group;
            NAssert.IsFalse(a.isOn || b.isOn);
            NAssert.AreEqual(new[] { c }, new List<Toggle>(group.ActiveToggles()).ToArray());
        }

        [Test]
        public void ADerivedControlReShowsItsRememberedStateOnRequest()
        {
            TestSelectable control = Make<TestSelectable>("control", Vector2.zero);
            control.OnPointerEnter(Pointer());
            Color highlighted = control.colors.highlightedColor;
            NAssert.AreEqual(highlighted, Shown(control));
            control.targetGraphic.canvasRenderer.SetColor(Color.black);
            control.Evaluate(null);
            NAssert.AreEqual(highlighted, Shown(control), "the pointer is still inside");
            control.targetGraphic.canvasRenderer.SetColor(Color.black);
            control.ShowState(true);
            NAssert.AreEqual(highlighted, Shown(control));
            NAssert.AreEqual("Highlighted", control.State);
        }

        [TestCase(1f, 0.5f, 5f, 2.5f)]
        [TestCase(0f, -3f, 0f, -5f)]
        [TestCase(-2f, 2f, -5f, 5f)]
        [TestCase(0f, 0f, 0f, 0f)]
        public void TheEdgePointIsWhereTheDirectionLeavesTheRect(float dx, float dy, float x, float y)
        {
            Selectable control = Make<Selectable>("control", new Vector2(30, 30));
            NAssert.AreEqual(new Vector3(x, y, 0), Selectable.GetPointOnRectEdge((RectTransform)control.transform, new Vector2(dx, dy)));
            NAssert.AreEqual(Vector3.zero, Selectable.GetPointOnRectEdge(null, new Vector2(dx, dy)));
        }

        [Test]
        public void NavigateChoosesOnlyAnActiveTarget()
        {
            Selectable target = Make<Selectable>("target", Vector2.zero);
            Selectable.Navigate(new AxisEventData(m_System), target);
            NAssert.AreSame(target.gameObject, m_System.currentSelectedGameObject);
            m_System.SetSelectedGameObject(null);
            target.enabled = false;
            Selectable.Navigate(new AxisEventData(m_System), target);
            Selectable.Navigate(new AxisEventData(m_System), null);
            NAssert.IsNull(m_System.currentSelectedGameObject);
        }

        [Test]
        public void AScriptSetsAToggleWithItsCallbackAndGroup()
        {
            ToggleGroup group = MakeObject("group").AddComponent<ToggleGroup>();
            Toggle a = MakeToggle("a", group, true);
            Toggle b = MakeToggle("b", group, false);
            m_Calls.Clear();
            b.Set(true);
            NAssert.IsTrue(b.isOn);
            NAssert.IsFalse(a.isOn);
            NAssert.AreEqual("a=False b=True", string.Join(" ", m_Calls.ToArray()));
        }
    }
}
