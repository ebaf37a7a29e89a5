using System;
using System.Collections.Generic;
using System.Globalization;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;

namespace TolvarEngine
{
    // One line of the canvas cheat console, serving either as a cheat line (caption with a
    // shortcut text or a run button) or as an argument row (parameter name and one control).
    // Every control writes each change back into the cheat's argument slot, so values stay when
    // the console is closed and opened again.
    public class CheatLineDisplayUGui
    {
        public GameObject lineRoot;
        public Text titleLabel;
        public Text shortcutLabel;
        public Text argumentNameLabel;
        public Text sliderValueLabel;
        public Scrollbar scrollbar;
        public Toggle toggle;
        public InputField inputField;
        public Button runButton;
        public readonly List<CheatLineDisplayUGui> argumentRows = new List<CheatLineDisplayUGui>();
        public Selectable control;
        public Image lineBackground;
        public bool keyboardOpen;
        public Type parameterType;
        MethodCheat rowCheat;
        int rowIndex;

        public CheatLineDisplayUGui(Transform parent, float scale, Sprite sprite, Material material)
        {
            lineBackground = UGuiFactory.CreateImage2D(CheatTexts.LineName, parent, sprite, material);
            lineBackground.color = new Color(0.9f, 0.9f, 0.9f, 1f);
            lineRoot = lineBackground.gameObject;
            Transform line = lineRoot.transform;
            titleLabel = Label(CheatTexts.TitleName, (int)(scale * 30f), line, 0.02f, 0f, 0.6f, 1f, TextAnchor.MiddleLeft);
            shortcutLabel = Label(CheatTexts.LabelName, (int)(scale * 30f), line, 0.625f, 0f, 0.94f, 1f, TextAnchor.MiddleRight);
            argumentNameLabel = Label(CheatTexts.LabelName, (int)(scale * 20f), line, 0.02f, 0.25f, 0.28f, 0.75f, TextAnchor.MiddleRight);
            argumentNameLabel.verticalOverflow = VerticalWrapMode.Truncate;
            argumentNameLabel.resizeTextMinSize = 1;
            sliderValueLabel = Label(CheatTexts.LabelName, (int)(scale * 20f), line, 0.5f, 0.05f, 0.7f, 0.3f, TextAnchor.MiddleCenter);
            sliderValueLabel.verticalOverflow = VerticalWrapMode.Truncate;
            sliderValueLabel.resizeTextMinSize = 1;
            runButton = UGuiFactory.CreateButtonWithLabel(CheatTexts.RunCaption, CheatTexts.RunCaption, (int)(scale * 30f), line, sprite, material);
            UGuiFactory.SnapToAnchorBounds((RectTransform)runButton.transform, 0.82f, 0.05f, 0.94f, 0.95f);
            scrollbar = UGuiFactory.CreateScrollbar(CheatTexts.HandleName, sprite, material, Scrollbar.Direction.LeftToRight, line);
            UGuiFactory.SnapToAnchorBounds((RectTransform)scrollbar.transform, 0.3f, 0.3f, 0.94f, 0.7f);
            toggle = UGuiFactory.CreateToggle(CheatTexts.CheckmarkName, sprite, material, line);
            RectTransform toggleRect = (RectTransform)toggle.transform;
            float side = scale * 40f;
            toggleRect.anchorMin = toggleRect.anchorMax = new Vector2(0.3f, 0.8f);
            toggleRect.anchoredPosition = new Vector2(side / 2f, -side / 2f);
            toggleRect.sizeDelta = new Vector2(side, side);
            inputField = UGuiFactory.CreateInputField(CheatTexts.TextName, (int)(scale * 18f), sprite, material, line);
            UGuiFactory.SnapToAnchorBounds((RectTransform)inputField.transform, 0.3f, 0.2f, 0.94f, 0.8f);
            HideElements();
            lineRoot.SetActive(false);
        }

        static Text Label(string name, int size, Transform parent, float x0, float y0, float x1, float y1, TextAnchor alignment)
        {
            Text label = UGuiFactory.CreateLabel(name, string.Empty, size, parent);
            UGuiFactory.SnapToAnchorBounds(label.rectTransform, x0, y0, x1, y1);
            label.alignment = alignment;
            return label;
        }

        void HideElements()
        {
            titleLabel.gameObject.SetActive(false);
            shortcutLabel.gameObject.SetActive(false);
            argumentNameLabel.gameObject.SetActive(false);
            sliderValueLabel.gameObject.SetActive(false);
            runButton.gameObject.SetActive(false);
            scrollbar.gameObject.SetActive(false);
            toggle.gameObject.SetActive(false);
            inputField.gameObject.SetActive(false);
        }

        public void CreateShortcutCheatLineDisplay(MethodCheat cheat)
        {
            lineRoot.SetActive(true);
            titleLabel.gameObject.SetActive(true);
            titleLabel.text = cheat.attribute.Title;
            shortcutLabel.gameObject.SetActive(true);
            shortcutLabel.text = DisplayOnGui.ShortcutText((CheatKeyCodeAttribute)cheat.attribute);
        }

        public void CreateButtonCheatLineDisplay(MethodCheat cheat)
        {
            lineRoot.SetActive(true);
            titleLabel.gameObject.SetActive(true);
            titleLabel.text = cheat.attribute.Title;
            runButton.gameObject.SetActive(true);
        }

        public void HideCheatLineDisplay()
        {
            HideElements();
            lineRoot.SetActive(false);
            runButton.onClick.RemoveAllListeners();
            argumentRows.Clear();
            control = null;
            keyboardOpen = false;
        }

        static bool IsSigned(Type type) { return type == typeof(short) || type == typeof(int) || type == typeof(long); }
        static bool IsUnsigned(Type type) { return type == typeof(ushort) || type == typeof(uint) || type == typeof(ulong); }
        static bool IsInteger(Type type) { return IsSigned(type) || IsUnsigned(type); }

        static CheatSliderAttribute Slider(MethodCheat cheat)
        {
            return cheat.attribute.GetType() == typeof(CheatSliderAttribute) ? (CheatSliderAttribute)cheat.attribute : null;
        }

        public void CreateArgumentsDisplay(MethodCheat cheat, Type type, string name, int index)
        {
            rowCheat = cheat;
            rowIndex = index;
            parameterType = type;
            argumentNameLabel.gameObject.SetActive(true);
            argumentNameLabel.text = name;
            object stored = index < cheat.arguments.Length ? cheat.arguments[index] : null;
            if (type == typeof(bool))
                SetupBoolDisplay(stored);
            else if ((IsSigned(type) || type == typeof(float)) && Slider(cheat) != null)
                SetupSliderDisplay(Slider(cheat), stored);
            else if (IsInteger(type))
                SetupInputFieldDisplay(stored, InputField.ContentType.IntegerNumber);
            else if (type == typeof(float))
                SetupInputFieldDisplay(stored, InputField.ContentType.DecimalNumber);
            else
                SetupInputFieldDisplay(stored, InputField.ContentType.Standard);
            control.gameObject.SetActive(true);
        }

        void Store(object value)
        {
            if (rowCheat != null && rowIndex < rowCheat.arguments.Length)
                rowCheat.arguments[rowIndex] = value;
        }

        void SetupBoolDisplay(object stored)
        {
            toggle.onValueChanged.RemoveAllListeners();
            toggle.isOn = stored is bool && (bool)stored;
            toggle.onValueChanged.AddListener(on => Store(on));
            control = toggle;
        }

        void SetupSliderDisplay(CheatSliderAttribute slider, object stored)
        {
            scrollbar.onValueChanged.RemoveAllListeners();
            scrollbar.value = ComputeSliderDefaultValue(slider, stored, parameterType);
            RefreshSliderLabel(slider);
            scrollbar.onValueChanged.AddListener(position => { RefreshSliderLabel(slider); Store(SliderArgument(slider, position)); });
            sliderValueLabel.gameObject.SetActive(true);
            control = scrollbar;
        }

        void RefreshSliderLabel(CheatSliderAttribute slider)
        {
            sliderValueLabel.text = SliderValue(slider, scrollbar.value).ToString(CultureInfo.CurrentCulture);
        }

        static float SliderValue(CheatSliderAttribute slider, float position)
        {
            return slider.MinSlider + position * (slider.MaxSlider - slider.MinSlider);
        }

        object SliderArgument(CheatSliderAttribute slider, float position)
        {
            return ConvertNumber(SliderValue(slider, position), parameterType);
        }

        static object ConvertNumber(float value, Type type)
        {
            if (type == typeof(short)) return (short)value;
            if (type == typeof(int)) return (int)value;
            if (type == typeof(long)) return (long)value;
            return value;
        }

        // The stored value is read as a value in the slider's range (the immediate-mode display
        // reads it so too); an empty one starts at the attribute's default value. A range of no
        // width has one position: 0.
        public static float ComputeSliderDefaultValue(CheatSliderAttribute slider, object stored, Type type)
        {
            float range = slider.MaxSlider - slider.MinSlider;
            if (!(Math.Abs(range) > 0f))
                return 0f;
            float value;
            if (stored == null)
                value = slider.DefaultValue;
            else if (IsSigned(type) || type == typeof(float))
                value = Convert.ToSingle(stored, CultureInfo.InvariantCulture);
            else
                return 0f;
            float position = (value - slider.MinSlider) / range;
            return float.IsNaN(position) ? 0f : Mathf.Clamp01(position);
        }

        void SetupInputFieldDisplay(object stored, InputField.ContentType contentType)
        {
            inputField.onValueChanged.RemoveAllListeners();
            inputField.contentType = contentType;
            inputField.text = CheatTexts.InputDefault;
            if (stored != null)
                inputField.text = Convert.ToString(stored, CultureInfo.CurrentCulture);
            inputField.onValueChanged.AddListener(OnInputFieldValueChanged);
            control = inputField;
        }

        void OnInputFieldValueChanged(string text) { Store(ParseArgument(text, parameterType)); }

        // Number texts follow the current culture; a text that does not parse gives 0 of the
        // parameter's type. Strings pass unchanged.
        public static object ParseArgument(string text, Type type)
        {
            object parsed;
            if (TryParse(text, type, out parsed))
                return parsed;
            if (type == typeof(string))
                return text;
            return IsInteger(type) || type == typeof(float) ? Convert.ChangeType(0, type, CultureInfo.InvariantCulture) : null;
        }

        public static bool TryParse(string text, Type type, out object value)
        {
            value = null;
            CultureInfo culture = CultureInfo.CurrentCulture;
            if (type == typeof(string)) { value = text; return true; }
            if (text == null)
                return false;
            if (type == typeof(short)) { short v; if (short.TryParse(text, NumberStyles.Integer, culture, out v)) { value = v; return true; } return false; }
            if (type == typeof(int)) { int v; if (int.TryParse(text, NumberStyles.Integer, culture, out v)) { value = v; return true; } return false; }
            if (type == typeof(long)) { long v; if (long.TryParse(text, NumberStyles.Integer, culture, out v)) { value = v; return true; } return false; }
            if (type == typeof(ushort)) { ushort v; if (ushort.TryParse(text, NumberStyles.Integer, culture, out v)) { value = v; return true; } return false; }
            if (type == typeof(uint)) { uint v; if (uint.TryParse(text, NumberStyles.Integer, culture, out v)) { value = v; return true; } return false; }
            if (type == typeof(ulong)) { ulong v; if (ulong.TryParse(text, NumberStyles.Integer, culture, out v)) { value = v; return true; } return false; }
            if (type == typeof(float)) { float v; if (float.TryParse(text, NumberStyles.Float, culture, out v)) { value = v; return true; } return false; }
            return false;
        }

        public object FetchArgument(MethodCheat cheat)
        {
            if (control is Scrollbar)
            {
                CheatSliderAttribute slider = Slider(cheat);
                return slider == null ? (object)0 : SliderArgument(slider, scrollbar.value);
            }
            if (control is InputField)
                return ParseArgument(inputField.text, parameterType);
            if (control is Toggle)
                return toggle.isOn;
            return 0;
        }

        public bool IsNumberField
        {
            get
            {
                return control is InputField && (inputField.contentType == InputField.ContentType.IntegerNumber ||
                                                  inputField.contentType == InputField.ContentType.DecimalNumber);
            }
        }

        public void OnSubmit()
        {
            if (runButton.gameObject.activeSelf)
            {
                runButton.onClick.Invoke();
                return;
            }
            if (control is InputField && !keyboardOpen)
            {
                if (IsNumberField)
                    OpenNumKeyboard();
                else
                    OpenStringKeyboard();
            }
            else if (control is Toggle)
            {
                toggle.isOn = !toggle.isOn;
            }
        }

        public void OnCancel() { }

        public bool OnMove(AxisEventData eventData)
        {
            if (!(control is Scrollbar))
                return false;
            OnMoveScrollbar(eventData);
            return true;
        }

        void OnMoveScrollbar(AxisEventData eventData)
        {
            float step = 0.1f * Math.Abs(eventData.moveVector.x);
            if (eventData.moveDir == MoveDirection.Left)
                scrollbar.value = scrollbar.value - step;
            else if (eventData.moveDir == MoveDirection.Right)
                scrollbar.value = scrollbar.value + step;
        }

        public RectTransform GetComponentToHighlight()
        {
            if (runButton.gameObject.activeSelf)
                return (RectTransform)runButton.transform;
            if (control != null)
                return (RectTransform)control.transform;
            return lineBackground.rectTransform;
        }

        public bool GetIsSelected() { return keyboardOpen; }

        public bool NumKeyboardValidation(string text)
        {
            object value;
            return (IsInteger(parameterType) || parameterType == typeof(float)) && TryParse(text, parameterType, out value);
        }

        void OpenNumKeyboard()
        {
            CheatKeyboard keyboard = CheatControllerInput.NumKeyboard;
            if (keyboard == null)
                return;
            keyboardOpen = true;
            keyboard.AllowFloatingPoint = inputField.contentType == InputField.ContentType.DecimalNumber;
            keyboard.RequestInput(OnKeyboardConfirm, text => string.IsNullOrEmpty(text) || NumKeyboardValidation(text), inputField.text);
        }

        void OpenStringKeyboard()
        {
            CheatKeyboard keyboard = CheatControllerInput.WordKeyboard;
            if (keyboard == null)
                return;
            keyboardOpen = true;
            keyboard.RequestInput(OnKeyboardConfirm, null, inputField.text);
        }

        void OnKeyboardConfirm(string text)
        {
            if (text != null)
                inputField.text = text;
            keyboardOpen = false;
        }
    }
}
