using System.Collections.Generic;
using System.Linq;
using AppEdit;
using AppMovie;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppEditTests
{
    [TestFixture]
    public class EditTextTests : ScreenFixture
    {
        FrameSave frame;
        UISprite deleteSprite;
        UILabel deleteLabel;

        [SetUp]
        public void MakeFrame()
        {
            foreach (System.Type type in new[] { typeof(EditTextMenu), typeof(UIInput), typeof(UIButton), typeof(UISprite), typeof(UIToggle) })
                Engine.EnsureScriptAsset(type);
            texts.Colors = new List<Color> { Color.white, Color.red, Color.blue };
            projects.CreateMovie("Film", "Moi", 0, 0);
            Run(Wait(movies.CreateFrame(movies.SelectedMovieId, Ramps(8, 8), created => frame = created, false)));
            frames.SelectFrame(frame.Id);
        }

        static System.Collections.IEnumerator Wait(Coroutine routine) { yield return routine; }

        EditTextMenu Open(TextData data)
        {
            texts.CurrentTextData = data;
            GameObject screen = Make("Edit text");
            Engine.ActivateGameObject(screen, false);
            EditTextMenu menu = Add<EditTextMenu>(screen);
            menu.textInput = Add<UIInput>(Make("input", screen));
            menu.textInput.label = Add<UILabel>(Make("input label", screen));
            menu.textInput.characterLimit = 40;
            menu.counterLabel = Add<UILabel>(Make("counter", screen));
            menu.deleteButton = Add<UIButton>(Make("delete", screen));
            menu.deleteButton.gameObject.AddComponent<BoxCollider>();
            deleteSprite = Add<UISprite>(Make("delete sprite", menu.deleteButton.gameObject));
            deleteLabel = Add<UILabel>(Make("delete label", menu.deleteButton.gameObject));
            for (int i = 0; i < texts.Colors.Count; ++i)
            {
                UIToggle toggle = Add<UIToggle>(Make("colour " + i, screen));
                Add<TextFieldToggleData>(toggle.gameObject).Index = i;
                EventDelegate.Add(toggle.onChange, menu.OnColorToggleChanged);
                menu.colorToggles.Add(toggle);
                menu.colorSwatches.Add(Add<UIWidget>(Make("swatch " + i, screen)));
            }
            Engine.ActivateGameObject(screen, true);
            Frames(2);
            return menu;
        }

        [Test]
        public void ANewTextOpensEmptyWithItsDefaultTextAsPlaceholderAndCanBeDeleted()
        {
            EditTextMenu menu = Open(new TextData { Text = TextData.DefaultText });
            Assert.AreEqual("", menu.textInput.value);
            Assert.AreEqual(TextData.DefaultText, menu.textInput.defaultText);
            Assert.IsTrue(menu.deleteButton.isEnabled);
            Assert.AreEqual(texts.Colors.ToArray(), menu.colorSwatches.Select(swatch => swatch.color).ToArray());
            Assert.IsFalse(menu.IsModified);
        }

        [TestCase(true, false)]
        [TestCase(false, true)]
        public void TheTitleCannotBeDeletedAndShowsItsDefaultAsPlaceholderButATypedTitleAsItsValue(bool defaultTitle, bool typed)
        {
            string text = defaultTitle ? TextData.DefaultTitleText : "Mon film";
            EditTextMenu menu = Open(new TextData { Text = text, IsMovieTitle = true, FontColor = 2 });
            Assert.IsFalse(menu.deleteButton.isEnabled);
            Assert.AreEqual(menu.deleteButton.disabled, deleteSprite.color);
            Assert.AreEqual(menu.deleteButton.disabled, deleteLabel.color, "the label is greyed too");
            Assert.AreEqual(typed ? text : "", menu.textInput.value);
            Assert.AreEqual(2, menu.SelectedColor, "the stored colour is picked");
            Assert.IsTrue(menu.colorToggles[2].value);
            Assert.IsFalse(menu.IsModified, "showing the stored colour changes nothing");
        }

        [Test]
        public void SavingWithoutTypingStoresAnEmptyTextInTheFrame()
        {
            TextData data = new TextData { Text = TextData.DefaultText };
            EditTextMenu menu = Open(data);
            menu.Save();
            Assert.AreEqual("", data.Text);
            Assert.Contains(data, frame.TextList);
            Assert.IsNull(texts.CurrentTextData);
        }

        [Test]
        public void TypingAndPickingReachTheTextOnlyWhenSaved()
        {
            TextData data = new TextData { Text = "avant" };
            EditTextMenu menu = Open(data);
            menu.textInput.value = "après";
            menu.OnTextChanged();
            menu.colorToggles[1].value = true;
            Assert.AreEqual(1, menu.SelectedColor);
            Assert.AreEqual(Color.red, menu.textInput.editingTextColor);
            Assert.AreEqual("avant", data.Text);
            menu.Save();
            Assert.AreEqual("après", data.Text);
            Assert.AreEqual(1, data.FontColor);
        }

        // The prefab's label takes any number of lines; the screen's input still types one, so
        // the touch keyboard opens single-line and Return ends the typing without a line break.
        [Test]
        public void TheTextIsTypedOnOneLine()
        {
            Engine.UseRecordingKeyboard();
            try
            {
                EditTextMenu menu = Open(new TextData { Text = "avant" });
                Assert.AreEqual(1, menu.textInput.label.maxLineCount);
                menu.textInput.SendMessage("OnSelect", true);
                Frames(2);
                Assert.AreEqual(1, Engine.KeyboardOpenCount());
                StringAssert.Contains("multiline=0", Engine.LastKeyboardParams());
            }
            finally
            {
                Engine.UseNoKeyboard();
            }
        }

        PopupData Queued() { return popups.FirstPopupInQueue; }

        // Back after a change asks; leaving then writes nothing. Without a change it leaves at once.
        [TestCase(true, false)]
        [TestCase(false, true)]
        [TestCase(false, false)]
        public void BackAsksBeforeDroppingATypedTextOrAPickedColour(bool typing, bool picking)
        {
            TextData data = new TextData { Text = "avant" };
            EditTextMenu menu = Open(data);
            if (typing)
            {
                menu.textInput.value = "après";
                menu.OnTextChanged();
            }
            if (picking)
                menu.colorToggles[2].value = true;
            menu.OnBackClicked();
            bool asked = typing || picking;
            Assert.AreEqual(asked, Queued() != null);
            if (asked)
            {
                Assert.AreEqual(new[] { AppUiTexts.CancelTag, AppUiTexts.ConfirmTag }, Queued().CommandList.Select(command => command.tag).ToArray());
                Queued().CommandList[1].action();
            }
            Assert.AreEqual("avant", data.Text);
            Assert.AreEqual(0, data.FontColor);
            Assert.AreEqual(0, frame.TextList.Count);
        }

        [Test]
        public void DeletingATextRemovesItFromTheFrameAndLeavesWithoutASecondQuestion()
        {
            TextData data = new TextData { Text = "à effacer" };
            frame.TextList.Add(data);
            EditTextMenu menu = Open(data);
            menu.textInput.value = "changé";
            menu.OnTextChanged();
            menu.OnDeleteClicked();
            PopupData question = Queued();
            Assert.AreEqual(new[] { AppUiTexts.CancelTag, AppUiTexts.ConfirmTag }, question.CommandList.Select(command => command.tag).ToArray());
            question.CommandList[1].action();
            Assert.AreEqual(0, frame.TextList.Count);
            Assert.IsNull(texts.CurrentTextData);
            Assert.IsFalse(popups.Queue.Any(popup => popup != question), "no second question");
        }
    }
}
