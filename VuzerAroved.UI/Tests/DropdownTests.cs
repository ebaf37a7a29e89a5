using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;
using Text = VuzerAroved.UI.Text;
using Object = VuzerAroved.Object;

namespace VuzerArovedUITests
{
    // The dropdown on an overlay canvas: value, caption, the pop-up list's geometry, closing
    // by blocker and by item, the fade-out on the manual clock, and templates that fail.
    [TestFixture]
    public class DropdownTests : ControlsFixture
    {
        Canvas m_Canvas;
        EventSystem m_System;

        [SetUp]
        public void MakeCanvas()
        {
            m_Canvas = MakeObject("canvas").AddComponent<Canvas>();
            m_Canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            m_System = MakeObject("system").AddComponent<EventSystem>();
        }

        [TearDown]
        public void NoSystemLeft()
        {
            EventSystem.current = null;
        }

        Dropdown Make(Vector2 position)
        {
            GameObject root = Keep(DefaultControls.CreateDropdown(m_Resources));
            root.transform.SetParent(m_Canvas.transform, false);
            ((RectTransform)root.transform).anchoredPosition = position;
            return root.GetComponent<Dropdown>();
        }

        static Transform List(Dropdown dropdown)
        {
            return dropdown.transform.Find(ControlTexts.DropdownList);
        }

        static int ListCount(Dropdown dropdown)
        {
            int count = 0;
            for (int i = 0; i < dropdown.transform.childCount; i++)
            {
                if (dropdown.transform.GetChild(i).name == ControlTexts.DropdownList)
                    count++;
            }
            return count;
        }

        Transform Blocker()
        {
            return m_Canvas.transform.Find(ControlTexts.Blocker);
        }

        // The list goes once its fade is over and 0.15 s of real time have passed.
        static void WaitForClosed(Dropdown dropdown)
        {
            for (int i = 0; i < 10 && List(dropdown) != null; i++)
                Frame(0.05f);
        }

        [Test]
        public void AValueIsClampedAndNotifiedOnce()
        {
            Dropdown dropdown = Make(Vector2.zero);
            List<int> heard = new List<int>();
            dropdown.onValueChanged.AddListener(heard.Add);
            dropdown.value = 7;
            NAssert.AreEqual(2, dropdown.value);
            dropdown.value = 2;
            CollectionAssert.AreEqual(new[] { 2 }, heard);
            NAssert.AreEqual(dropdown.options[2].text, dropdown.captionText.text);
        }

        [Test]
        public void ClearedOptionsEmptyTheCaption()
        {
            Dropdown dropdown = Make(Vector2.zero);
            Image captionImage = MakeObject("caption image", dropdown.transform).AddComponent<Image>();
            dropdown.captionImage = captionImage;
            NAssert.IsFalse(captionImage.enabled, "no image on the option");
            Sprite sprite = m_Resources.knob;
            dropdown.AddOptions(new List<Sprite> { sprite });
            dropdown.value = 3;
            NAssert.AreSame(sprite, captionImage.sprite);
            NAssert.IsTrue(captionImage.enabled);
            dropdown.ClearOptions();
            NAssert.AreEqual("", dropdown.captionText.text);
            NAssert.IsNull(captionImage.sprite);
            NAssert.IsFalse(captionImage.enabled);
            dropdown.value = 1;
            NAssert.AreEqual(3, dropdown.value, "no options: nothing to choose");
        }

        // Five items of 20 in a content whose item offsets are 0: 100 high, the first highest.
        [Test]
        public void TheListStacksItsItemsFromTheTop()
        {
            Dropdown dropdown = Make(new Vector2(0, 200));
            RectTransform content = (RectTransform)dropdown.template.GetComponent<ScrollRect>().content;
            content.sizeDelta = new Vector2(0, 20);
            dropdown.AddOptions(new List<string> { "four", "five" });
            dropdown.value = 3;
            dropdown.Show();
            Transform list = List(dropdown);
            NAssert.IsNotNull(list);
            NAssert.IsTrue(list.gameObject.activeSelf);
            NAssert.IsFalse(dropdown.template.gameObject.activeSelf, "the template is put away again");
            RectTransform shownContent = (RectTransform)list.GetComponent<ScrollRect>().content;
            NAssert.AreEqual(100, shownContent.sizeDelta.y, 1e-3f);
            NAssert.AreEqual(6, shownContent.childCount, "the inactive item template and five items");
            NAssert.IsFalse(shownContent.GetChild(0).gameObject.activeSelf);
            for (int i = 0; i < 5; i++)
            {
                RectTransform item = (RectTransform)shownContent.GetChild(i + 1);
                NAssert.AreEqual(ControlTexts.ItemPrefix + i + ControlTexts.ItemSeparator + dropdown.options[i].text, item.name);
                NAssert.AreEqual(80 - 20 * i + 20 * item.pivot.y, item.anchoredPosition.y, 1e-3f, "item " + i);
                NAssert.AreEqual(20, item.sizeDelta.y, 1e-3f);
                NAssert.AreEqual(i == 3, item.GetComponent<Toggle>().isOn);
                NAssert.AreEqual(dropdown.options[i].text, item.GetComponentInChildren<Text>().text);
            }
            Toggle second = shownContent.GetChild(2).GetComponent<Toggle>();
            NAssert.AreEqual(Navigation.Mode.Explicit, second.navigation.mode);
            NAssert.AreSame(shownContent.GetChild(1).GetComponent<Toggle>(), second.navigation.selectOnUp);
            NAssert.AreSame(shownContent.GetChild(3).GetComponent<Toggle>(), second.navigation.selectOnDown);
            NAssert.AreSame(shownContent.GetChild(4).gameObject, m_System.currentSelectedGameObject, "the chosen item has the focus");
            Canvas listCanvas = list.GetComponent<Canvas>();
            NAssert.IsTrue(listCanvas.overrideSorting);
            NAssert.AreEqual(30000, listCanvas.sortingOrder);
            Canvas blockerCanvas = Blocker().GetComponent<Canvas>();
            NAssert.AreEqual(29999, blockerCanvas.sortingOrder, "just under the list");
        }

        // A list that would leave the canvas at the bottom opens upwards instead.
        [TestCase(0f, 1f, TestName = "room below: opens downwards")]
        [TestCase(-1f, 0f, TestName = "near the bottom: flipped upwards")]
        public void AListStaysOnTheCanvas(float whereFromCentre, float pivotY)
        {
            Rect canvasRect = ((RectTransform)m_Canvas.transform).rect;
            float y = whereFromCentre < 0 ? canvasRect.yMin + 40 : 0;
            Dropdown dropdown = Make(new Vector2(0, y));
            dropdown.Show();
            RectTransform list = (RectTransform)List(dropdown);
            NAssert.AreEqual(pivotY, list.pivot.y, 1e-5f);
            Vector3[] corners = new Vector3[4];
            list.GetWorldCorners(corners);
            foreach (Vector3 corner in corners)
            {
                Vector3 local = m_Canvas.transform.InverseTransformPoint(corner);
                NAssert.That(local.y, Is.InRange(canvasRect.yMin - 1e-3f, canvasRect.yMax + 1e-3f));
            }
        }

        [Test]
        public void TheBlockerClosesWithoutAChoice()
        {
            Dropdown dropdown = Make(Vector2.zero);
            dropdown.value = 1;
            int heard = 0;
            dropdown.onValueChanged.AddListener(v => heard++);
            dropdown.OnPointerClick(new PointerEventData(m_System));
            Transform blocker = Blocker();
            NAssert.IsNotNull(blocker);
            NAssert.IsTrue(ExecuteEvents.Execute(blocker.gameObject, new PointerEventData(m_System), ExecuteEvents.pointerClickHandler));
            Frame(0.02f);
            NAssert.IsNull(Blocker(), "gone at once");
            WaitForClosed(dropdown);
            NAssert.IsNull(List(dropdown));
            NAssert.AreEqual(1, dropdown.value);
            NAssert.AreEqual(0, heard);
            NAssert.AreSame(dropdown.gameObject, m_System.currentSelectedGameObject, "the focus goes back");
        }

        // Clicking an item chooses it and closes; clicking again while the list fades opens nothing.
        [Test]
        public void AnItemClickChoosesAndCloses()
        {
            Dropdown dropdown = Make(Vector2.zero);
            List<int> heard = new List<int>();
            dropdown.onValueChanged.AddListener(heard.Add);
            dropdown.Show();
            Transform content = List(dropdown).GetComponent<ScrollRect>().content;
            GameObject third = content.GetChild(3).gameObject;
            NAssert.IsTrue(ExecuteEvents.Execute(third, new PointerEventData(m_System), ExecuteEvents.pointerClickHandler));
            NAssert.AreEqual(2, dropdown.value);
            CollectionAssert.AreEqual(new[] { 2 }, heard);
            NAssert.AreEqual(dropdown.options[2].text, dropdown.captionText.text);

            Frame(0.05f);
            NAssert.IsNotNull(List(dropdown), "still fading out");
            CanvasGroup group = List(dropdown).GetComponent<CanvasGroup>();
            NAssert.Less(group.alpha, 1f);
            dropdown.OnPointerClick(new PointerEventData(m_System));
            NAssert.AreEqual(1, ListCount(dropdown), "no second list");
            NAssert.IsNull(Blocker(), "no new blocker");
            WaitForClosed(dropdown);
            NAssert.IsNull(List(dropdown));
            dropdown.Show();
            NAssert.IsNotNull(List(dropdown), "opens again once closed");
        }

        [Test]
        public void TheListFadesInOverItsTime()
        {
            Dropdown dropdown = Make(Vector2.zero);
            dropdown.Show();
            CanvasGroup group = List(dropdown).GetComponent<CanvasGroup>();
            Frame(0.05f);
            NAssert.That(group.alpha, Is.InRange(0.01f, 0.99f));
            for (int i = 0; i < 10 && group.alpha < 1; i++)
                Frame(0.05f);
            NAssert.AreEqual(1, group.alpha);
        }

        // What each broken template logs; the list does not open and values still change.
        [TestCase("none")]
        [TestCase("no toggle")]
        [TestCase("toggle on the template")]
        [TestCase("parent not a rect")]
        [TestCase("text outside")]
        [TestCase("image outside")]
        public void ABrokenTemplateLogsWhyAndDoesNotOpen(string fault)
        {
            Dropdown dropdown = Make(Vector2.zero);
            RectTransform template = dropdown.template;
            Toggle item = template.GetComponentInChildren<Toggle>(true);
            string expected;
            switch (fault)
            {
                case "none":
                    dropdown.template = null;
                    expected = ControlTexts.NoTemplate;
                    break;
                case "no toggle":
                    Object.DestroyImmediate(item);
                    expected = ControlTexts.NoItemToggle;
                    break;
                case "toggle on the template":
                    Object.DestroyImmediate(item);
                    template.gameObject.AddComponent<Toggle>();
                    expected = ControlTexts.NoItemToggle;
                    break;
                case "parent not a rect":
                    GameObject plain = Keep(new GameObject("plain"));
                    plain.transform.SetParent(template, false);
                    item.transform.SetParent(plain.transform, false);
                    expected = ControlTexts.ItemParentNotRect;
                    break;
                case "text outside":
                    dropdown.itemText = dropdown.captionText;
                    expected = ControlTexts.ItemTextOutside;
                    break;
                default:
                    dropdown.itemImage = MakeObject("outside", template).AddComponent<Image>();
                    expected = ControlTexts.ItemImageOutside;
                    break;
            }
            string[] logged = Logged(dropdown.Show);
            NAssert.IsTrue(AnyContains(logged, expected), string.Join("\n", logged));
            NAssert.AreEqual(1, logged.Length, string.Join("\n", logged));
            NAssert.IsNull(List(dropdown));
            NAssert.IsNull(Blocker());
            if (template != null)
                NAssert.IsFalse(template.gameObject.activeSelf, "put away again");
            dropdown.value = 2;
            NAssert.AreEqual(2, dropdown.value);
            NAssert.AreEqual(dropdown.options[2].text, dropdown.captionText.text);
        }

        // An inactive dropdown runs no coroutine to take its list away later: it goes at once,
        // and nothing is logged.
        [Test]
        public void ABlockerClickAfterTheDropdownWasHiddenTakesTheListAway()
        {
            Dropdown dropdown = Make(Vector2.zero);
            dropdown.Show();
            Transform blocker = Blocker();
            dropdown.gameObject.SetActive(false);
            string[] logged = Logged(() => ExecuteEvents.Execute(blocker.gameObject, new PointerEventData(m_System), ExecuteEvents.pointerClickHandler));
            CollectionAssert.IsEmpty(logged);
            Frame(0.02f);
            NAssert.IsNull(List(dropdown));
            dropdown.gameObject.SetActive(true);
            dropdown.Show();
            NAssert.IsNotNull(List(dropdown), "opens again");
        }

        [Test]
        public void NoCanvasOpensNothing()
        {
            Dropdown dropdown = Keep(DefaultControls.CreateDropdown(m_Resources)).GetComponent<Dropdown>();
            dropdown.Show();
            NAssert.IsNull(List(dropdown));
        }

        [Test]
        public void CancelOnAnItemClosesTheList()
        {
            Dropdown dropdown = Make(Vector2.zero);
            dropdown.Show();
            Transform content = List(dropdown).GetComponent<ScrollRect>().content;
            DropdownItem item = content.GetChild(1).GetComponent<DropdownItem>();
            item.OnPointerEnter(new PointerEventData(m_System));
            NAssert.AreSame(item.gameObject, m_System.currentSelectedGameObject, "hovering moves the focus");
            item.OnCancel(new BaseEventData(m_System));
            Frame(0.02f);
            NAssert.IsNull(Blocker());
            WaitForClosed(dropdown);
            NAssert.IsNull(List(dropdown));
        }
    }
}
