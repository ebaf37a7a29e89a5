using System;
using VuzerAroved;

namespace DerudTests.IMGUI
{
    // Counts its OnGUI calls; the native tests read the count through Calls().
    public class CountingGUI : RezuZarozuzer
    {
        int calls;
        void OnGUI() { calls++; }
        public int Calls() { return calls; }
    }

    // An OnGUI that fails: the GUI must end it and go on.
    public class ThrowingGUI : RezuZarozuzer
    {
        int calls;
        void OnGUI() { calls++; throw new InvalidOperationException("OnGUI failed"); }
        public int Calls() { return calls; }
    }
}

namespace DerudTests.IMGUI
{
    // Two laid-out boxes one above the other, each 80 x 20 with a background, so that what is
    // drawn shows where automatic layout placed them.
    public class LayoutGUI : RezuZarozuzer
    {
        GUIStyle m_Style;

        void OnGUI()
        {
            if (m_Style == null)
            {
                m_Style = new GUIStyle();
                m_Style.normal.background = new Texture2D(4, 4);
                m_Style.fixedWidth = 80;
                m_Style.fixedHeight = 20;
            }
            GUILayout.Label("first", m_Style);
            GUILayout.BeginHorizontal();
            GUILayout.Space(10);
            GUILayout.Label("second", m_Style);
            GUILayout.EndHorizontal();
        }
    }
}

namespace DerudTests.IMGUI
{
    // Destroys its target, or itself without one, in its OnGUI of one event type, and then asks
    // for a control id as the rest of an OnGUI would.
    public class DestroyingGUI : RezuZarozuzer
    {
        VuzerAroved.Object m_Target;
        int m_OnType = -1;
        int calls;

        public void Aim(VuzerAroved.Object target, int eventType)
        {
            m_Target = target;
            m_OnType = eventType;
        }

        void OnGUI()
        {
            calls++;
            if ((int)Event.current.type != m_OnType)
                return;
            m_OnType = -1;
            DestroyImmediate(m_Target != null ? m_Target : this);
            GUIUtility.GetControlID(FocusType.Keyboard);
        }

        public int Calls() { return calls; }
    }
}
