using System;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // What a control shows: a text, an image and a tooltip. The native side reads the three
    // fields in this order when it converts a content for drawing or measuring.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    [RequiredByNativeCode]
    public class GUIContent
    {
        [SerializeField] string m_Text = String.Empty;
        [SerializeField] Texture m_Image;
        [SerializeField] string m_Tooltip = String.Empty;

        static readonly GUIContent s_Text = new GUIContent();
        static readonly GUIContent s_Image = new GUIContent();
        static readonly GUIContent s_TextImage = new GUIContent();

        public static GUIContent none = new GUIContent("");

        public GUIContent() {}
        public GUIContent(string text) : this(text, null, String.Empty) {}
        public GUIContent(Texture image) : this(String.Empty, image, String.Empty) {}
        public GUIContent(string text, Texture image) : this(text, image, String.Empty) {}
        public GUIContent(string text, string tooltip) : this(text, null, tooltip) {}
        public GUIContent(Texture image, string tooltip) : this(String.Empty, image, tooltip) {}

        public GUIContent(string text, Texture image, string tooltip)
        {
            this.text = text;
            this.image = image;
            this.tooltip = tooltip;
        }

        public GUIContent(GUIContent src)
        {
            if (src == null)
                throw new NullReferenceException("src");
            text = src.m_Text;
            image = src.m_Image;
            tooltip = src.m_Tooltip;
        }

        public string text { get { return m_Text; } set { m_Text = value; } }
        public Texture image { get { return m_Image; } set { m_Image = value; } }
        public string tooltip { get { return m_Tooltip; } set { m_Tooltip = value; } }

        // The control-id hint of a content: equal texts give equal hints, no text gives 0.
        internal int hash
        {
            get { return String.IsNullOrEmpty(m_Text) ? 0 : m_Text.GetHashCode() * 37; }
        }

        // The shared temporary contents: valid until the next Temp call of the same form.
        internal static GUIContent Temp(string t)
        {
            s_Text.m_Text = t;
            s_Text.m_Tooltip = String.Empty;
            return s_Text;
        }

        internal static GUIContent Temp(string t, string tooltip)
        {
            s_Text.m_Text = t;
            s_Text.m_Tooltip = tooltip;
            return s_Text;
        }

        internal static GUIContent Temp(Texture i)
        {
            s_Image.m_Image = i;
            s_Image.m_Tooltip = String.Empty;
            return s_Image;
        }

        internal static GUIContent Temp(Texture i, string tooltip)
        {
            s_Image.m_Image = i;
            s_Image.m_Tooltip = tooltip;
            return s_Image;
        }

        internal static GUIContent Temp(string t, Texture i)
        {
            s_TextImage.m_Text = t;
            s_TextImage.m_Image = i;
            return s_TextImage;
        }

        internal static GUIContent[] Temp(string[] texts)
        {
            GUIContent[] contents = new GUIContent[texts.Length];
            for (int i = 0; i < texts.Length; ++i)
                contents[i] = new GUIContent(texts[i]);
            return contents;
        }

        internal static GUIContent[] Temp(Texture[] images)
        {
            GUIContent[] contents = new GUIContent[images.Length];
            for (int i = 0; i < images.Length; ++i)
                contents[i] = new GUIContent(images[i]);
            return contents;
        }

        // Drops what the temporary contents still point at (a pass's texts and images).
        internal static void ClearStaticCache()
        {
            s_Text.m_Text = null;
            s_Text.m_Tooltip = String.Empty;
            s_Image.m_Image = null;
            s_Image.m_Tooltip = String.Empty;
            s_TextImage.m_Text = null;
            s_TextImage.m_Image = null;
        }
    }
}
