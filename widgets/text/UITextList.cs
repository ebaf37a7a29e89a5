using System.Text;
using VuzerAroved;

// A bounded history of paragraphs (a chat or a log) wrapped with its label's settings, showing
// the window of lines that the scroll value selects. Main thread only.
public class UITextList : RezuZarozuzer
{
    public enum Style
    {
        Text,
        Chat,
    }

    // A paragraph as added and its lines wrapped at the label's width.
    protected class Paragraph
    {
        public string text;
        public string[] lines;
    }

    // Lines the view assumes without a label.
    const float DefaultLineHeight = 20f;
    const char LineFeed = '\n';

    public UILabel textLabel;
    public UIProgressBar scrollBar;
    public Style style = Style.Text;
    public int paragraphHistory = 50;

    protected BetterList<Paragraph> paragraphs = new BetterList<Paragraph>();
    protected float scroll = 0f;
    protected int totalLines = 0;
    protected int lastWidth = 0;
    protected int lastHeight = 0;

    public bool isValid { get { return textLabel != null && textLabel.ambigiousFont != null; } }

    public float scrollValue
    {
        get { return scroll; }
        set
        {
            value = Mathf.Clamp01(value);
            if (!isValid || scroll == value)
                return;
            if (scrollBar != null)
            {
                // The bar's change callback stores the value and updates the text.
                scrollBar.value = value;
                return;
            }
            scroll = value;
            UpdateVisibleText();
        }
    }

    protected float lineHeight { get { return textLabel != null ? textLabel.fontSize + textLabel.spacingY : DefaultLineHeight; } }

    // The number of lines that do not fit in the label.
    protected int scrollHeight
    {
        get
        {
            if (!isValid)
                return 0;
            int maxLines = Mathf.FloorToInt(textLabel.height / lineHeight);
            return Mathf.Max(0, totalLines - maxLines);
        }
    }

    public void Clear()
    {
        paragraphs.Clear();
        UpdateVisibleText();
    }

    void Start()
    {
        if (textLabel == null)
            textLabel = GetComponentInChildren<UILabel>();
        if (scrollBar != null)
            EventDelegate.Add(scrollBar.onChange, OnScrollBar);
        if (textLabel == null)
            return;
        textLabel.overflowMethod = UILabel.Overflow.Clamp;
        if (style == Style.Chat)
        {
            textLabel.pivot = UIWidget.Pivot.BottomLeft;
            scrollValue = 1f;
        }
        else
        {
            textLabel.pivot = UIWidget.Pivot.TopLeft;
            scrollValue = 0f;
        }
    }

    void Update()
    {
        if (!isValid)
            return;
        if (textLabel.width != lastWidth || textLabel.height != lastHeight)
        {
            lastWidth = textLabel.width;
            lastHeight = textLabel.height;
            Rebuild();
        }
    }

    public void OnScroll(float val)
    {
        int sh = scrollHeight;
        if (sh != 0)
            scrollValue = scroll - val * lineHeight / sh;
    }

    public void OnDrag(Vector2 delta)
    {
        int sh = scrollHeight;
        if (sh != 0)
            scrollValue = scroll + (delta.y / lineHeight) / sh;
    }

    public void OnScrollBar()
    {
        scroll = UIProgressBar.current.value;
        UpdateVisibleText();
    }

    // Once the history is full, the oldest paragraph is reused for the new one. A history of
    // none or fewer has no paragraph to reuse at first: it makes one and keeps just the latest.
    public void Add(string text)
    {
        Paragraph ce;
        if (paragraphs.size < paragraphHistory || paragraphs.size == 0)
        {
            ce = new Paragraph();
        }
        else
        {
            ce = paragraphs.buffer[0];
            paragraphs.RemoveAt(0);
        }
        ce.text = text;
        paragraphs.Add(ce);
        Rebuild();
    }

    protected void Rebuild()
    {
        if (!isValid)
            return;
        totalLines = 0;
        for (int i = 0; i < paragraphs.size; ++i)
        {
            Paragraph p = paragraphs.buffer[i];
            string final;
            textLabel.Wrap(p.text, out final);
            p.lines = final.Split(LineFeed);
            totalLines += p.lines.Length;
        }
        UIScrollBar bar = scrollBar as UIScrollBar;
        if (bar != null)
            bar.barSize = totalLines == 0 ? 1f : 1f - (float)scrollHeight / totalLines;
        UpdateVisibleText();
    }

    protected void UpdateVisibleText()
    {
        if (!isValid)
            return;
        if (totalLines == 0 || paragraphs.size == 0)
        {
            textLabel.text = "";
            return;
        }
        int maxLines = Mathf.FloorToInt(textLabel.height / lineHeight);
        int offset = Mathf.Max(0, Mathf.RoundToInt(scroll * Mathf.Max(0, totalLines - maxLines)));
        textLabel.text = VisibleLines(offset, maxLines);
    }

    // Empty lines at the top of the window leave nothing: a line feed only follows text.
    string VisibleLines(int skip, int count)
    {
        StringBuilder final = new StringBuilder();
        for (int i = 0; count > 0 && i < paragraphs.size; ++i)
        {
            string[] lines = paragraphs.buffer[i].lines;
            for (int b = 0; count > 0 && b < lines.Length; ++b)
            {
                if (skip > 0)
                {
                    --skip;
                    continue;
                }
                if (final.Length > 0)
                    final.Append(LineFeed);
                final.Append(lines[b]);
                --count;
            }
        }
        return final.ToString();
    }
}
