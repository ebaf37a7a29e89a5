using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // One input event as GUI code sees it, over a native event that this object owns (m_Ptr,
    // the only instance field, from the constructor to the finaliser). Event.current is normally
    // the one master event the engine copies each incoming event into. The type GUI code reads
    // is filtered by the GUI state of the event's display. Main thread.
    [StructLayout(LayoutKind.Sequential)]
    [RequiredByNativeCode]
    public sealed class Event
    {
        [NonSerialized] internal IntPtr m_Ptr;

        static Event s_Current;
        static Event s_MasterEvent;
        static Dictionary<string, int> s_KeyNames;

        public Event()
        {
            Init(0);
        }

        public Event(int displayIndex)
        {
            Init(displayIndex);
        }

        public Event(Event other)
        {
            if (other == null)
                throw new ArgumentException("Event to copy from is null.", "other");
            InitCopy(other);
        }

        internal Event(IntPtr ptr)
        {
            InitPtr(ptr);
        }

        ~Event()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Init(int displayIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void InitCopy(Event other);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void InitPtr(IntPtr ptr);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Cleanup();

        // ---- the current event ----

        public static Event current
        {
            get { return s_Current; }
            set
            {
                s_Current = value != null ? value : s_MasterEvent;
                if (s_Current != null)
                    Internal_SetNativeEvent(s_Current.m_Ptr);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetNativeEvent(IntPtr ptr);

        [RequiredByNativeCode]
        internal static void Internal_MakeMasterEventCurrent(int displayIndex)
        {
            if (s_MasterEvent == null)
                s_MasterEvent = new Event(displayIndex);
            s_MasterEvent.displayIndex = displayIndex;
            s_Current = s_MasterEvent;
            Internal_SetNativeEvent(s_MasterEvent.m_Ptr);
        }

        // ---- type ----

        public extern EventType rawType
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern EventType type
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern EventType GetTypeForControl(int controlID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Use();

        public bool isMouse
        {
            get
            {
                EventType t = type;
                return t == EventType.MouseMove || t == EventType.MouseDown || t == EventType.MouseUp || t == EventType.MouseDrag;
            }
        }

        public bool isKey
        {
            get
            {
                EventType t = type;
                return t == EventType.KeyDown || t == EventType.KeyUp;
            }
        }

        // ---- mouse ----

        public Vector2 mousePosition
        {
            get
            {
                Vector2 value;
                Internal_GetMousePosition(out value);
                return value;
            }
            set { Internal_SetMousePosition(value); }
        }

        public Vector2 delta
        {
            get
            {
                Vector2 value;
                Internal_GetMouseDelta(out value);
                return value;
            }
            set { Internal_SetMouseDelta(value); }
        }

        private void Internal_SetMousePosition(Vector2 value) { INTERNAL_CALL_Internal_SetMousePosition(this, ref value); }
        private void Internal_SetMouseDelta(Vector2 value) { INTERNAL_CALL_Internal_SetMouseDelta(this, ref value); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_GetMousePosition(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_SetMousePosition(Event self, ref Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_GetMouseDelta(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_SetMouseDelta(Event self, ref Vector2 value);

        // Origin and direction (0, 1, 0): the GUI has no camera to cast from.
        public Ray mouseRay
        {
            get { return new Ray(Vector3.up, Vector3.up); }
            set {}
        }

        public extern int button
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern EventModifiers modifiers
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float pressure
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int clickCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern char character
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // "" for an event without one; the player never sets one.
        public extern string commandName
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern KeyCode keyCode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int displayIndex
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // ---- modifier flags ----

        bool Modifier(EventModifiers bit) { return (modifiers & bit) != 0; }

        void SetModifier(EventModifiers bit, bool value)
        {
            if (value)
                modifiers |= bit;
            else
                modifiers &= ~bit;
        }

        public bool shift { get { return Modifier(EventModifiers.Shift); } set { SetModifier(EventModifiers.Shift, value); } }
        public bool control { get { return Modifier(EventModifiers.Control); } set { SetModifier(EventModifiers.Control, value); } }
        public bool alt { get { return Modifier(EventModifiers.Alt); } set { SetModifier(EventModifiers.Alt, value); } }
        public bool command { get { return Modifier(EventModifiers.Command); } set { SetModifier(EventModifiers.Command, value); } }
        public bool numeric { get { return Modifier(EventModifiers.Numeric); } set { SetModifier(EventModifiers.Numeric, value); } }
        public bool capsLock { get { return Modifier(EventModifiers.CapsLock); } set { SetModifier(EventModifiers.CapsLock, value); } }
        public bool functionKey { get { return Modifier(EventModifiers.FunctionKey); } }

        // ---- the queue ----

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool PopEvent(Event outEvent);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetEventCount();

        // ---- key descriptions ----

        // The names of the keys KeyboardEvent knows, by case index (see KeyboardEvent).
        static readonly string[] s_KeyNameList = {
            "[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]",
            "[.]", "[/]", "[-]", "[+]", "=", "[=]", "enter",
            "up", "down", "left", "right", "insert", "home", "end",
            "pgdown", "page up", "pgup", "page down", "backspace", "delete", "tab",
            "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "f13", "f14", "f15",
            "escape", "return", "space",
        };

        static Dictionary<string, int> KeyNames()
        {
            if (s_KeyNames == null)
            {
                Dictionary<string, int> names = new Dictionary<string, int>(49);
                for (int i = 0; i < s_KeyNameList.Length; ++i)
                    names.Add(s_KeyNameList[i], i);
                s_KeyNames = names;
            }
            return s_KeyNames;
        }

        // A key-down event from a description: modifier characters first ("#" shift, "%"
        // command, "&" alt, "^" control), then a key name, a key code name or one character.
        public static Event KeyboardEvent(string key)
        {
            Event evt = new Event(0);
            evt.type = EventType.KeyDown;
            if (String.IsNullOrEmpty(key))
                return evt;

            int start = 0;
            EventModifiers modifiers = EventModifiers.None;
            for (; start < key.Length; ++start)
            {
                char c = key[start];
                if (c == '#')
                    modifiers |= EventModifiers.Shift;
                else if (c == '%')
                    modifiers |= EventModifiers.Command;
                else if (c == '&')
                    modifiers |= EventModifiers.Alt;
                else if (c == '^')
                    modifiers |= EventModifiers.Control;
                else
                    break;
            }
            evt.modifiers = modifiers;
            string rest = key.Substring(start).ToLowerInvariant();

            int caseIndex;
            if (KeyNames().TryGetValue(rest, out caseIndex))
                ApplyNamedKey(evt, caseIndex);
            else if (rest.Length == 1)
            {
                evt.character = rest[0];
                evt.keyCode = (KeyCode)rest[0];
                if (modifiers != EventModifiers.None)
                    evt.character = (char)0;
            }
            else
            {
                try
                {
                    evt.keyCode = (KeyCode)Enum.Parse(typeof(KeyCode), rest, true);
                }
                catch (ArgumentException)
                {
                    Debug.LogError(String.Format("Unable to find key name that matches '{0}'", rest));
                }
            }
            return evt;
        }

        static void ApplyNamedKey(Event evt, int caseIndex)
        {
            if (caseIndex <= 9)
            {
                evt.character = (char)('0' + caseIndex);
                evt.keyCode = KeyCode.Keypad0 + caseIndex;
                return;
            }
            switch (caseIndex)
            {
                case 10: evt.character = '.'; evt.keyCode = KeyCode.KeypadPeriod; return;
                case 11: evt.character = '/'; evt.keyCode = KeyCode.KeypadDivide; return;
                case 12: evt.character = '-'; evt.keyCode = KeyCode.KeypadMinus; return;
                case 13: evt.character = '+'; evt.keyCode = KeyCode.KeypadPlus; return;
                case 14:
                case 15: evt.character = '='; evt.keyCode = KeyCode.KeypadEquals; return;
                case 16: evt.character = '\n'; evt.keyCode = KeyCode.KeypadEnter; return;
                case 17: SetFunctionKey(evt, KeyCode.UpArrow); return;
                case 18: SetFunctionKey(evt, KeyCode.DownArrow); return;
                case 19: SetFunctionKey(evt, KeyCode.LeftArrow); return;
                case 20: SetFunctionKey(evt, KeyCode.RightArrow); return;
                case 21: SetFunctionKey(evt, KeyCode.Insert); return;
                case 22: SetFunctionKey(evt, KeyCode.Home); return;
                case 23: SetFunctionKey(evt, KeyCode.End); return;
                case 24:
                case 27: SetFunctionKey(evt, KeyCode.PageDown); return;
                case 25:
                case 26: SetFunctionKey(evt, KeyCode.PageUp); return;
                case 28: SetFunctionKey(evt, KeyCode.Backspace); return;
                case 29: SetFunctionKey(evt, KeyCode.Delete); return;
                case 30: evt.keyCode = KeyCode.Tab; return;
                case 46: evt.keyCode = KeyCode.Escape; return;
                case 47:
                    evt.character = '\n';
                    evt.keyCode = KeyCode.Return;
                    evt.modifiers &= ~EventModifiers.FunctionKey;
                    return;
                case 48:
                    evt.character = ' ';
                    evt.keyCode = KeyCode.Space;
                    evt.modifiers &= ~EventModifiers.FunctionKey;
                    return;
                default:
                    // 31 to 45: F1 to F15.
                    SetFunctionKey(evt, KeyCode.F1 + (caseIndex - 31));
                    return;
            }
        }

        static void SetFunctionKey(Event evt, KeyCode code)
        {
            evt.keyCode = code;
            evt.modifiers |= EventModifiers.FunctionKey;
        }

        // ---- comparison and text ----

        public override int GetHashCode()
        {
            int hash = 1;
            if (isKey)
                hash = (ushort)keyCode;
            if (isMouse)
                hash = mousePosition.GetHashCode();
            return (hash * 37) | (int)modifiers;
        }

        public override bool Equals(object obj)
        {
            if (obj == null)
                return false;
            if (ReferenceEquals(this, obj))
                return true;
            if (obj.GetType() != GetType())
                return false;
            Event other = (Event)obj;
            if (type != other.type || (modifiers & ~EventModifiers.CapsLock) != (other.modifiers & ~EventModifiers.CapsLock))
                return false;
            if (isKey)
                return keyCode == other.keyCode;
            if (isMouse)
                return (mousePosition - other.mousePosition).sqrMagnitude < 1e-10f;
            return false;
        }

        public override string ToString()
        {
            if (isKey)
            {
                if (character == 0)
                    return String.Format("Event:{0}   Character:\\0   Modifiers:{1}   KeyCode:{2}", type, modifiers, keyCode);
                return "Event:" + type + "   Character:" + (int)character + "   Modifiers:" + modifiers + "   KeyCode:" + keyCode;
            }
            if (isMouse)
                return String.Format("Event: {0}   Position: {1} Modifiers: {2}", type, mousePosition, modifiers);
            if (type == EventType.ExecuteCommand || type == EventType.ValidateCommand)
                return String.Format("Event: {0}  \"{1}\"", type, commandName);
            return "" + type;
        }
    }
}
