using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Control ids, the hot and keyboard controls, per-control state objects, the copy buffer and
    // the conversions between GUI and screen coordinates, over the current display's GUI state.
    // Main thread.
    public class GUIUtility
    {
        internal static int s_SkinMode;
        internal static int s_OriginalID;
        internal static Vector2 s_EditorScreenPointOffset = Vector2.zero;

        // ---- control ids ----

        public static int GetControlID(FocusType focus)
        {
            return GetControlID(0, focus);
        }

        public static int GetControlID(GUIContent contents, FocusType focus)
        {
            return GetControlID(contents.hash, focus);
        }

        public static int GetControlID(FocusType focus, Rect position)
        {
            return Internal_GetNextControlID2(0, focus, position);
        }

        public static int GetControlID(int hint, FocusType focus, Rect position)
        {
            return Internal_GetNextControlID2(hint, focus, position);
        }

        public static int GetControlID(GUIContent contents, FocusType focus, Rect position)
        {
            return Internal_GetNextControlID2(contents.hash, focus, position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetControlID(int hint, FocusType focus);

        static int Internal_GetNextControlID2(int hint, FocusType focusType, Rect rect)
        {
            return INTERNAL_CALL_Internal_GetNextControlID2(hint, focusType, ref rect);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int INTERNAL_CALL_Internal_GetNextControlID2(int hint, FocusType focusType, ref Rect rect);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetPermanentControlID();

        // ---- hot and keyboard control ----

        public static int hotControl
        {
            get { return Internal_GetHotControl(); }
            set { Internal_SetHotControl(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetHotControl();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetHotControl(int value);

        public static extern int keyboardControl
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        internal static extern bool mouseUsed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        internal static extern bool textFieldInput
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool hasModalWindow
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        internal static float pixelsPerPoint
        {
            get { return Internal_GetPixelsPerPoint(); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern float Internal_GetPixelsPerPoint();

        // The engine's copy buffer: a text kept inside the process on this platform.
        public static extern string systemCopyBuffer
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDidGUIWindowsEatLastEvent(bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void UpdateUndoName();

        // ---- skins ----

        static GUISkin s_FallbackSkin;

        // The built-in skin for the skin mode; a skin of default styles when the built-in
        // resources have none (GUI code then still draws, plainly).
        internal static GUISkin GetDefaultSkin()
        {
            GUISkin skin = Internal_GetDefaultSkin(s_SkinMode) as GUISkin;
            if (skin)
                return skin;
            if (!s_FallbackSkin)
            {
                s_FallbackSkin = ScriptableObject.CreateInstance<GUISkin>();
                s_FallbackSkin.hideFlags = HideFlags.HideAndDontSave;
            }
            return s_FallbackSkin;
        }

        internal static GUISkin GetBuiltinSkin(int skin)
        {
            Object found = Internal_GetBuiltinSkin(skin);
            return found != null && found.GetType() == typeof(GUISkin) ? (GUISkin)found : null;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Object Internal_GetDefaultSkin(int skinMode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Object Internal_GetBuiltinSkin(int skin);

        // ---- state objects ----

        public static object GetStateObject(Type t, int controlID)
        {
            return GUIStateObjects.GetStateObject(t, controlID);
        }

        public static object QueryStateObject(Type t, int controlID)
        {
            return GUIStateObjects.QueryStateObject(t, controlID);
        }

        // ---- passes ----

        // Called by the engine before a script's OnGUI: the skin of the skin mode, the script's
        // layout tree (layoutType 1 or 2), changed cleared.
        [RequiredByNativeCode]
        internal static void BeginGUI(int skinMode, int instanceID, int useGUILayout)
        {
            s_SkinMode = skinMode;
            s_OriginalID = instanceID;
            GUI.skin = null;
            if (useGUILayout != 0)
            {
                GUILayoutUtility.SelectIDList(instanceID, false);
                GUILayoutUtility.Begin(instanceID);
            }
            GUI.changed = false;
        }

        // Called by the engine after a script's OnGUI returned: after a layout event the tree is
        // laid out; the native side's exit runs last, also when laying out threw.
        [RequiredByNativeCode]
        internal static void EndGUI(int layoutType)
        {
            try
            {
                if (Event.current.type == EventType.Layout)
                {
                    if (layoutType == 1)
                        GUILayoutUtility.Layout();
                    else if (layoutType == 2)
                        GUILayoutUtility.LayoutFromEditorWindow();
                }
                GUILayoutUtility.SelectIDList(s_OriginalID, false);
                GUIContent.ClearStaticCache();
            }
            finally
            {
                Internal_ExitGUI();
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetGUIDepth();

        internal static void CheckOnGUI()
        {
            if (Internal_GetGUIDepth() <= 0)
                throw new ArgumentException("You can only call GUI functions from inside OnGUI.");
        }

        // Leaves OnGUI at once; the engine ends the pass quietly.
        public static void ExitGUI()
        {
            throw new ExitGUIException();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_ExitGUI();

        // True when the exception, or the one it wraps, is the GUI's own way out.
        [RequiredByNativeCode]
        internal static bool EndGUIFromException(Exception exception)
        {
            if (exception == null)
                return false;
            if (!(exception is ExitGUIException) && !(exception.InnerException is ExitGUIException))
                return false;
            Internal_ExitGUI();
            return true;
        }

        // ---- coordinates ----

        public static Vector2 GUIToScreenPoint(Vector2 guiPoint)
        {
            return GUIClip.Unclip(guiPoint) + s_EditorScreenPointOffset;
        }

        internal static Rect GUIToScreenRect(Rect guiRect)
        {
            Vector2 point = GUIToScreenPoint(new Vector2(guiRect.x, guiRect.y));
            guiRect.x = point.x;
            guiRect.y = point.y;
            return guiRect;
        }

        public static Vector2 ScreenToGUIPoint(Vector2 screenPoint)
        {
            return GUIClip.Clip(screenPoint) - s_EditorScreenPointOffset;
        }

        public static Rect ScreenToGUIRect(Rect screenRect)
        {
            Vector2 point = ScreenToGUIPoint(new Vector2(screenRect.x, screenRect.y));
            screenRect.x = point.x;
            screenRect.y = point.y;
            return screenRect;
        }

        public static void RotateAroundPivot(float angle, Vector2 pivotPoint)
        {
            Matrix4x4 matrix = GUIClip.GetMatrix();
            GUIClip.SetMatrix(Matrix4x4.identity);
            Vector2 pivot = GUIClip.Unclip(pivotPoint);
            Matrix4x4 around = Matrix4x4.TRS(pivot, Quaternion.Euler(0, 0, angle), Vector3.one) *
                               Matrix4x4.TRS(-pivot, Quaternion.identity, Vector3.one);
            GUIClip.SetMatrix(around * matrix);
        }

        public static void ScaleAroundPivot(Vector2 scale, Vector2 pivotPoint)
        {
            Matrix4x4 matrix = GUIClip.GetMatrix();
            Vector2 pivot = GUIClip.Unclip(pivotPoint);
            Matrix4x4 around = Matrix4x4.TRS(pivot, Quaternion.identity, new Vector3(scale.x, scale.y, 1)) *
                               Matrix4x4.TRS(-pivot, Quaternion.identity, Vector3.one);
            GUIClip.SetMatrix(around * matrix);
        }
    }
}
