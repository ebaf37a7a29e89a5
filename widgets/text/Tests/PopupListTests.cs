using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsTextTests
{
    // Writes every choice a popup reports.
    public class ChoiceLog : RezuZarozuzer
    {
        public static List<string> choices = new List<string>();

        public void Chosen() { choices.Add(UIPopupList.current.value); }
    }

    [TestFixture]
    public class PopupListTests : TimedTextFixture
    {
        GameObject root;

        [SetUp]
        public void ForgetChoices()
        {
            ChoiceLog.choices.Clear();
            PlayerPrefs.DeleteAll();
        }

        [TearDown]
        public void ForgetLanguage()
        {
            Localization.dictionary = null;
            PlayerPrefs.DeleteAll();
            UICamera.currentTouch = null;
            UICamera.currentCamera = null;
        }

        // A 100 x 30 control at the centre of a root's panel, listing A, B and C in 20-high
        // glyphs on a 4-pixel padding; the highlight sprite has borders of 2.
        UIPopupList MakePopup(params string[] items)
        {
            root = Make("root");
            Add<UIRoot>(root);
            Add<UIPanel>(root);
            GameObject control = Make("control");
            control.transform.parent = root.transform;
            control.transform.localPosition = Vector3.zero;
            control.transform.localScale = Vector3.one;
            UIWidget w = Add<UIWidget>(control);
            w.SetDimensions(100, 30);
            UISpriteData hl = Sprite("highlight", 20, 0, 10, 10);
            hl.SetBorder(2, 2, 2, 2);
            UIPopupList popup = Add<UIPopupList>(control);
            popup.atlas = MakeAtlas("popup atlas", 64, Sprite("background", 0, 0, 10, 10), hl);
            popup.bitmapFont = MakeBitmapFont("popup font", 20, 10);
            popup.fontSize = 20;
            popup.backgroundSprite = "background";
            popup.highlightSprite = "highlight";
            popup.isAnimated = false;
            popup.items.AddRange(items);
            EventDelegate.Add(popup.onChange, Add<ChoiceLog>(control).Chosen);
            return popup;
        }

        static Transform List(UIPopupList popup)
        {
            Transform list = popup.transform.parent.Find("Drop-down List");
            Assert.IsNotNull(list, "the open list");
            return list;
        }

        static UILabel Item(UIPopupList popup, int index)
        {
            return List(popup).Find(index.ToString()).GetComponent<UILabel>();
        }

        static UISprite Highlight(UIPopupList popup)
        {
            return List(popup).GetComponentsInChildren<UISprite>().First(s => s.spriteName == "highlight");
        }

        static void Open(UIPopupList popup)
        {
            popup.SendMessage("OnClick");
        }

        static void Key(UIPopupList popup, KeyCode key)
        {
            popup.SendMessage("OnKey", key);
        }

        [Test]
        public void APopupWithoutAValueStartsWithItsFirstItemReportedOnce()
        {
            UIPopupList popup = MakePopup("A", "B", "C");
            Frames(1);
            Assert.AreEqual("A", popup.value);
            Assert.AreEqual(new[] { "A" }, ChoiceLog.choices);
            popup.value = "A";
            Assert.AreEqual(new[] { "A", "A" }, ChoiceLog.choices, "the same value is reported again");
        }

        [Test]
        public void OpeningListsTheItemsAndHighlightsTheCurrentOne()
        {
            UIPopupList popup = MakePopup("A", "B", "C");
            Frames(1);
            popup.value = "B";
            Open(popup);
            Assert.IsTrue(popup.isOpen);
            Assert.AreEqual(new[] { "A", "B", "C" }, Enumerable.Range(0, 3).Select(i => Item(popup, i).text).ToArray());
            UILabel b = Item(popup, 1);
            Assert.AreEqual(b.cachedTransform.localPosition + new Vector3(-2f, 2f, 1f), Highlight(popup).cachedTransform.localPosition);
            Assert.AreEqual(new Vector3(4f, -28f, -1f), b.cachedTransform.localPosition, "below A's 20 and two paddings");
            Assert.IsNotNull(b.GetComponent<BoxCollider>() ?? (Component)b.GetComponent<BoxCollider2D>(), "items are touch targets");
        }

        // The animated list ends where the instant one starts, and fades out before it goes.
        [Test]
        public void AnAnimatedListSettlesWhereAnInstantOneOpensAndFadesOutOnClosing()
        {
            UIPopupList popup = MakePopup("A", "B", "C");
            popup.value = "B";
            Open(popup);
            Vector3[] instant = Enumerable.Range(0, 3).Select(i => Item(popup, i).cachedTransform.localPosition).ToArray();
            Vector3 instantHighlight = Highlight(popup).cachedTransform.localPosition;
            popup.Close();
            Frames(1);
            popup.isAnimated = true;
            Open(popup);
            Assert.AreEqual(0f, Item(popup, 0).alpha, "items fade in");
            Frames(8);
            Assert.AreEqual(instant, Enumerable.Range(0, 3).Select(i => Item(popup, i).cachedTransform.localPosition).ToArray());
            Assert.AreEqual(instantHighlight, Highlight(popup).cachedTransform.localPosition);
            Assert.AreEqual(1f, Item(popup, 2).alpha, 1e-4f);
            Transform list = List(popup);
            Item(popup, 0).gameObject.SendMessage("OnHover", true);
            Frames(8);
            Assert.AreEqual(Item(popup, 0).cachedTransform.localPosition + new Vector3(-2f, 2f, 1f),
                            Highlight(popup).cachedTransform.localPosition, "the highlight follows the hovered item");
            popup.Close();
            Assert.IsFalse(popup.isOpen);
            Assert.IsFalse(list.GetComponentInChildren<Collider>().enabled, "a closing list takes no touches");
            Frames(8);
            Assert.IsTrue(list == null, "the list object goes once faded");
        }

        [Test]
        public void OpeningWithoutAValueHighlightsTheFirstItem()
        {
            UIPopupList popup = MakePopup("A", "B");
            Open(popup);
            Assert.AreEqual(Item(popup, 0).cachedTransform.localPosition + new Vector3(-2f, 2f, 1f),
                            Highlight(popup).cachedTransform.localPosition);
        }

        [Test]
        public void ArrowKeysStepThroughTheItemsAndEscapeCloses()
        {
            UIPopupList popup = MakePopup("A", "B", "C");
            popup.value = "none of them";
            ChoiceLog.choices.Clear();
            Open(popup);
            Key(popup, KeyCode.DownArrow);
            Assert.AreEqual("B", popup.value, "down with nothing highlighted picks the second item");
            Key(popup, KeyCode.UpArrow);
            Assert.AreEqual("A", popup.value);
            Key(popup, KeyCode.UpArrow);
            Assert.AreEqual("A", popup.value, "up on the first item does nothing");
            Assert.AreEqual(new[] { "B", "A" }, ChoiceLog.choices);
            Key(popup, KeyCode.Escape);
            Assert.IsFalse(popup.isOpen);
        }

        [Test]
        public void PressingAnItemChoosesItAndItsClickClosesTheList()
        {
            UIPopupList popup = MakePopup("A", "B", "C");
            Open(popup);
            GameObject c = Item(popup, 2).gameObject;
            c.SendMessage("OnPress", true);
            Assert.AreEqual("C", popup.value);
            c.SendMessage("OnClick");
            Assert.IsFalse(popup.isOpen);
            Frames(1);
            Assert.IsNull(popup.transform.parent.Find("Drop-down List"), "the list object is gone");
        }

        [Test]
        public void AClickOnAnOpenPopupClosesItAndAPopupWithoutItemsNeverOpens()
        {
            UIPopupList popup = MakePopup("A");
            Open(popup);
            Open(popup);
            Assert.IsFalse(popup.isOpen);
            popup.items.Clear();
            Open(popup);
            Assert.IsFalse(popup.isOpen);
        }

        [Test]
        public void ALocalizedPopupShowsTranslationsKeepsKeysAndReportsOnALanguageChange()
        {
            UIPopupList popup = MakePopup("yes", "no");
            popup.isLocalized = true;
            UILabel shown = Add<UILabel>(Child(root, "shown"));
            EventDelegate.Add(popup.onChange, shown.SetCurrentSelection);
            Localization.Set("Pirate", new Dictionary<string, string> { { "yes", "aye" }, { "no", "nay" } });
            Frames(1);
            ChoiceLog.choices.Clear();
            Localization.Set("Pirate", new Dictionary<string, string> { { "yes", "aye!" }, { "no", "nay!" } });
            Assert.AreEqual(new[] { "yes" }, ChoiceLog.choices, "the language change reports the value again");
            Assert.AreEqual("aye!", shown.text);
            Open(popup);
            Assert.AreEqual("nay!", Item(popup, 1).text);
            Item(popup, 1).gameObject.SendMessage("OnPress", true);
            Assert.AreEqual("no", popup.value);
        }

        [Test]
        public void LanguageSelectionListsTheKnownLanguagesAndSwitchesToThePickedOne()
        {
            Localization.Set("Pirate", new Dictionary<string, string> { { "yes", "aye" } });
            UIPopupList popup = MakePopup("stale");
            Add<LanguageSelection>(popup.gameObject);
            Frames(1);
            Assert.AreEqual(new[] { "Pirate" }, popup.items.ToArray());
            Assert.AreEqual("Pirate", popup.value);
        }

        [Test]
        public void ASavedOptionRestoresAndStoresThePopupsChoice()
        {
            UIPopupList popup = MakePopup("A", "B", "C");
            UISavedOption saved = Add<UISavedOption>(popup.gameObject);
            saved.keyName = "popup choice " + System.Guid.NewGuid();
            PlayerPrefs.SetString(saved.keyName, "C");
            saved.enabled = false;
            saved.enabled = true;
            Assert.AreEqual("C", popup.value);
            popup.value = "B";
            Assert.AreEqual("B", PlayerPrefs.GetString(saved.keyName));
        }

        [Test]
        public void AnAutoPopupInTheLowerHalfOfItsViewOpensAbove()
        {
            UIPopupList popup = MakePopup("A", "B");
            Camera cam = Make("events").AddComponent<Camera>();
            cam.orthographic = true;
            cam.orthographicSize = 384f;
            cam.transform.position = new Vector3(0f, 0f, -10f);
            cam.gameObject.AddComponent<UICamera>();
            popup.transform.localPosition = new Vector3(0f, -200f, 0f);
            Open(popup);
            Assert.Greater(List(popup).localPosition.y, popup.transform.localPosition.y, "above the control");
            popup.Close();
            popup.transform.localPosition = new Vector3(0f, 200f, 0f);
            Open(popup);
            Assert.Less(List(popup).localPosition.y, popup.transform.localPosition.y, "below the control");
        }

        static GameObject Child(GameObject parent, string name)
        {
            GameObject child = new GameObject(name);
            child.transform.parent = parent.transform;
            return child;
        }
    }
}
