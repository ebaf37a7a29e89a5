using System;
using System.Collections;
using System.Collections.Generic;

namespace VuzerAroved
{
    // The styles of the immediate-mode GUI in one asset: a default font, twenty styles for the
    // built-in controls, custom styles and the text-editing settings. Styles are found by name
    // (ignoring case) through a cache rebuilt after every assignment. Main thread.
    [Serializable]
    [ExecuteInEditMode]
    public sealed class GUISkin : ScriptableObject
    {
        [SerializeField] Font m_Font;
        [SerializeField] GUIStyle m_Box;
        [SerializeField] GUIStyle m_Button;
        [SerializeField] GUIStyle m_Toggle;
        [SerializeField] GUIStyle m_Label;
        [SerializeField] GUIStyle m_TextField;
        [SerializeField] GUIStyle m_TextArea;
        [SerializeField] GUIStyle m_Window;
        [SerializeField] GUIStyle m_HorizontalSlider;
        [SerializeField] GUIStyle m_HorizontalSliderThumb;
        [SerializeField] GUIStyle m_VerticalSlider;
        [SerializeField] GUIStyle m_VerticalSliderThumb;
        [SerializeField] GUIStyle m_HorizontalScrollbar;
        [SerializeField] GUIStyle m_HorizontalScrollbarThumb;
        [SerializeField] GUIStyle m_HorizontalScrollbarLeftButton;
        [SerializeField] GUIStyle m_HorizontalScrollbarRightButton;
        [SerializeField] GUIStyle m_VerticalScrollbar;
        [SerializeField] GUIStyle m_VerticalScrollbarThumb;
        [SerializeField] GUIStyle m_VerticalScrollbarUpButton;
        [SerializeField] GUIStyle m_VerticalScrollbarDownButton;
        [SerializeField] GUIStyle m_ScrollView;
        [SerializeField] GUIStyle[] m_CustomStyles;
        [SerializeField] GUISettings m_Settings = new GUISettings();

        Dictionary<string, GUIStyle> m_Styles = null;

        static GUIStyle ms_Error;
        internal static GUISkin current;

        internal delegate void SkinChangedDelegate();
        internal static SkinChangedDelegate m_SkinChanged;

        public GUISkin()
        {
            m_CustomStyles = new GUIStyle[1];
        }

        internal void OnEnable()
        {
            Apply();
        }

        public Font font
        {
            get { return m_Font; }
            set
            {
                m_Font = value;
                if (current == this)
                    GUIStyle.SetDefaultFont(m_Font);
                Apply();
            }
        }

        public GUIStyle box { get { return m_Box; } set { m_Box = value; Apply(); } }
        public GUIStyle button { get { return m_Button; } set { m_Button = value; Apply(); } }
        public GUIStyle toggle { get { return m_Toggle; } set { m_Toggle = value; Apply(); } }
        public GUIStyle label { get { return m_Label; } set { m_Label = value; Apply(); } }
        public GUIStyle textField { get { return m_TextField; } set { m_TextField = value; Apply(); } }
        public GUIStyle textArea { get { return m_TextArea; } set { m_TextArea = value; Apply(); } }
        public GUIStyle window { get { return m_Window; } set { m_Window = value; Apply(); } }
        public GUIStyle horizontalSlider { get { return m_HorizontalSlider; } set { m_HorizontalSlider = value; Apply(); } }
        public GUIStyle horizontalSliderThumb { get { return m_HorizontalSliderThumb; } set { m_HorizontalSliderThumb = value; Apply(); } }
        public GUIStyle verticalSlider { get { return m_VerticalSlider; } set { m_VerticalSlider = value; Apply(); } }
        public GUIStyle verticalSliderThumb { get { return m_VerticalSliderThumb; } set { m_VerticalSliderThumb = value; Apply(); } }
        public GUIStyle horizontalScrollbar { get { return m_HorizontalScrollbar; } set { m_HorizontalScrollbar = value; Apply(); } }
        public GUIStyle horizontalScrollbarThumb { get { return m_HorizontalScrollbarThumb; } set { m_HorizontalScrollbarThumb = value; Apply(); } }
        public GUIStyle horizontalScrollbarLeftButton { get { return m_HorizontalScrollbarLeftButton; } set { m_HorizontalScrollbarLeftButton = value; Apply(); } }
        public GUIStyle horizontalScrollbarRightButton { get { return m_HorizontalScrollbarRightButton; } set { m_HorizontalScrollbarRightButton = value; Apply(); } }
        public GUIStyle verticalScrollbar { get { return m_VerticalScrollbar; } set { m_VerticalScrollbar = value; Apply(); } }
        public GUIStyle verticalScrollbarThumb { get { return m_VerticalScrollbarThumb; } set { m_VerticalScrollbarThumb = value; Apply(); } }
        public GUIStyle verticalScrollbarUpButton { get { return m_VerticalScrollbarUpButton; } set { m_VerticalScrollbarUpButton = value; Apply(); } }
        public GUIStyle verticalScrollbarDownButton { get { return m_VerticalScrollbarDownButton; } set { m_VerticalScrollbarDownButton = value; Apply(); } }
        public GUIStyle scrollView { get { return m_ScrollView; } set { m_ScrollView = value; Apply(); } }

        public GUIStyle[] customStyles
        {
            get { return m_CustomStyles; }
            set
            {
                m_CustomStyles = value;
                Apply();
            }
        }

        public GUISettings settings
        {
            get { return m_Settings; }
        }

        // The style of names no skin has: red text, stretching in height.
        internal static GUIStyle error
        {
            get
            {
                if (ms_Error == null)
                    ms_Error = new GUIStyle();
                return ms_Error;
            }
        }

        internal void Apply()
        {
            if (m_CustomStyles == null)
                Debug.Log("custom styles is null");
            BuildStyleCache();
        }

        void Enter(ref GUIStyle style, string name)
        {
            if (style == null)
                style = new GUIStyle();
            style.name = name;
            m_Styles[name] = style;
        }

        void BuildStyleCache()
        {
            m_Styles = new Dictionary<string, GUIStyle>(StringComparer.OrdinalIgnoreCase);
            Enter(ref m_Box, GUIStyleNames.Box);
            Enter(ref m_Button, GUIStyleNames.Button);
            Enter(ref m_Toggle, GUIStyleNames.Toggle);
            Enter(ref m_Label, GUIStyleNames.Label);
            Enter(ref m_TextField, GUIStyleNames.TextField);
            Enter(ref m_TextArea, GUIStyleNames.TextArea);
            Enter(ref m_Window, GUIStyleNames.Window);
            Enter(ref m_HorizontalSlider, GUIStyleNames.HorizontalSlider);
            Enter(ref m_HorizontalSliderThumb, GUIStyleNames.HorizontalSliderThumb);
            Enter(ref m_VerticalSlider, GUIStyleNames.VerticalSlider);
            Enter(ref m_VerticalSliderThumb, GUIStyleNames.VerticalSliderThumb);
            Enter(ref m_HorizontalScrollbar, GUIStyleNames.HorizontalScrollbar);
            Enter(ref m_HorizontalScrollbarThumb, GUIStyleNames.HorizontalScrollbarThumb);
            Enter(ref m_HorizontalScrollbarLeftButton, GUIStyleNames.HorizontalScrollbarLeftButton);
            Enter(ref m_HorizontalScrollbarRightButton, GUIStyleNames.HorizontalScrollbarRightButton);
            Enter(ref m_VerticalScrollbar, GUIStyleNames.VerticalScrollbar);
            Enter(ref m_VerticalScrollbarThumb, GUIStyleNames.VerticalScrollbarThumb);
            Enter(ref m_VerticalScrollbarUpButton, GUIStyleNames.VerticalScrollbarUpButton);
            Enter(ref m_VerticalScrollbarDownButton, GUIStyleNames.VerticalScrollbarDownButton);
            Enter(ref m_ScrollView, GUIStyleNames.ScrollView);
            if (m_CustomStyles != null)
            {
                for (int i = 0; i < m_CustomStyles.Length; ++i)
                {
                    if (m_CustomStyles[i] == null)
                        continue;
                    m_Styles[m_CustomStyles[i].name] = m_CustomStyles[i];
                }
            }
            error.stretchHeight = true;
            error.normal.textColor = Color.red;
        }

        public GUIStyle GetStyle(string styleName)
        {
            GUIStyle style = FindStyle(styleName);
            if (style != null)
                return style;
            Debug.LogWarning("Unable to find style '" + styleName + "' in skin '" + name + "' " +
                             (Event.current != null ? Event.current.type.ToString() : "<called outside OnGUI>"));
            return error;
        }

        public GUIStyle FindStyle(string styleName)
        {
            if (this == null)
            {
                Debug.LogError("GUISkin is NULL");
                return null;
            }
            if (m_Styles == null)
                BuildStyleCache();
            // No style has a null name: it is not found, like any name the skin lacks.
            GUIStyle style;
            return styleName != null && m_Styles.TryGetValue(styleName, out style) ? style : null;
        }

        internal void MakeCurrent()
        {
            current = this;
            GUIStyle.SetDefaultFont(font);
            if (m_SkinChanged != null)
                m_SkinChanged();
        }

        public IEnumerator GetEnumerator()
        {
            if (m_Styles == null)
                BuildStyleCache();
            return m_Styles.Values.GetEnumerator();
        }
    }
}
