using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The script half of the GUI's windows: the window function type, the declarations, the
    // callback through which the native window code runs a window's function in the window's own
    // layout tree, and the pass-throughs for dragging, order and focus. Nothing about a window is
    // kept here between passes. Main thread.
    public partial class GUI
    {
        public delegate void WindowFunction(int id);

        // ---- declarations ----

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text)
        {
            GUIUtility.CheckOnGUI();
            return DoWindow(id, clientRect, func, GUIContent.Temp(text), skin.window, skin, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image)
        {
            GUIUtility.CheckOnGUI();
            return DoWindow(id, clientRect, func, GUIContent.Temp(image), skin.window, skin, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent content)
        {
            GUIUtility.CheckOnGUI();
            return DoWindow(id, clientRect, func, content, skin.window, skin, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            return DoWindow(id, clientRect, func, GUIContent.Temp(text), style, skin, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            return DoWindow(id, clientRect, func, GUIContent.Temp(image), style, skin, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            return DoWindow(id, clientRect, func, title, style, skin, true);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, string text)
        {
            GUIUtility.CheckOnGUI();
            return DoModalWindow(id, clientRect, func, GUIContent.Temp(text), skin.window, skin);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, Texture image)
        {
            GUIUtility.CheckOnGUI();
            return DoModalWindow(id, clientRect, func, GUIContent.Temp(image), skin.window, skin);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, GUIContent content)
        {
            GUIUtility.CheckOnGUI();
            return DoModalWindow(id, clientRect, func, content, skin.window, skin);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            return DoModalWindow(id, clientRect, func, GUIContent.Temp(text), style, skin);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            return DoModalWindow(id, clientRect, func, GUIContent.Temp(image), style, skin);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            return DoModalWindow(id, clientRect, func, content, style, skin);
        }

        internal static Rect DoWindow(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style,
                                      GUISkin skin, bool forceRectOnLayout)
        {
            Rect result;
            INTERNAL_CALL_DoWindow(id, ref clientRect, func, title, style, skin, forceRectOnLayout, out result);
            return result;
        }

        static Rect DoModalWindow(int id, Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style,
                                  GUISkin skin)
        {
            Rect result;
            INTERNAL_CALL_DoModalWindow(id, ref clientRect, func, content, style, skin, out result);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_DoWindow(int id, ref Rect clientRect, WindowFunction func,
                                                          GUIContent title, GUIStyle style, GUISkin skin,
                                                          bool forceRectOnLayout, out Rect value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_DoModalWindow(int id, ref Rect clientRect, WindowFunction func,
                                                               GUIContent content, GUIStyle style, GUISkin skin,
                                                               out Rect value);

        // ---- inside a window function ----

        // The rectangle is in window coordinates; the default covers the whole window.
        public static void DragWindow()
        {
            DragWindow(new Rect(0, 0, 10000, 10000));
        }

        public static void DragWindow(Rect position)
        {
            INTERNAL_CALL_DragWindow(ref position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_DragWindow(ref Rect position);

        // ---- order and focus ----

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BringWindowToFront(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BringWindowToBack(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FocusWindow(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnfocusWindow();

        // ---- a window pass inside OnGUI ----

        // The native pass runs window functions, which select their own layout trees: the
        // current tree and the GUI matrix are put back afterwards.
        public static void BeginWindows()
        {
            GUILayoutUtility.LayoutCache saved = SaveLayoutCache();
            Matrix4x4 matrix = GUIClip.GetMatrix();
            Internal_BeginWindows();
            GUIClip.SetMatrix(matrix);
            RestoreLayoutCache(saved);
        }

        public static void EndWindows()
        {
            GUILayoutUtility.LayoutCache saved = SaveLayoutCache();
            Internal_EndWindows();
            RestoreLayoutCache(saved);
        }

        static GUILayoutUtility.LayoutCache SaveLayoutCache()
        {
            GUILayoutUtility.LayoutCache saved = new GUILayoutUtility.LayoutCache();
            saved.topLevel = GUILayoutUtility.current.topLevel;
            saved.layoutGroups = GUILayoutUtility.current.layoutGroups;
            saved.windows = GUILayoutUtility.current.windows;
            return saved;
        }

        static void RestoreLayoutCache(GUILayoutUtility.LayoutCache saved)
        {
            GUILayoutUtility.current.topLevel = saved.topLevel;
            GUILayoutUtility.current.layoutGroups = saved.layoutGroups;
            GUILayoutUtility.current.windows = saved.windows;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_BeginWindows();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_EndWindows();

        // ---- the native window code's callback ----

        [RequiredByNativeCode]
        internal static void CallWindowDelegate(WindowFunction func, int id, GUISkin _skin, int forceRect, float width,
                                                float height, GUIStyle style)
        {
            GUILayoutUtility.SelectIDList(id, true);
            GUISkin remembered = skin;
            bool layout = Event.current.type == EventType.Layout;
            if (layout)
            {
                GUILayoutOption[] options = forceRect != 0 ? new[] { GUILayout.Width(width), GUILayout.Height(height) } : null;
                GUILayoutUtility.BeginWindow(id, style, options);
            }
            skin = _skin;
            func(id);
            if (layout)
                GUILayoutUtility.Layout();
            skin = remembered;
        }
    }
}
