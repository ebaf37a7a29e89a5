using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Immediate-mode controls at explicit rectangles during OnGUI, and the GUI's shared state
    // (skin, tints, changed, enabled, depth, matrix, tooltip). Label, Button and Toggle handle
    // their events natively; the rest runs here. Every control needs a running GUI pass. Main
    // thread.
    public partial class GUI
    {
        static float s_ScrollStepSize = 10f;
        static int s_ScrollControlId;
        static int s_HotTextField = -1;

        static readonly int s_BoxHash = "Box".GetHashCode();
        static readonly int s_RepeatButtonHash = "repeatButton".GetHashCode();
        static readonly int s_ToggleHash = "Toggle".GetHashCode();
        static readonly int s_BeginGroupHash = "BeginGroup".GetHashCode();

        static GUISkin s_Skin;
        static Rect s_ToolTipRect;

        internal static DateTime nextScrollStepTime { get; set; }
        internal static int scrollTroughSide { get; set; }

        static GUI()
        {
            nextScrollStepTime = DateTime.Now;
        }

        internal static int scrollControlId { get { return s_ScrollControlId; } set { s_ScrollControlId = value; } }
        internal static float scrollStepSize { get { return s_ScrollStepSize; } set { s_ScrollStepSize = value; } }
        internal static int hotTextField { get { return s_HotTextField; } set { s_HotTextField = value; } }

        // ---- skin ----

        public static GUISkin skin
        {
            get
            {
                GUIUtility.CheckOnGUI();
                return s_Skin;
            }
            set
            {
                GUIUtility.CheckOnGUI();
                DoSetSkin(value);
            }
        }

        internal static void DoSetSkin(GUISkin newSkin)
        {
            if (!newSkin)
                newSkin = GUIUtility.GetDefaultSkin();
            s_Skin = newSkin;
            newSkin.MakeCurrent();
        }

        // ---- shared state ----

        public static Color color
        {
            get
            {
                Color value;
                INTERNAL_get_color(out value);
                return value;
            }
            set { INTERNAL_set_color(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_get_color(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_set_color(ref Color value);

        public static Color backgroundColor
        {
            get
            {
                Color value;
                INTERNAL_get_backgroundColor(out value);
                return value;
            }
            set { INTERNAL_set_backgroundColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_get_backgroundColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_set_backgroundColor(ref Color value);

        public static Color contentColor
        {
            get
            {
                Color value;
                INTERNAL_get_contentColor(out value);
                return value;
            }
            set { INTERNAL_set_contentColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_get_contentColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_set_contentColor(ref Color value);

        public static extern bool changed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static string tooltip
        {
            get
            {
                string value = Internal_GetTooltip();
                return value != null ? value : "";
            }
            set { Internal_SetTooltip(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern string Internal_GetTooltip();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetTooltip(string value);

        protected static string mouseTooltip
        {
            get { return Internal_GetMouseTooltip(); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern string Internal_GetMouseTooltip();

        protected static Rect tooltipRect { get { return s_ToolTipRect; } set { s_ToolTipRect = value; } }

        public static Matrix4x4 matrix
        {
            get { return GUIClip.GetMatrix(); }
            set { GUIClip.SetMatrix(value); }
        }

        internal static extern Material blendMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        internal static extern Material blitMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        internal static extern bool usePageScrollbars
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetNextControlName(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetNameOfFocusedControl();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FocusControl(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InitializeGUIClipTexture();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalRepaintEditorWindow();

        // ---- label and box ----

        public static void Label(Rect position, string text) { Label(position, GUIContent.Temp(text), skin.label); }
        public static void Label(Rect position, Texture image) { Label(position, GUIContent.Temp(image), skin.label); }
        public static void Label(Rect position, GUIContent content) { Label(position, content, skin.label); }
        public static void Label(Rect position, string text, GUIStyle style) { Label(position, GUIContent.Temp(text), style); }
        public static void Label(Rect position, Texture image, GUIStyle style) { Label(position, GUIContent.Temp(image), style); }

        public static void Label(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            DoLabel(position, content, style.m_Ptr);
        }

        internal static void DoLabel(Rect position, GUIContent content, IntPtr style)
        {
            INTERNAL_CALL_DoLabel(ref position, content, style);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_DoLabel(ref Rect position, GUIContent content, IntPtr style);

        public static void Box(Rect position, string text) { Box(position, GUIContent.Temp(text), skin.box); }
        public static void Box(Rect position, Texture image) { Box(position, GUIContent.Temp(image), skin.box); }
        public static void Box(Rect position, GUIContent content) { Box(position, content, skin.box); }
        public static void Box(Rect position, string text, GUIStyle style) { Box(position, GUIContent.Temp(text), style); }
        public static void Box(Rect position, Texture image, GUIStyle style) { Box(position, GUIContent.Temp(image), style); }

        public static void Box(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_BoxHash, FocusType.Passive);
            if (Event.current.type == EventType.Repaint)
                style.Draw(position, content, id);
        }

        // ---- buttons and toggles ----

        public static bool Button(Rect position, string text) { return Button(position, GUIContent.Temp(text), skin.button); }
        public static bool Button(Rect position, Texture image) { return Button(position, GUIContent.Temp(image), skin.button); }
        public static bool Button(Rect position, GUIContent content) { return Button(position, content, skin.button); }
        public static bool Button(Rect position, string text, GUIStyle style) { return Button(position, GUIContent.Temp(text), style); }
        public static bool Button(Rect position, Texture image, GUIStyle style) { return Button(position, GUIContent.Temp(image), style); }

        public static bool Button(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            return DoButton(position, content, style.m_Ptr);
        }

        static bool DoButton(Rect position, GUIContent content, IntPtr style)
        {
            return INTERNAL_CALL_DoButton(ref position, content, style);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_DoButton(ref Rect position, GUIContent content, IntPtr style);

        public static bool RepeatButton(Rect position, string text) { return DoRepeatButton(position, GUIContent.Temp(text), skin.button, FocusType.Native); }
        public static bool RepeatButton(Rect position, Texture image) { return DoRepeatButton(position, GUIContent.Temp(image), skin.button, FocusType.Native); }
        public static bool RepeatButton(Rect position, GUIContent content) { return DoRepeatButton(position, content, skin.button, FocusType.Native); }
        public static bool RepeatButton(Rect position, string text, GUIStyle style) { return DoRepeatButton(position, GUIContent.Temp(text), style, FocusType.Native); }
        public static bool RepeatButton(Rect position, Texture image, GUIStyle style) { return DoRepeatButton(position, GUIContent.Temp(image), style, FocusType.Native); }
        public static bool RepeatButton(Rect position, GUIContent content, GUIStyle style) { return DoRepeatButton(position, content, style, FocusType.Native); }

        // True on every repaint while held over it, and on the release over it.
        static bool DoRepeatButton(Rect position, GUIContent content, GUIStyle style, FocusType focusType)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_RepeatButtonHash, focusType, position);
            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.Contains(evt.mousePosition))
                    {
                        GUIUtility.hotControl = id;
                        evt.Use();
                    }
                    return false;
                case EventType.MouseUp:
                    if (GUIUtility.hotControl != id)
                        return false;
                    GUIUtility.hotControl = 0;
                    evt.Use();
                    return position.Contains(evt.mousePosition);
                case EventType.Repaint:
                    style.Draw(position, content, id, false);
                    return id == GUIUtility.hotControl && position.Contains(evt.mousePosition);
                default:
                    return false;
            }
        }

        public static bool Toggle(Rect position, bool value, string text) { return Toggle(position, value, GUIContent.Temp(text), skin.toggle); }
        public static bool Toggle(Rect position, bool value, Texture image) { return Toggle(position, value, GUIContent.Temp(image), skin.toggle); }
        public static bool Toggle(Rect position, bool value, GUIContent content) { return Toggle(position, value, content, skin.toggle); }
        public static bool Toggle(Rect position, bool value, string text, GUIStyle style) { return Toggle(position, value, GUIContent.Temp(text), style); }
        public static bool Toggle(Rect position, bool value, Texture image, GUIStyle style) { return Toggle(position, value, GUIContent.Temp(image), style); }

        public static bool Toggle(Rect position, bool value, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            return DoToggle(position, GUIUtility.GetControlID(s_ToggleHash, FocusType.Native, position), value, content, style.m_Ptr);
        }

        public static bool Toggle(Rect position, int id, bool value, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            return DoToggle(position, id, value, content, style.m_Ptr);
        }

        internal static bool DoToggle(Rect position, int id, bool value, GUIContent content, IntPtr style)
        {
            return INTERNAL_CALL_DoToggle(ref position, id, value, content, style);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_DoToggle(ref Rect position, int id, bool value, GUIContent content, IntPtr style);

        // ---- textures ----

        public static void DrawTexture(Rect position, Texture image)
        {
            DrawTexture(position, image, ScaleMode.StretchToFill);
        }

        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode)
        {
            DrawTexture(position, image, scaleMode, true);
        }

        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend)
        {
            DrawTexture(position, image, scaleMode, alphaBlend, 0);
        }

        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend, float imageAspect)
        {
            GUIUtility.CheckOnGUI();
            if (Event.current.type != EventType.Repaint)
                return;
            if (image == null)
            {
                Debug.LogWarning("null texture passed to GUI.DrawTexture");
                return;
            }
            if (imageAspect == 0f)
                imageAspect = (float)image.width / (float)image.height;
            Rect screen = new Rect(), source = new Rect();
            if (!CalculateScaledTextureRects(position, scaleMode, imageAspect, ref screen, ref source))
                return;
            Draw(screen, image, source, alphaBlend ? blendMaterial : blitMaterial);
        }

        public static void DrawTextureWithTexCoords(Rect position, Texture image, Rect texCoords)
        {
            DrawTextureWithTexCoords(position, image, texCoords, true);
        }

        public static void DrawTextureWithTexCoords(Rect position, Texture image, Rect texCoords, bool alphaBlend)
        {
            GUIUtility.CheckOnGUI();
            if (Event.current.type != EventType.Repaint)
                return;
            Draw(position, image, texCoords, alphaBlend ? blendMaterial : blitMaterial);
        }

        static void Draw(Rect screen, Texture image, Rect source, Material material)
        {
            InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
            arguments.screenRect = screen;
            arguments.texture = image;
            arguments.sourceRect = source;
            arguments.color = color;
            arguments.material = material;
            Graphics.DrawTexture(ref arguments);
        }

        // The screen and source rectangles of a texture of the aspect in position; false for a
        // mode that draws nothing.
        internal static bool CalculateScaledTextureRects(Rect position, ScaleMode scaleMode, float imageAspect,
                                                         ref Rect outScreenRect, ref Rect outSourceRect)
        {
            float destAspect = position.width / position.height;
            switch (scaleMode)
            {
                case ScaleMode.StretchToFill:
                    outScreenRect = position;
                    outSourceRect = new Rect(0, 0, 1, 1);
                    return true;
                case ScaleMode.ScaleAndCrop:
                    outScreenRect = position;
                    if (destAspect > imageAspect)
                    {
                        float s = imageAspect / destAspect;
                        outSourceRect = new Rect(0, (1 - s) * 0.5f, 1, s);
                    }
                    else
                    {
                        float s = destAspect / imageAspect;
                        outSourceRect = new Rect(0.5f - s * 0.5f, 0, s, 1);
                    }
                    return true;
                case ScaleMode.ScaleToFit:
                    outSourceRect = new Rect(0, 0, 1, 1);
                    if (destAspect > imageAspect)
                    {
                        float s = imageAspect / destAspect;
                        outScreenRect = new Rect(position.xMin + (1 - s) * position.width * 0.5f, position.yMin, s * position.width, position.height);
                    }
                    else
                    {
                        float s = destAspect / imageAspect;
                        outScreenRect = new Rect(position.xMin, position.yMin + (1 - s) * position.height * 0.5f, position.width, s * position.height);
                    }
                    return true;
                default:
                    return false;
            }
        }

        // ---- groups and clips ----

        public static void BeginGroup(Rect position) { BeginGroup(position, GUIContent.none, GUIStyle.none); }
        public static void BeginGroup(Rect position, string text) { BeginGroup(position, GUIContent.Temp(text), GUIStyle.none); }
        public static void BeginGroup(Rect position, Texture image) { BeginGroup(position, GUIContent.Temp(image), GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIContent content) { BeginGroup(position, content, GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIStyle style) { BeginGroup(position, GUIContent.none, style); }
        public static void BeginGroup(Rect position, string text, GUIStyle style) { BeginGroup(position, GUIContent.Temp(text), style); }
        public static void BeginGroup(Rect position, Texture image, GUIStyle style) { BeginGroup(position, GUIContent.Temp(image), style); }

        public static void BeginGroup(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_BeginGroupHash, FocusType.Passive);
            if (content != GUIContent.none || style != GUIStyle.none)
            {
                if (Event.current.type == EventType.Repaint)
                    style.Draw(position, content, id, false);
                else if (position.Contains(Event.current.mousePosition))
                    GUIUtility.mouseUsed = true;
            }
            GUIClip.Push(position, Vector2.zero, Vector2.zero, false);
        }

        public static void EndGroup()
        {
            GUIUtility.CheckOnGUI();
            GUIClip.Pop();
        }

        public static void BeginClip(Rect position, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
        {
            GUIUtility.CheckOnGUI();
            GUIClip.Push(position, scrollOffset, renderOffset, resetOffset);
        }

        public static void BeginClip(Rect position)
        {
            GUIUtility.CheckOnGUI();
            GUIClip.Push(position, Vector2.zero, Vector2.zero, false);
        }

        public static void EndClip()
        {
            GUIUtility.CheckOnGUI();
            GUIClip.Pop();
        }
    }
}
