using System;
using System.Collections.Generic;
using System.Globalization;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine
{
    // The cheats by category, sorted; within a category method cheats come before property
    // cheats (the sort is not stable, so nothing else about the order holds).
    public class CheatSections
    {
        public readonly List<string> sectionNames = new List<string>();
        public readonly Dictionary<string, List<MethodCheat>> sections = new Dictionary<string, List<MethodCheat>>();

        public static int CompareMethod(MethodCheat a, MethodCheat b)
        {
            return (a.IsPropertyCheat ? 1 : 0) - (b.IsPropertyCheat ? 1 : 0);
        }

        // Returns the largest section's size.
        public int Group(List<MethodCheat> cheats)
        {
            sectionNames.Clear();
            sections.Clear();
            foreach (MethodCheat cheat in cheats)
            {
                string category = cheat.attribute.Category;
                List<MethodCheat> list;
                if (!sections.TryGetValue(category, out list))
                {
                    list = new List<MethodCheat>();
                    sections.Add(category, list);
                    sectionNames.Add(category);
                }
                list.Add(cheat);
            }
            sectionNames.Sort();
            int largest = 0;
            foreach (List<MethodCheat> list in sections.Values)
            {
                list.Sort(CompareMethod);
                largest = Math.Max(largest, list.Count);
            }
            return largest;
        }
    }

    // The cheat console drawn every frame with the immediate-mode GUI: every category at once,
    // a control per argument and a run button per cheat. Lengths are physical (inches × dpi).
    public class DisplayOnGui : RezuZarozuzer, IDisplayCheat
    {
        public const float referenceDpi = 96f;
        static readonly Vector2 buttonSize = new Vector2(30f / 96f, 20f / 96f);
        static readonly Vector2 textFieldSize = new Vector2(200f / 96f, 20f / 96f);
        const float toggleSize = 20f / 96f;
        static readonly Vector2 sliderSize = new Vector2(200f / 96f, 15f / 96f);
        static readonly Vector2 thumbSize = new Vector2(15f / 96f, 15f / 96f);

        static GUIStyle labelStyle, sectionStyle, titleStyle, buttonStyle, closeButtonStyle, toggleStyle,
                        sliderStyle, sliderThumbStyle, textFieldStyle;

        Vector2 scrollPosition = Vector2.zero;
        Rect windowRect = new Rect(0f, 0f, Screen.width * 0.9f, Screen.height * 0.85f);
        bool visible;
        readonly CheatSections grouped = new CheatSections();

        public bool Visible { get { return visible; } }
        public List<string> SectionNames { get { return grouped.sectionNames; } }
        public Dictionary<string, List<MethodCheat>> Sections { get { return grouped.sections; } }
        public static GUIStyle LabelStyle { get { return labelStyle; } }

        public void SetContent(List<MethodCheat> cheats) { grouped.Group(cheats); }
        public void ShowContent() { visible = true; }
        public void HideContent() { visible = false; }

        public static int CompareMethod(MethodCheat a, MethodCheat b) { return CheatSections.CompareMethod(a, b); }

        public static int FontSize(float dpi) { return (int)Math.Floor(dpi * 12f / referenceDpi); }

        // Styles of a run are built from the skin of their first drawing; the test resets them.
        public static void ResetStyles()
        {
            labelStyle = sectionStyle = titleStyle = buttonStyle = closeButtonStyle = toggleStyle = null;
            sliderStyle = sliderThumbStyle = textFieldStyle = null;
        }

        static void InitGUIStyles()
        {
            float dpi = Screen.dpi;
            int fontSize = FontSize(dpi);
            GUISkin skin = GUI.skin;
            if (labelStyle == null)
                labelStyle = new GUIStyle(skin.label) { fontSize = fontSize };
            if (sectionStyle == null)
            {
                sectionStyle = new GUIStyle(labelStyle);
                sectionStyle.normal.textColor = Color.grey;
            }
            if (titleStyle == null)
                titleStyle = new GUIStyle(labelStyle);
            if (buttonStyle == null)
                buttonStyle = new GUIStyle(skin.button) { fontSize = fontSize, fixedHeight = buttonSize.y * dpi, padding = new RectOffset(5, 5, 5, 5) };
            if (closeButtonStyle == null)
                closeButtonStyle = new GUIStyle(buttonStyle);
            if (toggleStyle == null)
            {
                float side = toggleSize * dpi;
                toggleStyle = new GUIStyle(skin.toggle)
                {
                    border = new RectOffset(0, 0, 0, 0), overflow = new RectOffset(0, 0, 0, 0), imagePosition = ImagePosition.ImageOnly,
                    padding = new RectOffset((int)side, 0, (int)side, 0), fixedWidth = side, fixedHeight = side,
                };
            }
            if (sliderStyle == null)
                sliderStyle = new GUIStyle(skin.horizontalSlider) { fixedWidth = sliderSize.x * dpi, fixedHeight = sliderSize.y * dpi };
            if (sliderThumbStyle == null)
                sliderThumbStyle = new GUIStyle(skin.horizontalSliderThumb) { fixedWidth = thumbSize.x * dpi, fixedHeight = thumbSize.y * dpi };
            if (textFieldStyle == null)
                textFieldStyle = new GUIStyle(skin.textField) { fontSize = fontSize, fixedWidth = textFieldSize.x * dpi, fixedHeight = textFieldSize.y * dpi };
        }

        void OnGUI()
        {
            if (!visible)
                return;
            InitGUIStyles();
            if (GUILayout.Button(CheatTexts.CloseCaption, closeButtonStyle.ResizeExt(CheatTexts.CloseCaption)))
            {
                if (AbstractCheatManager.IsInstantiated)
                    AbstractCheatManager.Instance.HideCheats();
                return;
            }
            GUIStyle box = GUI.skin.box;
            using (TolvarGUILayout.ScrollView(ref scrollPosition, box, GUILayout.Width(windowRect.width), GUILayout.Height(windowRect.height)))
            using (TolvarGUILayout.Vertical())
            {
                foreach (string name in grouped.sectionNames)
                {
                    using (TolvarGUILayout.Horizontal(box))
                    {
                        GUILayout.FlexibleSpace();
                        GUILayout.Label(name, sectionStyle.ResizeExt(name));
                        GUILayout.FlexibleSpace();
                    }
                    foreach (MethodCheat cheat in grouped.sections[name])
                        cheat.arguments = DrawCheat(cheat);
                }
            }
        }

        static object[] DrawCheat(MethodCheat cheat)
        {
            using (TolvarGUILayout.Horizontal())
            {
                string title = cheat.attribute.Title;
                if (cheat.attribute.GetType() == typeof(CheatKeyCodeAttribute))
                {
                    GUILayout.Label(title, sectionStyle.ResizeExt(title));
                    GUILayout.FlexibleSpace();
                    string shortcut = ShortcutText((CheatKeyCodeAttribute)cheat.attribute);
                    GUILayout.Box(shortcut, sectionStyle.ResizeExt(shortcut));
                    return new object[0];
                }
                GUILayout.Label(title, titleStyle.ResizeExt(title));
                GUILayout.FlexibleSpace();
                object[] arguments = cheat.arguments;
                if (cheat.IsPropertyCheat)
                {
                    arguments[0] = DisplayParam(cheat, arguments[0], cheat.getter.ReturnType);
                }
                else if (arguments.Length > 0)
                {
                    System.Reflection.ParameterInfo[] parameters = cheat.method.GetParameters();
                    using (TolvarGUILayout.Vertical())
                    {
                        for (int i = 0; i < parameters.Length; i++)
                            arguments[i] = DisplayParam(cheat, arguments[i], parameters[i].ParameterType);
                    }
                }
                if (GUILayout.Button(CheatTexts.RunCaption, buttonStyle.ResizeExt(CheatTexts.RunCaption)))
                    AbstractCheatManager.Run(cheat);
                return arguments;
            }
        }

        public static string ShortcutText(CheatKeyCodeAttribute attribute)
        {
            KeyCode first = KeyCode.LeftShift, second = KeyCode.A;
            if (AbstractCheatManager.IsInstantiated)
            {
                first = AbstractCheatManager.Instance.firstModifierKey;
                second = AbstractCheatManager.Instance.secondModifierKey;
            }
            return first + CheatTexts.ShortcutSeparator + second + CheatTexts.ShortcutSeparator + attribute.Key;
        }

        static bool IsInteger(Type type)
        {
            return type == typeof(short) || type == typeof(int) || type == typeof(long) ||
                   type == typeof(ushort) || type == typeof(uint) || type == typeof(ulong);
        }

        public static object DisplayParam(MethodCheat cheat, object value, Type type)
        {
            if (type == typeof(bool))
                return GUILayout.Toggle(value is bool && (bool)value, CheatTexts.ToggleCaption, toggleStyle);
            if (IsInteger(type))
                return DisplayInt(cheat, value);
            if (type == typeof(float))
                return DisplayFloat(cheat, value);
            if (type == typeof(string))
                return GUILayout.TextField(value as string ?? string.Empty, textFieldStyle);
            return value;
        }

        static CheatSliderAttribute Slider(MethodCheat cheat)
        {
            return cheat.attribute.GetType() == typeof(CheatSliderAttribute) ? (CheatSliderAttribute)cheat.attribute : null;
        }

        // Every integer width gets a 32-bit control; the run converts to the parameter's type.
        static object DisplayInt(MethodCheat cheat, object value)
        {
            CheatSliderAttribute slider = Slider(cheat);
            if (slider != null)
            {
                float start = value == null ? (int)slider.DefaultValue : Convert.ToSingle(value, CultureInfo.InvariantCulture);
                float moved = GUILayout.HorizontalSlider(start, slider.MinSlider, slider.MaxSlider, sliderStyle, sliderThumbStyle,
                                                         GUILayout.Width(textFieldSize.x * Screen.dpi));
                return (int)moved;
            }
            int previous = ToInt(value);
            string edited = GUILayout.TextField(previous.ToString(CultureInfo.CurrentCulture), textFieldStyle);
            return ParseInt(edited, previous);
        }

        static object DisplayFloat(MethodCheat cheat, object value)
        {
            CheatSliderAttribute slider = Slider(cheat);
            if (slider != null)
            {
                float start = value == null ? slider.DefaultValue : Convert.ToSingle(value, CultureInfo.InvariantCulture);
                return GUILayout.HorizontalSlider(start, slider.MinSlider, slider.MaxSlider, sliderStyle, sliderThumbStyle,
                                                  GUILayout.Width(textFieldSize.x * Screen.dpi));
            }
            float previous = value == null ? 0f : Convert.ToSingle(value, CultureInfo.InvariantCulture);
            string edited = GUILayout.TextField(previous.ToString(CultureInfo.CurrentCulture), textFieldStyle);
            return ParseFloat(edited, previous);
        }

        // A value some other control stored (a wider integer, a bool) reads as 0 when it does
        // not fit: drawing never raises.
        static int ToInt(object value)
        {
            if (value == null)
                return 0;
            try { return Convert.ToInt32(value, CultureInfo.InvariantCulture); }
            catch (OverflowException) { return 0; }
            catch (InvalidCastException) { return 0; }
            catch (FormatException) { return 0; }
        }

        // Texts follow the current culture; a text that does not parse keeps the previous value.
        public static int ParseInt(string text, int previous)
        {
            int parsed;
            return int.TryParse(text, NumberStyles.Integer, CultureInfo.CurrentCulture, out parsed) ? parsed : previous;
        }

        public static float ParseFloat(string text, float previous)
        {
            float parsed;
            return float.TryParse(text, NumberStyles.Float, CultureInfo.CurrentCulture, out parsed) ? parsed : previous;
        }
    }
}
