using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // The records the drawing calls take by reference; the native side mirrors them (40 and 88
    // bytes on 64-bit: the style pointer first, then the rectangle, the rest four-byte values).
    [StructLayout(LayoutKind.Sequential)]
    [UsedByNativeCode]
    internal struct Internal_DrawArguments
    {
        public IntPtr target;
        public Rect position;
        public int isHover;
        public int isActive;
        public int on;
        public int hasKeyboardFocus;
    }

    [StructLayout(LayoutKind.Sequential)]
    [UsedByNativeCode]
    internal struct Internal_DrawWithTextSelectionArguments
    {
        public IntPtr target;
        public Rect position;
        public int firstPos;
        public int lastPos;
        public Color cursorColor;
        public Color selectionColor;
        public int isHover;
        public int isActive;
        public int on;
        public int hasKeyboardFocus;
        public int drawSelectionAsComposition;
    }

    // How a GUI control looks and measures, over a native style that this object owns: m_Ptr,
    // the first field, holds it from the constructor to the finaliser. The state and offset
    // wrappers it hands out point into the native style and are made once each; assigning a
    // state or offset copies its values in. Main thread, but for InternalOnAfterDeserialize,
    // which a file read may call on its loading thread.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    [RequiredByNativeCode]
    public sealed class GUIStyle
    {
        [NonSerialized] internal IntPtr m_Ptr;
        [NonSerialized] GUIStyleState m_Normal;
        [NonSerialized] GUIStyleState m_Hover;
        [NonSerialized] GUIStyleState m_Active;
        [NonSerialized] GUIStyleState m_Focused;
        [NonSerialized] GUIStyleState m_OnNormal;
        [NonSerialized] GUIStyleState m_OnHover;
        [NonSerialized] GUIStyleState m_OnActive;
        [NonSerialized] GUIStyleState m_OnFocused;
        [NonSerialized] RectOffset m_Border;
        [NonSerialized] RectOffset m_Padding;
        [NonSerialized] RectOffset m_Margin;
        [NonSerialized] RectOffset m_Overflow;
        // Keeps the font the native style names from being collected.
        [NonSerialized] Font m_FontInternal;

        internal static bool showKeyboardFocus = true;
        static GUIStyle s_None;

        public GUIStyle()
        {
            Init();
        }

        public GUIStyle(GUIStyle other)
        {
            InitCopy(other);
        }

        ~GUIStyle()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void InitCopy(GUIStyle other);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Cleanup();

        // After the native style was read: the font and the eight states as the file left them.
        internal void InternalOnAfterDeserialize()
        {
            m_FontInternal = GetFontInternalDuringLoadingThread();
            m_Normal = GUIStyleState.ProduceGUIStyleStateFromDeserialization(this, GetStyleStatePtr(0));
            m_Hover = GUIStyleState.ProduceGUIStyleStateFromDeserialization(this, GetStyleStatePtr(1));
            m_Active = GUIStyleState.ProduceGUIStyleStateFromDeserialization(this, GetStyleStatePtr(2));
            m_Focused = GUIStyleState.ProduceGUIStyleStateFromDeserialization(this, GetStyleStatePtr(3));
            m_OnNormal = GUIStyleState.ProduceGUIStyleStateFromDeserialization(this, GetStyleStatePtr(4));
            m_OnHover = GUIStyleState.ProduceGUIStyleStateFromDeserialization(this, GetStyleStatePtr(5));
            m_OnActive = GUIStyleState.ProduceGUIStyleStateFromDeserialization(this, GetStyleStatePtr(6));
            m_OnFocused = GUIStyleState.ProduceGUIStyleStateFromDeserialization(this, GetStyleStatePtr(7));
        }

        public static GUIStyle none
        {
            get
            {
                if (s_None == null)
                    s_None = new GUIStyle();
                return s_None;
            }
        }

        // ---- states and offsets ----

        GUIStyleState State(ref GUIStyleState cached, int index)
        {
            if (cached == null)
                cached = GUIStyleState.GetGUIStyleState(this, GetStyleStatePtr(index));
            return cached;
        }

        void AssignState(int index, GUIStyleState value)
        {
            if (value == null)
                throw new NullReferenceException("GUIStyleState");
            AssignStyleState(index, value.m_Ptr);
        }

        public GUIStyleState normal { get { return State(ref m_Normal, 0); } set { AssignState(0, value); } }
        public GUIStyleState hover { get { return State(ref m_Hover, 1); } set { AssignState(1, value); } }
        public GUIStyleState active { get { return State(ref m_Active, 2); } set { AssignState(2, value); } }
        public GUIStyleState focused { get { return State(ref m_Focused, 3); } set { AssignState(3, value); } }
        public GUIStyleState onNormal { get { return State(ref m_OnNormal, 4); } set { AssignState(4, value); } }
        public GUIStyleState onHover { get { return State(ref m_OnHover, 5); } set { AssignState(5, value); } }
        public GUIStyleState onActive { get { return State(ref m_OnActive, 6); } set { AssignState(6, value); } }
        public GUIStyleState onFocused { get { return State(ref m_OnFocused, 7); } set { AssignState(7, value); } }

        RectOffset Offset(ref RectOffset cached, int index)
        {
            if (cached == null)
                cached = new RectOffset(this, GetRectOffsetPtr(index));
            return cached;
        }

        void AssignOffset(int index, RectOffset value)
        {
            if (value == null)
                throw new NullReferenceException("RectOffset");
            AssignRectOffset(index, value.m_Ptr);
        }

        public RectOffset border { get { return Offset(ref m_Border, 0); } set { AssignOffset(0, value); } }
        public RectOffset margin { get { return Offset(ref m_Margin, 1); } set { AssignOffset(1, value); } }
        public RectOffset padding { get { return Offset(ref m_Padding, 2); } set { AssignOffset(2, value); } }
        public RectOffset overflow { get { return Offset(ref m_Overflow, 3); } set { AssignOffset(3, value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern IntPtr GetStyleStatePtr(int idx);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void AssignStyleState(int idx, IntPtr srcStyleState);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern IntPtr GetRectOffsetPtr(int idx);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void AssignRectOffset(int idx, IntPtr srcRectOffset);

        // ---- font ----

        public Font font
        {
            get { return GetFontInternal(); }
            set
            {
                SetFontInternal(value);
                m_FontInternal = value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetFontInternal(Font value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Font GetFontInternalDuringLoadingThread();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Font GetFontInternal();

        // The font of styles without one (null clears it).
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDefaultFont(Font dfont);

        // ---- plain settings ----

        public extern string name
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern ImagePosition imagePosition
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern TextAnchor alignment
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool wordWrap
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern TextClipping clipping
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Vector2 contentOffset
        {
            get
            {
                Vector2 value;
                INTERNAL_get_contentOffset(out value);
                return value;
            }
            set { INTERNAL_set_contentOffset(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_contentOffset(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_contentOffset(ref Vector2 value);

        internal Vector2 Internal_clipOffset
        {
            get
            {
                Vector2 value;
                INTERNAL_get_Internal_clipOffset(out value);
                return value;
            }
            set { INTERNAL_set_Internal_clipOffset(ref value); }
        }

        // How far a text field has scrolled its text.
        public Vector2 clipOffset { get { return Internal_clipOffset; } set { Internal_clipOffset = value; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_Internal_clipOffset(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_Internal_clipOffset(ref Vector2 value);

        public extern float fixedWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float fixedHeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool stretchWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool stretchHeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int fontSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern FontStyle fontStyle
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool richText
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The native line height, rounded half to even.
        public float lineHeight
        {
            get { return Mathf.Round(Internal_GetLineHeight(m_Ptr)); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern float Internal_GetLineHeight(IntPtr target);

        public bool isHeightDependantOnWidth
        {
            get { return fixedHeight == 0 && wordWrap && imagePosition != ImagePosition.ImageOnly; }
        }

        // ---- drawing ----

        public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Draw(position, GUIContent.none, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Draw(position, GUIContent.Temp(text), isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, Texture image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Draw(position, GUIContent.Temp(image), isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_DrawArguments arguments = new Internal_DrawArguments();
            arguments.target = m_Ptr;
            arguments.position = position;
            arguments.isHover = isHover ? 1 : 0;
            arguments.isActive = isActive ? 1 : 0;
            arguments.on = on ? 1 : 0;
            arguments.hasKeyboardFocus = hasKeyboardFocus ? 1 : 0;
            Internal_Draw(content, ref arguments);
        }

        public void Draw(Rect position, GUIContent content, int controlID)
        {
            Draw(position, content, controlID, false);
        }

        public void Draw(Rect position, GUIContent content, int controlID, bool on)
        {
            if (content == null)
            {
                Debug.LogError("Style.Draw may not be called with GUIContent that is null.");
                return;
            }
            INTERNAL_CALL_Internal_Draw2(m_Ptr, ref position, content, controlID, on);
        }

        // The cursor colour at time t: visible in the first half of each blink period after the
        // last input (offset), always when the speed is 0; transparent black otherwise.
        internal static Color BlinkingCursorColor(Color cursorColor, float speed, float t, float offset)
        {
            if (speed == 0 || ((t - offset) % speed) / speed < 0.5f)
                return cursorColor;
            return new Color(0, 0, 0, 0);
        }

        static Color CurrentCursorColor()
        {
            GUISettings settings = GUI.skin.settings;
            return BlinkingCursorColor(settings.cursorColor, settings.cursorFlashSpeed, Time.realtimeSinceStartup,
                                       Internal_GetCursorFlashOffset());
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern float Internal_GetCursorFlashOffset();

        public void DrawCursor(Rect position, GUIContent content, int controlID, int Character)
        {
            Event evt = Event.current;
            if (evt.type != EventType.Repaint)
                return;
            Color cursorColor = CurrentCursorColor();
            INTERNAL_CALL_Internal_DrawCursor(m_Ptr, ref position, content, Character, ref cursorColor);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_DrawCursor(IntPtr target, ref Rect position, GUIContent content,
                                                                     int pos, ref Color cursorColor);

        public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter,
                                          int lastSelectedCharacter)
        {
            DrawWithTextSelection(position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false);
        }

        internal void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter,
                                            int lastSelectedCharacter, bool drawSelectionAsComposition)
        {
            Internal_DrawWithTextSelectionArguments arguments = new Internal_DrawWithTextSelectionArguments();
            arguments.target = m_Ptr;
            arguments.position = position;
            arguments.firstPos = firstSelectedCharacter;
            arguments.lastPos = lastSelectedCharacter;
            arguments.cursorColor = CurrentCursorColor();
            arguments.selectionColor = GUI.skin.settings.selectionColor;
            arguments.isHover = position.Contains(Event.current.mousePosition) ? 1 : 0;
            arguments.isActive = controlID == GUIUtility.hotControl ? 1 : 0;
            arguments.on = 0;
            arguments.hasKeyboardFocus = controlID == GUIUtility.keyboardControl && showKeyboardFocus ? 1 : 0;
            arguments.drawSelectionAsComposition = drawSelectionAsComposition ? 1 : 0;
            Internal_DrawWithTextSelection(content, ref arguments);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_DrawWithTextSelection(GUIContent content,
                                                                  ref Internal_DrawWithTextSelectionArguments arguments);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_Draw(GUIContent content, ref Internal_DrawArguments arguments);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_Draw2(IntPtr style, ref Rect position, GUIContent content,
                                                                int controlID, bool on);

        // As the control-id form of Draw, with a temporary content of its own on the native side, so
        // that a prefix label may be drawn while another call's temporary content is in use.
        internal static void Internal_DrawPrefixLabel(IntPtr target, Rect position, GUIContent content, int controlID, bool on)
        {
            INTERNAL_CALL_Internal_DrawPrefixLabel(target, ref position, content, controlID, on);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_DrawPrefixLabel(IntPtr target, ref Rect position, GUIContent content,
                                                                          int controlID, bool on);

        // ---- measuring ----

        public Vector2 CalcSize(GUIContent content)
        {
            Vector2 size;
            Internal_CalcSize(m_Ptr, content, out size);
            return size;
        }

        internal Vector2 CalcSizeWithConstraints(GUIContent content, Vector2 constraints)
        {
            Vector2 size;
            INTERNAL_CALL_Internal_CalcSizeWithConstraints(m_Ptr, content, ref constraints, out size);
            return size;
        }

        // The rectangle a content of this size needs: the padding added and rounded up, or the
        // fixed sizes.
        public Vector2 CalcScreenSize(Vector2 contentSize)
        {
            return new Vector2(
                fixedWidth != 0 ? fixedWidth : Mathf.Ceil(contentSize.x + padding.left + padding.right),
                fixedHeight != 0 ? fixedHeight : Mathf.Ceil(contentSize.y + padding.top + padding.bottom));
        }

        public float CalcHeight(GUIContent content, float width)
        {
            return Internal_CalcHeight(m_Ptr, content, width);
        }

        public void CalcMinMaxWidth(GUIContent content, out float minWidth, out float maxWidth)
        {
            Internal_CalcMinMaxWidth(m_Ptr, content, out minWidth, out maxWidth);
        }

        public Vector2 GetCursorPixelPosition(Rect position, GUIContent content, int cursorStringIndex)
        {
            Vector2 value;
            INTERNAL_CALL_Internal_GetCursorPixelPosition(m_Ptr, ref position, content, cursorStringIndex, out value);
            return value;
        }

        public int GetCursorStringIndex(Rect position, GUIContent content, Vector2 cursorPixelPosition)
        {
            return INTERNAL_CALL_Internal_GetCursorStringIndex(m_Ptr, ref position, content, ref cursorPixelPosition);
        }

        internal int GetNumCharactersThatFitWithinWidth(string text, float width)
        {
            return Internal_GetNumCharactersThatFitWithinWidth(m_Ptr, text, width);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CalcSize(IntPtr target, GUIContent content, out Vector2 ret);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_CalcSizeWithConstraints(IntPtr target, GUIContent content,
                                                                                  ref Vector2 maxSize, out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern float Internal_CalcHeight(IntPtr target, GUIContent content, float width);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CalcMinMaxWidth(IntPtr target, GUIContent content, out float minWidth,
                                                            out float maxWidth);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_GetCursorPixelPosition(IntPtr target, ref Rect position,
                                                                                 GUIContent content, int cursorStringIndex,
                                                                                 out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int INTERNAL_CALL_Internal_GetCursorStringIndex(IntPtr target, ref Rect position,
                                                                               GUIContent content,
                                                                               ref Vector2 cursorPixelPosition);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetNumCharactersThatFitWithinWidth(IntPtr target, string text, float width);

        // The current skin's style of that name; without a current skin (none made current, or
        // destroyed) an error and the skin's error style.
        public static implicit operator GUIStyle(string str)
        {
            if (!GUISkin.current)
            {
                Debug.LogError("Unable to use a named GUIStyle without a current skin. Most likely you need to move your GUIStyle initialization code to OnGUI");
                return GUISkin.error;
            }
            return GUISkin.current.GetStyle(str);
        }

        public override string ToString()
        {
            return String.Format("GUIStyle '{0}'", name);
        }
    }
}
