using VuzerAroved;

namespace DerudContent
{
    // The GUI gallery scene's controls in the built-in skin, for a reference picture: a label,
    // a button in its normal, hover and active looks, a toggle off and on, a text field showing a
    // selection and the cursor, a slider, a scroll view with both scrollbars, a window (painted
    // above this behaviour, below GUIGalleryOverlay) and a button under a rotated GUI matrix.
    // Nothing depends on the mouse or the clock: the looks are drawn with their flags and the
    // cursor does not blink.
    public class GUIGallery : RezuZarozuzer
    {
        static readonly Rect kWindow = new Rect(600, 60, 360, 260);
        Vector2 m_Scroll = new Vector2(60, 40);

        void OnGUI()
        {
            GUI.skin.settings.cursorFlashSpeed = 0;
            GUI.Label(new Rect(40, 30, 400, 30), "Label: the quick brown fox");
            DrawButtonLooks();
            GUI.Toggle(new Rect(40, 140, 200, 24), false, "Toggle off");
            GUI.Toggle(new Rect(260, 140, 200, 24), true, "Toggle on");
            DrawFocusedField(new Rect(40, 190, 260, 36), "Some selected text", 5, 13);
            DrawFocusedField(new Rect(320, 190, 260, 36), "The cursor is here", 14, 14);
            GUI.HorizontalSlider(new Rect(40, 250, 400, 20), 0.35f, 0, 1);
            DrawScrollView(new Rect(40, 300, 300, 200));
            GUI.Window(1, kWindow, WindowContents, "Window");
            DrawRotated();
        }

        static void DrawButtonLooks()
        {
            if (Event.current.type != EventType.Repaint)
                return;
            GUIStyle button = GUI.skin.button;
            button.Draw(new Rect(40, 80, 160, 40), new GUIContent("Normal"), false, false, false, false);
            button.Draw(new Rect(220, 80, 160, 40), new GUIContent("Hover"), true, false, false, false);
            button.Draw(new Rect(400, 80, 160, 40), new GUIContent("Active"), true, true, false, false);
        }

        // A field as it shows with keyboard focus: characters first to last selected, or with
        // first and last equal the cursor there.
        static void DrawFocusedField(Rect rect, string text, int first, int last)
        {
            int id = GUIUtility.GetControlID(FocusType.Keyboard);
            if (Event.current.type != EventType.Repaint)
                return;
            GUIUtility.keyboardControl = id;
            GUI.skin.textField.DrawWithTextSelection(rect, new GUIContent(text), id, first, last);
        }

        void DrawScrollView(Rect rect)
        {
            m_Scroll = GUI.BeginScrollView(rect, m_Scroll, new Rect(0, 0, 600, 500), true, true);
            for (int i = 0; i < 6; i++)
                GUI.Box(new Rect(20 + 60 * i, 20 + 50 * i, 160, 60), "Box " + i);
            GUI.EndScrollView();
        }

        static void WindowContents(int id)
        {
            GUI.Label(new Rect(16, 30, 300, 30), "Inside the window");
            GUI.Button(new Rect(16, 70, 160, 40), "Window button");
        }

        static void DrawRotated()
        {
            Matrix4x4 kept = GUI.matrix;
            GUIUtility.RotateAroundPivot(15, new Vector2(700, 600));
            GUI.Button(new Rect(620, 580, 160, 40), "Rotated");
            GUI.matrix = kept;
        }
    }

    // Paints over the gallery's window: GUI depth 0 puts it above the windows.
    public class GUIGalleryOverlay : RezuZarozuzer
    {
        void OnGUI()
        {
            GUI.depth = 0;
            GUI.Box(new Rect(880, 200, 300, 120), "Over the window");
        }
    }
}
