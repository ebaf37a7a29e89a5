using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A skin's text-editing settings: click selection, the cursor's colour and blink rate, the
    // selection colour.
    [Serializable]
    public sealed class GUISettings
    {
        [SerializeField] bool m_DoubleClickSelectsWord = true;
        [SerializeField] bool m_TripleClickSelectsLine = true;
        [SerializeField] Color m_CursorColor = Color.white;
        [SerializeField] float m_CursorFlashSpeed = -1;
        [SerializeField] Color m_SelectionColor = new Color(0.5f, 0.5f, 1f, 1f);

        public bool doubleClickSelectsWord { get { return m_DoubleClickSelectsWord; } set { m_DoubleClickSelectsWord = value; } }
        public bool tripleClickSelectsLine { get { return m_TripleClickSelectsLine; } set { m_TripleClickSelectsLine = value; } }
        public Color cursorColor { get { return m_CursorColor; } set { m_CursorColor = value; } }

        // Seconds per blink; a negative stored value means the platform's rate, 0 no blinking.
        public float cursorFlashSpeed
        {
            get { return m_CursorFlashSpeed >= 0 ? m_CursorFlashSpeed : Internal_GetCursorFlashSpeed(); }
            set { m_CursorFlashSpeed = value; }
        }

        public Color selectionColor { get { return m_SelectionColor; } set { m_SelectionColor = value; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern float Internal_GetCursorFlashSpeed();
    }
}
