namespace VuzerAroved
{
    // The laid-out button grids, scroll views and windows. Main thread, during OnGUI.
    public partial class GUILayout
    {
        // ---- button grids ----

        public static int Toolbar(int selected, string[] texts, params GUILayoutOption[] options) { return DoToolbar(selected, GUIContent.Temp(texts), GUI.skin.button, options); }
        public static int Toolbar(int selected, Texture[] images, params GUILayoutOption[] options) { return DoToolbar(selected, GUIContent.Temp(images), GUI.skin.button, options); }
        public static int Toolbar(int selected, GUIContent[] contents, params GUILayoutOption[] options) { return DoToolbar(selected, contents, GUI.skin.button, options); }
        public static int Toolbar(int selected, string[] texts, GUIStyle style, params GUILayoutOption[] options) { return DoToolbar(selected, GUIContent.Temp(texts), style, options); }
        public static int Toolbar(int selected, Texture[] images, GUIStyle style, params GUILayoutOption[] options) { return DoToolbar(selected, GUIContent.Temp(images), style, options); }
        public static int Toolbar(int selected, GUIContent[] contents, GUIStyle style, params GUILayoutOption[] options) { return DoToolbar(selected, contents, style, options); }

        // One row as wide as its widest button times the count plus the margins between them; the
        // buttons before the last two are measured with the first button's style.
        static int DoToolbar(int selected, GUIContent[] contents, GUIStyle style, GUILayoutOption[] options)
        {
            GUIStyle first, mid, last;
            GUI.FindStyles(ref style, out first, out mid, out last, GUIStyleNames.FirstSuffix, GUIStyleNames.MiddleSuffix,
                           GUIStyleNames.LastSuffix);
            int n = contents.Length;
            GUIStyle current = n >= 2 ? first : style;
            GUIStyle next = n >= 2 ? mid : style;
            GUIStyle end = n >= 2 ? last : style;
            float margins = current.margin.left;
            Vector2 size = new Vector2(0, 0);
            for (int i = 0; i < n; i++)
            {
                if (i == n - 2)
                {
                    current = next;
                    next = end;
                }
                if (i == n - 1)
                    current = end;
                Vector2 s = current.CalcSize(contents[i]);
                size.x = Mathf.Max(size.x, s.x);
                size.y = Mathf.Max(size.y, s.y);
                margins += i == n - 1 ? current.margin.right : Mathf.Max(current.margin.right, next.margin.left);
            }
            Rect rect = GUILayoutUtility.GetRect(margins + n * size.x, size.y, style, options);
            return GUI.Toolbar(rect, selected, contents, style);
        }

        public static int SelectionGrid(int selected, string[] texts, int xCount, params GUILayoutOption[] options) { return DoSelectionGrid(selected, GUIContent.Temp(texts), xCount, GUI.skin.button, options); }
        public static int SelectionGrid(int selected, Texture[] images, int xCount, params GUILayoutOption[] options) { return DoSelectionGrid(selected, GUIContent.Temp(images), xCount, GUI.skin.button, options); }
        public static int SelectionGrid(int selected, GUIContent[] contents, int xCount, params GUILayoutOption[] options) { return DoSelectionGrid(selected, contents, xCount, GUI.skin.button, options); }
        public static int SelectionGrid(int selected, string[] texts, int xCount, GUIStyle style, params GUILayoutOption[] options) { return DoSelectionGrid(selected, GUIContent.Temp(texts), xCount, style, options); }
        public static int SelectionGrid(int selected, Texture[] images, int xCount, GUIStyle style, params GUILayoutOption[] options) { return DoSelectionGrid(selected, GUIContent.Temp(images), xCount, style, options); }
        public static int SelectionGrid(int selected, GUIContent[] contents, int xCount, GUIStyle style, params GUILayoutOption[] options) { return DoSelectionGrid(selected, contents, xCount, style, options); }

        static int DoSelectionGrid(int selected, GUIContent[] contents, int xCount, GUIStyle style, GUILayoutOption[] options)
        {
            Rect rect = GUIGridSizer.GetRect(contents, xCount, style, options);
            return GUI.SelectionGrid(rect, selected, contents, xCount, style);
        }

        // ---- scroll views ----

        public static Vector2 BeginScrollView(Vector2 scrollPosition, params GUILayoutOption[] options)
        {
            return BeginScrollView(scrollPosition, false, false, GUI.skin.horizontalScrollbar, GUI.skin.verticalScrollbar,
                                   GUI.skin.scrollView, options);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              params GUILayoutOption[] options)
        {
            return BeginScrollView(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, GUI.skin.horizontalScrollbar,
                                   GUI.skin.verticalScrollbar, GUI.skin.scrollView, options);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                              params GUILayoutOption[] options)
        {
            return BeginScrollView(scrollPosition, false, false, horizontalScrollbar, verticalScrollbar, GUI.skin.scrollView,
                                   options);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, GUIStyle style)
        {
            return BeginScrollView(scrollPosition, style, null);
        }

        // The scrollbars are the skin's styles named after the style with the two suffixes, else
        // the skin's own scrollbars.
        public static Vector2 BeginScrollView(Vector2 scrollPosition, GUIStyle style, params GUILayoutOption[] options)
        {
            string name = style.name;
            GUIStyle horizontal = GUI.skin.FindStyle(name + GUIStyleNames.HorizontalScrollbarSuffix) ?? GUI.skin.horizontalScrollbar;
            GUIStyle vertical = GUI.skin.FindStyle(name + GUIStyleNames.VerticalScrollbarSuffix) ?? GUI.skin.verticalScrollbar;
            return BeginScrollView(scrollPosition, false, false, horizontal, vertical, style, options);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                              params GUILayoutOption[] options)
        {
            return BeginScrollView(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar,
                                   verticalScrollbar, GUI.skin.scrollView, options);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, GUIStyle background,
                                              params GUILayoutOption[] options)
        {
            GUIUtility.CheckOnGUI();
            GUIScrollGroup g = (GUIScrollGroup)GUILayoutUtility.BeginLayoutGroup(background, null, typeof(GUIScrollGroup));
            if (Event.current.type == EventType.Layout)
            {
                g.resetCoords = true;
                g.isVertical = true;
                g.stretchWidth = 1;
                g.stretchHeight = 1;
                g.verticalScrollbar = verticalScrollbar;
                g.horizontalScrollbar = horizontalScrollbar;
                g.needsVerticalScrollbar = alwaysShowVertical;
                g.needsHorizontalScrollbar = alwaysShowHorizontal;
                g.ApplyOptions(options);
            }
            return GUI.BeginScrollView(g.rect, scrollPosition, new Rect(0, 0, g.clientWidth, g.clientHeight),
                                       alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar,
                                       background);
        }

        public static void EndScrollView()
        {
            EndScrollView(true);
        }

        public static void EndScrollView(bool handleScrollWheel)
        {
            GUILayoutUtility.EndLayoutGroup();
            GUI.EndScrollView(handleScrollWheel);
        }

        // ---- windows ----

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, string text, params GUILayoutOption[] options) { return DoWindow(id, screenRect, func, GUIContent.Temp(text), GUI.skin.window, options); }
        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, Texture image, params GUILayoutOption[] options) { return DoWindow(id, screenRect, func, GUIContent.Temp(image), GUI.skin.window, options); }
        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content, params GUILayoutOption[] options) { return DoWindow(id, screenRect, func, content, GUI.skin.window, options); }
        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, string text, GUIStyle style, params GUILayoutOption[] options) { return DoWindow(id, screenRect, func, GUIContent.Temp(text), style, options); }
        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, Texture image, GUIStyle style, params GUILayoutOption[] options) { return DoWindow(id, screenRect, func, GUIContent.Temp(image), style, options); }
        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content, GUIStyle style, params GUILayoutOption[] options) { return DoWindow(id, screenRect, func, content, style, options); }

        static Rect DoWindow(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content, GUIStyle style,
                             GUILayoutOption[] options)
        {
            GUIUtility.CheckOnGUI();
            LayoutedWindow window = new LayoutedWindow(func, screenRect, content, options, style);
            return GUI.Window(id, screenRect, window.DoWindow, content, style);
        }

        // A window sized to its content: its function makes the window's root group a window group,
        // which the layout after the function sizes and hands back to the native window.
        sealed class LayoutedWindow
        {
            readonly GUI.WindowFunction m_Func;
            readonly Rect m_ScreenRect;
            readonly GUILayoutOption[] m_Options;
            readonly GUIStyle m_Style;

            internal LayoutedWindow(GUI.WindowFunction f, Rect screenRect, GUIContent content, GUILayoutOption[] options,
                                    GUIStyle style)
            {
                m_Func = f;
                m_ScreenRect = screenRect;
                m_Options = options;
                m_Style = style;
            }

            public void DoWindow(int windowID)
            {
                GUILayoutGroup g = GUILayoutUtility.topLevel;
                if (Event.current.type == EventType.Layout)
                {
                    g.resetCoords = true;
                    g.rect = m_ScreenRect;
                    if (m_Options != null)
                        g.ApplyOptions(m_Options);
                    g.isWindow = true;
                    g.windowID = windowID;
                    g.style = m_Style;
                    g.ApplyStyleSettings(m_Style);
                }
                else
                {
                    g.ResetCursor();
                }
                m_Func(windowID);
            }
        }
    }
}
