using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // One interaction state of a GUI style: the background and the text colour. m_Ptr, the first
    // field, holds the native state: a state made by its own constructor owns it (freed by the
    // finaliser); a state handed out by a style points into that style, which it keeps alive.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    [RequiredByNativeCode]
    public sealed class GUIStyleState
    {
        [NonSerialized] internal IntPtr m_Ptr;
        readonly GUIStyle m_SourceStyle;
        // Keeps the background the native state names from being collected.
        [NonSerialized] Texture2D m_Background;

        public GUIStyleState()
        {
            Init();
        }

        internal GUIStyleState(GUIStyle sourceStyle, IntPtr source)
        {
            m_SourceStyle = sourceStyle;
            m_Ptr = source;
        }

        ~GUIStyleState()
        {
            if (m_SourceStyle == null)
                Cleanup();
        }

        internal static GUIStyleState GetGUIStyleState(GUIStyle sourceStyle, IntPtr source)
        {
            GUIStyleState state = new GUIStyleState(sourceStyle, source);
            state.m_Background = state.GetBackgroundInternal();
            return state;
        }

        // The form a style uses while it is being read (possibly off the main thread).
        internal static GUIStyleState ProduceGUIStyleStateFromDeserialization(GUIStyle sourceStyle, IntPtr source)
        {
            GUIStyleState state = new GUIStyleState(sourceStyle, source);
            state.m_Background = state.GetBackgroundInternalFromDeserialization();
            return state;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Cleanup();

        public Texture2D background
        {
            get { return GetBackgroundInternal(); }
            set
            {
                SetBackgroundInternal(value);
                m_Background = value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetBackgroundInternal(Texture2D value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Texture2D GetBackgroundInternalFromDeserialization();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Texture2D GetBackgroundInternal();

        public Color textColor
        {
            get
            {
                Color value;
                INTERNAL_get_textColor(out value);
                return value;
            }
            set { INTERNAL_set_textColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_textColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_textColor(ref Color value);
    }
}
