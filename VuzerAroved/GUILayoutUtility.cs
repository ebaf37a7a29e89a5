using System;
using System.Collections.Generic;

namespace VuzerAroved
{
    // Automatic layout: on the layout event every request adds an entry to the open group and
    // gets a dummy rectangle; after OnGUI the tree is measured and placed (Layout); on the events
    // that follow the same requests in the same order read the placed rectangles back. One tree
    // per script instance and one per window. Main thread.
    public class GUILayoutUtility
    {
        internal sealed class LayoutCache
        {
            internal GUILayoutGroup topLevel = new GUILayoutGroup();
            internal Stack<GUILayoutGroup> layoutGroups = new Stack<GUILayoutGroup>();
            internal GUILayoutGroup windows = new GUILayoutGroup();

            internal LayoutCache()
            {
                layoutGroups.Push(topLevel);
            }
        }

        static readonly Dictionary<int, LayoutCache> s_StoredLayouts = new Dictionary<int, LayoutCache>();
        static readonly Dictionary<int, LayoutCache> s_StoredWindows = new Dictionary<int, LayoutCache>();
        internal static LayoutCache current = new LayoutCache();
        static readonly Rect kDummyRect = new Rect(0, 0, 1, 1);
        static GUIStyle s_SpaceStyle;

        // ---- trees ----

        internal static LayoutCache SelectIDList(int instanceID, bool isWindow)
        {
            Dictionary<int, LayoutCache> store = isWindow ? s_StoredWindows : s_StoredLayouts;
            LayoutCache cache;
            if (!store.TryGetValue(instanceID, out cache))
            {
                cache = new LayoutCache();
                store[instanceID] = cache;
            }
            current.topLevel = cache.topLevel;
            current.layoutGroups = cache.layoutGroups;
            current.windows = cache.windows;
            return cache;
        }

        internal static void Begin(int instanceID)
        {
            Enter(SelectIDList(instanceID, false));
        }

        // A window's tree: on the layout event its root is the window's group.
        internal static void BeginWindow(int windowID, GUIStyle style, GUILayoutOption[] options)
        {
            if (!Enter(SelectIDList(windowID, true)))
                return;
            current.topLevel.style = style;
            current.topLevel.windowID = windowID;
            if (options != null)
                current.topLevel.ApplyOptions(options);
        }

        // The layout event grows a fresh tree in the cache; the events after it walk that tree.
        // True when the tree is fresh, so its root may still be set up.
        static bool Enter(LayoutCache cache)
        {
            if (Event.current.type == EventType.Layout)
            {
                current.topLevel = cache.topLevel = new GUILayoutGroup();
                current.layoutGroups.Clear();
                current.layoutGroups.Push(current.topLevel);
                current.windows = cache.windows = new GUILayoutGroup();
                return true;
            }
            current.topLevel = cache.topLevel;
            current.layoutGroups = cache.layoutGroups;
            current.windows = cache.windows;
            return false;
        }

        // Named groups of the layout passes leave no trace in the trees: both do nothing.
        internal static void BeginGroup(string groupName) {}
        internal static void EndGroup(string groupName) {}

        internal static void Layout()
        {
            if (current.topLevel.windowID == -1)
            {
                current.topLevel.CalcWidth();
                current.topLevel.SetHorizontal(0, Mathf.Min(Screen.width / GUIUtility.pixelsPerPoint, current.topLevel.maxWidth));
                current.topLevel.CalcHeight();
                current.topLevel.SetVertical(0, Mathf.Min(Screen.height / GUIUtility.pixelsPerPoint, current.topLevel.maxHeight));
                LayoutFreeGroup(current.windows);
            }
            else
            {
                LayoutSingleGroup(current.topLevel);
                LayoutFreeGroup(current.windows);
            }
        }

        internal static void LayoutFromEditorWindow()
        {
            current.topLevel.CalcWidth();
            current.topLevel.SetHorizontal(0, Screen.width / GUIUtility.pixelsPerPoint);
            current.topLevel.CalcHeight();
            current.topLevel.SetVertical(0, Screen.height / GUIUtility.pixelsPerPoint);
            LayoutFreeGroup(current.windows);
        }

        // The tree at a fixed width, for a caller that lays out into a column of its own; the
        // height the tree needs comes back (0 for a window's tree, which is laid out as usual).
        internal static float LayoutFromInspector(float width)
        {
            GUILayoutGroup root = current.topLevel;
            if (root == null)
                return 0;
            if (root.windowID != -1)
            {
                LayoutSingleGroup(root);
                return 0;
            }
            root.CalcWidth();
            root.SetHorizontal(0, width);
            root.CalcHeight();
            root.SetVertical(0, Mathf.Min(Screen.height / GUIUtility.pixelsPerPoint, root.maxHeight));
            float height = root.minHeight;
            LayoutFreeGroup(current.windows);
            return height;
        }

        internal static void LayoutFreeGroup(GUILayoutGroup toplevel)
        {
            foreach (GUILayoutEntry entry in toplevel.entries)
                LayoutSingleGroup((GUILayoutGroup)entry);
            toplevel.ResetCursor();
        }

        // A free group keeps its position and gets its preferred size within the limits it had
        // before measuring (an area: exactly its own size). A window group takes its place and
        // size from the native window and hands the laid-out rectangle back.
        static void LayoutSingleGroup(GUILayoutGroup i)
        {
            if (i.isWindow)
            {
                LayoutWindowGroup(i);
                return;
            }
            float minWidth = i.minWidth, maxWidth = i.maxWidth;
            i.CalcWidth();
            i.SetHorizontal(i.rect.x, Mathf.Clamp(i.maxWidth, minWidth, maxWidth));
            float minHeight = i.minHeight, maxHeight = i.maxHeight;
            i.CalcHeight();
            i.SetVertical(i.rect.y, Mathf.Clamp(i.maxHeight, minHeight, maxHeight));
        }

        static void LayoutWindowGroup(GUILayoutGroup i)
        {
            i.CalcWidth();
            Rect r = Internal_GetWindowRect(i.windowID);
            i.SetHorizontal(r.x, Mathf.Clamp(r.width, i.minWidth, i.maxWidth));
            i.CalcHeight();
            i.SetVertical(r.y, Mathf.Clamp(r.height, i.minHeight, i.maxHeight));
            Internal_MoveWindow(i.windowID, i.rect);
        }

        // ---- windows (the native window list of the current display) ----

        internal static Rect Internal_GetWindowRect(int windowID)
        {
            Rect value;
            INTERNAL_CALL_Internal_GetWindowRect(windowID, out value);
            return value;
        }

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_GetWindowRect(int windowID, out Rect value);

        internal static void Internal_MoveWindow(int windowID, Rect r)
        {
            INTERNAL_CALL_Internal_MoveWindow(windowID, ref r);
        }

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_MoveWindow(int windowID, ref Rect r);

        internal static Rect GetWindowsBounds()
        {
            Rect value;
            INTERNAL_CALL_GetWindowsBounds(out value);
            return value;
        }

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_GetWindowsBounds(out Rect value);

        // ---- groups ----

        internal static GUILayoutGroup topLevel
        {
            get { return current.topLevel; }
        }

        static GUILayoutGroup CreateGUILayoutGroupInstanceOfType(Type LayoutType)
        {
            if (!typeof(GUILayoutGroup).IsAssignableFrom(LayoutType))
                throw new ArgumentException("LayoutType needs to be of type GUILayoutGroup");
            return (GUILayoutGroup)Activator.CreateInstance(LayoutType);
        }

        internal static GUILayoutGroup BeginLayoutGroup(GUIStyle style, GUILayoutOption[] options, Type layoutType)
        {
            return BeginGroupIn(current.topLevel, style, options, layoutType);
        }

        // An area's group: made in (and on later events taken from) the windows group, laid out
        // on its own rather than inside the group open when it began.
        internal static GUILayoutGroup BeginLayoutArea(GUIStyle style, Type layoutType)
        {
            return BeginGroupIn(current.windows, style, null, layoutType);
        }

        // The layout event makes the group and adds it to its parent; every later event of the
        // frame takes the same group back from the parent in the same order.
        static GUILayoutGroup BeginGroupIn(GUILayoutGroup parent, GUIStyle style, GUILayoutOption[] options, Type layoutType)
        {
            GUILayoutGroup g;
            EventType type = Event.current.type;
            if (type == EventType.Layout || type == EventType.Used)
            {
                g = CreateGUILayoutGroupInstanceOfType(layoutType);
                g.style = style;
                if (options != null)
                    g.ApplyOptions(options);
                parent.Add(g);
            }
            else
            {
                g = parent.GetNext() as GUILayoutGroup;
                if (g == null)
                    throw new ArgumentException("GUILayout: Mismatched LayoutGroup." + Event.current.type);
                g.ResetCursor();
            }
            current.layoutGroups.Push(g);
            current.topLevel = g;
            return g;
        }

        internal static GUILayoutGroup DoBeginLayoutArea(GUIStyle style, Type layoutType)
        {
            return BeginLayoutArea(style, layoutType);
        }

        internal static void EndLayoutGroup()
        {
            current.layoutGroups.Pop();
            current.topLevel = current.layoutGroups.Peek();
        }

        // ---- rectangles ----

        public static Rect GetRect(GUIContent content, GUIStyle style)
        {
            return DoGetRect(content, style, null);
        }

        public static Rect GetRect(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            return DoGetRect(content, style, options);
        }

        static Rect DoGetRect(GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            GUIUtility.CheckOnGUI();
            switch (Event.current.type)
            {
                case EventType.Layout:
                {
                    if (style.isHeightDependantOnWidth)
                    {
                        current.topLevel.Add(new GUIWordWrapSizer(style, content, options));
                        return kDummyRect;
                    }
                    Vector2 constraints = new Vector2(0, 0);
                    if (options != null)
                    {
                        foreach (GUILayoutOption option in options)
                        {
                            if (option.type == GUILayoutOption.Type.maxHeight)
                                constraints.y = (float)option.value;
                            else if (option.type == GUILayoutOption.Type.maxWidth)
                                constraints.x = (float)option.value;
                        }
                    }
                    Vector2 size = style.CalcSizeWithConstraints(content, constraints);
                    current.topLevel.Add(new GUILayoutEntry(size.x, size.x, size.y, size.y, style, options));
                    return kDummyRect;
                }
                case EventType.Used:
                    return kDummyRect;
                default:
                    return current.topLevel.GetNext().rect;
            }
        }

        public static Rect GetRect(float width, float height) { return DoGetRect(width, width, height, height, GUIStyle.none, null); }
        public static Rect GetRect(float width, float height, params GUILayoutOption[] options) { return DoGetRect(width, width, height, height, GUIStyle.none, options); }
        public static Rect GetRect(float width, float height, GUIStyle style) { return DoGetRect(width, width, height, height, style, null); }
        public static Rect GetRect(float width, float height, GUIStyle style, params GUILayoutOption[] options) { return DoGetRect(width, width, height, height, style, options); }
        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight) { return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.none, null); }
        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, params GUILayoutOption[] options) { return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.none, options); }
        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style) { return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, style, null); }
        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style, params GUILayoutOption[] options) { return DoGetRect(minWidth, maxWidth, minHeight, maxHeight, style, options); }

        static Rect DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style, GUILayoutOption[] options)
        {
            switch (Event.current.type)
            {
                case EventType.Layout:
                    current.topLevel.Add(new GUILayoutEntry(minWidth, maxWidth, minHeight, maxHeight, style, options));
                    return kDummyRect;
                case EventType.Used:
                    return kDummyRect;
                default:
                    return current.topLevel.GetNext().rect;
            }
        }

        // The style has no effect: the sizer measures nothing but its width.
        public static Rect GetAspectRect(float aspect) { return DoGetAspectRect(aspect, null); }
        public static Rect GetAspectRect(float aspect, GUIStyle style) { return DoGetAspectRect(aspect, null); }
        public static Rect GetAspectRect(float aspect, params GUILayoutOption[] options) { return DoGetAspectRect(aspect, options); }
        public static Rect GetAspectRect(float aspect, GUIStyle style, params GUILayoutOption[] options) { return DoGetAspectRect(aspect, options); }

        static Rect DoGetAspectRect(float aspect, GUILayoutOption[] options)
        {
            switch (Event.current.type)
            {
                case EventType.Layout:
                    current.topLevel.Add(new GUIAspectSizer(aspect, options));
                    return kDummyRect;
                case EventType.Used:
                    return kDummyRect;
                default:
                    return current.topLevel.GetNext().rect;
            }
        }

        public static Rect GetLastRect()
        {
            switch (Event.current.type)
            {
                case EventType.Layout:
                case EventType.Used:
                    return kDummyRect;
                default:
                    return current.topLevel.GetLast();
            }
        }

        // ---- spacing ----

        internal static GUIStyle spaceStyle
        {
            get
            {
                if (s_SpaceStyle == null)
                    s_SpaceStyle = new GUIStyle();
                s_SpaceStyle.stretchWidth = false;
                return s_SpaceStyle;
            }
        }
    }
}
