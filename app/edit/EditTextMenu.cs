using System.Collections.Generic;
using System.Globalization;
using AppMovie;
using AppNative;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace AppEdit
{
    // One text typed with its colour and font: the text-field manager's current text (a new
    // card, a tapped card, the title or the author). Save writes it back, delete removes it from
    // the frame, back asks first when something changed and then writes nothing. Main thread.
    public class EditTextMenu : MenuBase
    {
        public UIButton deleteButton;
        public UIInput textInput;
        public UILabel counterLabel;
        public List<UIToggle> colorToggles = new List<UIToggle>();
        public List<UIWidget> colorSwatches = new List<UIWidget>();
        public List<UIToggle> fontToggles = new List<UIToggle>();
        public List<UILabel> fontLabels = new List<UILabel>();

        protected int selectedColor;
        protected int selectedFont;
        protected bool isModified;

        public bool IsModified { get { return isModified; } }
        public int SelectedColor { get { return selectedColor; } }
        public int SelectedFont { get { return selectedFont; } }

        static TextFieldManager Texts { get { return TextFieldManager.Instance; } }

        // A text still holding one of the default texts was never typed: it shows as the
        // input's placeholder.
        protected override void Start()
        {
            base.Start();
            TextData data = Texts.CurrentTextData ?? new TextData();
            selectedColor = data.FontColor;
            selectedFont = data.Font;
            if (textInput != null)
            {
                KeepOnOneLine(textInput);
                textInput.validation = (UIInput.Validation)data.InputValidation;
                if (IsDefaultText(data.Text))
                {
                    textInput.defaultText = data.Text;
                    textInput.value = string.Empty;
                }
                else
                {
                    textInput.value = data.Text;
                }
                textInput.UpdateLabel();
            }
            LoadColorToggles(data);
            LoadFontToggles(data);
            if (deleteButton != null)
            {
                deleteButton.isEnabled = data.CanBeRemoved;
                if (!data.CanBeRemoved)
                    DisableDeleteButton();
            }
            UpdateCounter();
            isModified = false;
        }

        // One line of text: the keyboard opens single-line, so Return ends the typing instead of
        // adding a line break that the card, title, author or credits name would carry.
        public static void KeepOnOneLine(UIInput input)
        {
            if (input != null && input.label != null)
                input.label.maxLineCount = 1;
        }

        static bool IsDefaultText(string text)
        {
            return text == TextData.DefaultTitleText || text == TextData.DefaultAuthorText || text == TextData.DefaultText;
        }

        void UpdateCounter()
        {
            if (counterLabel == null || textInput == null)
                return;
            string length = (textInput.value ?? string.Empty).Length.ToString(CultureInfo.InvariantCulture);
            counterLabel.text = string.Format(CultureInfo.InvariantCulture, Localization.Get(EditTexts.CounterKey), length, textInput.characterLimit);
        }

        public void LoadColorToggles(TextData data)
        {
            for (int i = 0; i < colorSwatches.Count; ++i)
                if (colorSwatches[i] != null)
                    colorSwatches[i].color = Texts.GetColor(i);
            SwitchOn(colorToggles, data.FontColor);
        }

        public void LoadFontToggles(TextData data)
        {
            for (int i = 0; i < fontToggles.Count && i < fontLabels.Count; ++i)
            {
                UIFont font = Texts.GetFont(i);
                if (font == null || fontLabels[i] == null)
                    continue;
                fontLabels[i].bitmapFont = font;
                fontLabels[i].text = font.name;
            }
            SwitchOn(fontToggles, data.Font);
        }

        // A stored index outside the toggles switches none on.
        static void SwitchOn(List<UIToggle> toggles, int index)
        {
            if (index >= 0 && index < toggles.Count && toggles[index] != null)
                toggles[index].value = true;
        }

        // Its label too: a bright label on a greyed button reads as a button that works.
        public void DisableDeleteButton()
        {
            if (deleteButton == null)
                return;
            foreach (UISprite sprite in deleteButton.GetComponentsInChildren<UISprite>(true))
                sprite.color = deleteButton.disabled;
            foreach (UILabel label in deleteButton.GetComponentsInChildren<UILabel>(true))
                label.color = deleteButton.disabled;
        }

        public void OnTextChanged()
        {
            isModified = true;
            UpdateCounter();
        }

        // The toggles' first notifications, showing the stored colour and font, change nothing.
        public void OnSelectedColorChanged(bool selected, int index)
        {
            if (!selected)
                return;
            SoundCues.Click();
            isModified |= index != selectedColor;
            selectedColor = index;
            if (textInput != null)
            {
                textInput.editingTextColor = Texts.GetColor(index);
                textInput.UpdateLabel();
            }
        }

        public void OnSelectedFontChanged(bool selected, int index)
        {
            if (!selected)
                return;
            SoundCues.Click();
            isModified |= index != selectedFont;
            selectedFont = index;
            UIFont font = Texts.GetFont(index);
            if (textInput != null && textInput.label != null && font != null)
            {
                textInput.label.bitmapFont = font;
                textInput.UpdateLabel();
            }
        }

        // The pickers' notifications: the index rides on the toggle's TextFieldToggleData.
        public void OnColorToggleChanged() { ForwardToggle(OnSelectedColorChanged); }
        public void OnFontToggleChanged() { ForwardToggle(OnSelectedFontChanged); }

        static void ForwardToggle(System.Action<bool, int> handler)
        {
            UIToggle toggle = UIToggle.current;
            TextFieldToggleData data = toggle == null ? null : toggle.GetComponent<TextFieldToggleData>();
            if (data != null)
                handler(toggle.value, data.Index);
        }

        public void OnSaveClicked()
        {
            SoundCues.Done();
            if (!DeviceManager.CheckFreeSpace())
                return;
            Save();
            OnSilentBackClicked();
        }

        public void Save()
        {
            TextData data = Texts.CurrentTextData;
            if (data != null)
            {
                data.Text = textInput == null ? data.Text : textInput.value ?? string.Empty;
                data.FontColor = selectedColor;
                data.Font = selectedFont;
                Texts.UpdateCurrentTextField();
            }
            isModified = false;
        }

        public void OnDeleteClicked()
        {
            SoundCues.Click();
            PopupData popup = new PopupData { Title = Localization.Get(EditTexts.DeleteTextTitleKey), Description = Localization.Get(EditTexts.DeleteTextTextKey) };
            popup.AddCommand(Localization.Get(EditTexts.KeepKey), () => { PopupManager.Instance.CloseCurrentPopup(); SoundCues.Done(); }, AppUiTexts.CancelTag);
            popup.AddCommand(Localization.Get(EditTexts.DeleteKey), DeleteAndLeave, AppUiTexts.ConfirmTag);
            PopupManager.Instance.ShowPopup(popup);
        }

        public void DeleteAndLeave()
        {
            PopupManager.Instance.CloseCurrentPopup();
            SoundCues.Play(EditTexts.DeleteSound);
            RemoveTextField();
            OnBackClicked();
        }

        public void RemoveTextField()
        {
            Texts.RemoveCurrentTextField();
            isModified = false;
        }

        public override void OnBackClicked()
        {
            if (!isModified)
            {
                Leave();
                return;
            }
            SoundCues.Back();
            PopupData popup = LeavePopup.Make(EditTexts.LeaveTextTitleKey, EditTexts.LeaveTextTextKey);
            popup.AddCommand(Localization.Get(EditTexts.LeaveKey), LeaveWithoutSaving, AppUiTexts.ConfirmTag);
            PopupManager.Instance.ShowPopup(popup);
        }

        public void LeaveWithoutSaving()
        {
            PopupManager.Instance.CloseCurrentPopup();
            Leave();
        }

        // Leaving without saving forgets the text: a new one never joins its frame, and no later
        // write-back of the current text (a poster field storing its place) may store it.
        void Leave()
        {
            Texts.CurrentTextData = null;
            base.OnBackClicked();
        }
    }
}
