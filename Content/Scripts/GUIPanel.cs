using VuzerAroved;

namespace DerudContent
{
    // level0's immediate-mode panel in the bottom left corner: a label that tells how often the
    // button was pressed and what the text field holds, the button, and the text field (on the
    // touch screen it types through the on-screen keyboard). Each press, each change of the text
    // and each key the GUI receives (keys and text no keyboard took) is logged, so a run's log
    // shows what the touch script did to the panel.
    public class GUIPanel : RezuZarozuzer
    {
        // In GUI points from the top left; the touch script's taps aim at the button and field.
        static readonly Rect kPanel = new Rect(20, 560, 420, 170);
        static readonly Rect kLabel = new Rect(36, 572, 388, 30);
        static readonly Rect kButton = new Rect(36, 612, 180, 44);
        static readonly Rect kField = new Rect(36, 670, 388, 40);
        const int kMaxLength = 24;

        int m_Presses;
        string m_Text = "";

        void OnGUI()
        {
            LogKey(Event.current);
            GUI.Box(kPanel, GUIContent.none);
            GUI.Label(kLabel, "Presses: " + m_Presses + "    Text: " + m_Text);
            if (GUI.Button(kButton, "Press me"))
            {
                ++m_Presses;
                Debug.Log("GUIPanel: button pressed " + m_Presses + (m_Presses == 1 ? " time" : " times"));
            }
            string text = GUI.TextField(kField, m_Text, kMaxLength);
            if (text != m_Text)
            {
                m_Text = text;
                Debug.Log("GUIPanel: the text field reads \"" + m_Text + "\"");
            }
        }

        static void LogKey(Event e)
        {
            if (e.type != EventType.KeyDown)
                return;
            if (e.character != 0)
                Debug.Log("GUIPanel: key down, character '" + e.character + "'");
            else
                Debug.Log("GUIPanel: key down, key " + e.keyCode);
        }
    }
}