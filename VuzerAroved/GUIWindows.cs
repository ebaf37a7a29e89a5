namespace VuzerAroved
{
    // The script half of the GUI's windows: the window function type and the callback through
    // which the native window code runs a window's function in the window's own layout tree.
    public partial class GUI
    {
        public delegate void WindowFunction(int id);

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
