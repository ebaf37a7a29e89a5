using VuzerAroved;

// The system clipboard, through the immediate-mode text editor's copy buffer (its text is its
// content's text).
public static partial class WidgetTools
{
    public static string clipboard
    {
        get
        {
            TextEditor te = new TextEditor();
            te.Paste();
            return te.text;
        }
        set
        {
            TextEditor te = new TextEditor();
            te.text = value;
            te.OnFocus();
            te.Copy();
        }
    }
}
