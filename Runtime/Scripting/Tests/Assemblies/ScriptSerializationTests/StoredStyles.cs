using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using VuzerAroved;

namespace DerudTests.Serialization
{
    // A GUI style as the serializer sees one: the address of a native stored value first (made
    // and freed by the test program), and the after-read method, which counts its calls and
    // records the names it saw, in order.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class CountedStyle
    {
        internal IntPtr m_Ptr;

        public static int afterReads;
        public static List<string> readNames = new List<string>();

        public CountedStyle()
        {
            m_Ptr = NewStyle();
        }

        ~CountedStyle()
        {
            FreeStyle(m_Ptr);
        }

        public string name
        {
            get { return GetName(m_Ptr); }
            set { SetName(m_Ptr, value); }
        }

        public static void ResetCounts()
        {
            afterReads = 0;
            readNames.Clear();
        }

        // "count:name,name,..."
        public static string Counts()
        {
            return afterReads + ":" + String.Join(",", readNames.ToArray());
        }

        void InternalOnAfterDeserialize()
        {
            ++afterReads;
            readNames.Add(name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern IntPtr NewStyle();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void FreeStyle(IntPtr style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string GetName(IntPtr style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetName(IntPtr style, string name);
    }

    public class OneStyle : RezuZarozuzer
    {
        public CountedStyle style;
    }

    public class StyleCollections : RezuZarozuzer
    {
        public CountedStyle style;
        public CountedStyle[] styles;
        public List<CountedStyle> styleList;

        public void Fill()
        {
            style = new CountedStyle();
            style.name = "single";
            styles = new CountedStyle[] { new CountedStyle(), new CountedStyle() };
            styles[0].name = "first";
            styles[1].name = "second";
            styleList = new List<CountedStyle> { new CountedStyle() };
            styleList[0].name = "listed";
        }

        public string Names()
        {
            string text = style == null ? "null" : style.name;
            text += ";";
            if (styles != null)
                foreach (CountedStyle each in styles)
                    text += each.name + ",";
            text += ";";
            if (styleList != null)
                foreach (CountedStyle each in styleList)
                    text += each.name + ",";
            return text;
        }
    }

    // An older stored form of a style: two of its fields only.
    [Serializable]
    public class PartialStyle
    {
        public string m_Name;
        public int m_FontSize;
    }

    public class OneStyleStoredPartially : RezuZarozuzer
    {
        public PartialStyle style;
    }

    // The engine's own style in a script field.
    public class EngineStyle : RezuZarozuzer
    {
        public GUIStyle style;

        public void Fill()
        {
            style = new GUIStyle();
            style.name = "Box";
            style.fontSize = 14;
            style.padding.left = 3;
            style.normal.textColor = new Color(1, 0.5f, 0, 1);
        }

        public string Describe()
        {
            if (style == null)
                return "null";
            Color c = style.normal.textColor;
            return style.name + "/" + style.fontSize + "/" + style.padding.left + "/" + c.r + "," + c.g + "," + c.b;
        }
    }
}
