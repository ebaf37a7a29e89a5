using VuzerAroved;

// Positions between characters for hit tests and carets, and the caret and selection quads of an
// edited text. Points sit at mid-line height and are aligned like printed quads (in groups of
// four when justified).
public static partial class WidgetText
{
    // Caret and selection bars are this wide: the caret centred on the pen, the mark of a
    // selected empty line starting at it.
    const float CaretHalfWidth = 1f;
    const float EmptyLineMarkWidth = 2f;

    public static void PrintCharacterPositions(string text, BetterList<Vector3> verts, BetterList<int> indices)
    {
        if (string.IsNullOrEmpty(text))
            text = WidgetTextTexts.EmptyTextPlaceholder;
        Prepare(text);
        float x = 0f, y = 0f;
        float half = fontSize * fontScale * 0.5f;
        int lineStart = verts.size;
        int prev = 0;
        int textLength = text.Length;
        for (int i = 0; i < textLength; ++i)
        {
            int ch = text[i];
            verts.Add(new Vector3(x, -y - half));
            indices.Add(i);
            if (ch == '\n')
            {
                if (alignment != Alignment.Left)
                {
                    Align(verts, lineStart, x - finalSpacingX);
                    lineStart = verts.size;
                }
                x = 0f;
                y += finalLineHeight;
                prev = 0;
                continue;
            }
            if (ch < ' ')
            {
                prev = 0;
                continue;
            }
            if (supportEncoding && ParseSymbol(text, ref i))
            {
                --i;
                continue;
            }
            BMSymbol symbol = SymbolAt(text, i, textLength);
            float w = symbol != null ? SymbolAdvance(symbol) : GetGlyphWidth(ch, prev);
            if (w == 0f)
                continue;
            w += finalSpacingX;
            if (Mathf.RoundToInt(x + w) > rectWidth)
            {
                if (x == 0f)
                    return;
                if (alignment != Alignment.Left && lineStart < verts.size)
                {
                    Align(verts, lineStart, x - finalSpacingX);
                    lineStart = verts.size;
                }
                x = w;
                y += finalLineHeight;
            }
            else
            {
                x += w;
            }
            verts.Add(new Vector3(x, -y - half));
            indices.Add(i + 1);
            if (symbol != null)
            {
                i += symbol.length - 1;
                prev = 0;
            }
            else
            {
                prev = ch;
            }
        }
        if (alignment != Alignment.Left && lineStart < verts.size)
            Align(verts, lineStart, x - finalSpacingX);
    }

    // Nearest by line first, then along it; an earlier point wins a tie.
    public static int GetClosestCharacter(BetterList<Vector3> verts, Vector2 pos)
    {
        float bestX = float.MaxValue;
        float bestY = float.MaxValue;
        int best = 0;
        for (int i = 0; i < verts.size; ++i)
        {
            float dy = Mathf.Abs(pos.y - verts.buffer[i].y);
            if (dy > bestY)
                continue;
            float dx = Mathf.Abs(pos.x - verts.buffer[i].x);
            if (dy < bestY)
            {
                bestY = dy;
                bestX = dx;
                best = i;
            }
            else if (dx < bestX)
            {
                bestX = dx;
                best = i;
            }
        }
        return best;
    }

    // The caret and highlight being built, the pen, and where each list's current line began.
    class CaretPrint
    {
        public BetterList<Vector3> caret;
        public BetterList<Vector3> highlight;
        public int caretPos;
        public int selectionStart;
        public int selectionEnd;
        public float fs;
        public float x;
        public float y;
        public int caretStart;
        public int highlightStart;
        public bool caretPlaced;
        public bool selecting;
        public Vector3 last0;
        public Vector3 last1;

        public bool Selected(int index)
        {
            return selectionStart <= index && index < selectionEnd;
        }
    }

    static readonly CaretPrint caretPrint = new CaretPrint();

    // end is the caret; the selection covers min(start, end) .. max(start, end) - 1.
    public static void PrintCaretAndSelection(string text, int start, int end, BetterList<Vector3> caret, BetterList<Vector3> highlight)
    {
        if (string.IsNullOrEmpty(text))
            text = WidgetTextTexts.EmptyTextPlaceholder;
        Prepare(text);
        CaretPrint p = caretPrint;
        p.caret = caret;
        p.highlight = highlight;
        p.caretPos = end;
        p.selectionStart = Mathf.Min(start, end);
        p.selectionEnd = Mathf.Max(start, end);
        p.fs = fontSize * fontScale;
        p.x = 0f;
        p.y = 0f;
        p.caretStart = caret != null ? caret.size : 0;
        p.highlightStart = highlight != null ? highlight.size : 0;
        p.caretPlaced = false;
        p.selecting = false;
        p.last0 = Vector3.zero;
        p.last1 = Vector3.zero;
        try
        {
            int index;
            if (PrintCaretCharacters(text, p, out index))
                FinishCaretAndSelection(p, index);
        }
        finally
        {
            p.caret = null;
            p.highlight = null;
        }
    }

    // False when a character did not fit an empty line and the operation stopped.
    static bool PrintCaretCharacters(string text, CaretPrint p, out int index)
    {
        int prev = 0;
        int textLength = text.Length;
        for (index = 0; index < textLength; ++index)
        {
            if (p.caret != null && !p.caretPlaced && p.caretPos <= index)
            {
                p.caretPlaced = true;
                AddCaret(p);
            }
            int ch = text[index];
            if (ch == '\n')
            {
                CloseCaretLine(p, index);
                p.x = 0f;
                p.y += finalLineHeight;
                prev = 0;
                continue;
            }
            if (ch < ' ')
            {
                prev = 0;
                continue;
            }
            if (supportEncoding && ParseSymbol(text, ref index))
            {
                --index;
                continue;
            }
            BMSymbol symbol = SymbolAt(text, index, textLength);
            float w = symbol != null ? SymbolAdvance(symbol) : GetGlyphWidth(ch, prev);
            if (w == 0f)
                continue;
            if (!PlaceCharacterBox(p, index, w))
                return false;
            // A symbol is one box for its whole sequence, as it is printed.
            if (symbol != null)
            {
                index += symbol.length - 1;
                prev = 0;
            }
            else
            {
                prev = ch;
            }
        }
        return true;
    }

    static bool PlaceCharacterBox(CaretPrint p, int index, float w)
    {
        float v0x = p.x;
        float v1x = p.x + w;
        float v0y = -p.y - p.fs;
        float v1y = -p.y;
        if (Mathf.RoundToInt(v1x + finalSpacingX) > rectWidth)
        {
            if (p.x == 0f)
                return false;
            CloseCaretLine(p, index);
            v0x -= p.x;
            v1x -= p.x;
            v0y -= finalLineHeight;
            v1y -= finalLineHeight;
            p.x = 0f;
            p.y += finalLineHeight;
        }
        p.x += w + finalSpacingX;
        if (p.highlight != null)
        {
            if (!p.Selected(index))
            {
                if (p.selecting)
                {
                    p.selecting = false;
                    p.highlight.Add(p.last1);
                    p.highlight.Add(p.last0);
                }
            }
            else if (!p.selecting)
            {
                p.selecting = true;
                p.highlight.Add(new Vector3(v0x, v0y));
                p.highlight.Add(new Vector3(v0x, v1y));
            }
        }
        p.last0 = new Vector3(v1x, v0y);
        p.last1 = new Vector3(v1x, v1y);
        return true;
    }

    static void AddCaret(CaretPrint p)
    {
        p.caret.Add(new Vector3(p.x - CaretHalfWidth, -p.y - p.fs));
        p.caret.Add(new Vector3(p.x - CaretHalfWidth, -p.y));
        p.caret.Add(new Vector3(p.x + CaretHalfWidth, -p.y));
        p.caret.Add(new Vector3(p.x + CaretHalfWidth, -p.y - p.fs));
    }

    static void AddEmptyLineMark(CaretPrint p)
    {
        p.highlight.Add(new Vector3(p.x, -p.y - p.fs));
        p.highlight.Add(new Vector3(p.x, -p.y));
        p.highlight.Add(new Vector3(p.x + EmptyLineMarkWidth, -p.y));
        p.highlight.Add(new Vector3(p.x + EmptyLineMarkWidth, -p.y - p.fs));
    }

    // At a line's end: the caret's line is aligned and the caret list released once the caret is
    // placed; an open selection is closed, a selected empty line marked, the highlight aligned.
    static void CloseCaretLine(CaretPrint p, int index)
    {
        if (p.caret != null && p.caretPlaced)
        {
            if (alignment != Alignment.Left)
                Align(p.caret, p.caretStart, p.x - finalSpacingX);
            p.caret = null;
        }
        if (p.highlight == null)
            return;
        if (p.selecting)
        {
            p.highlight.Add(p.last1);
            p.highlight.Add(p.last0);
        }
        else if (p.Selected(index))
        {
            AddEmptyLineMark(p);
        }
        AlignHighlight(p);
        p.selecting = false;
    }

    static void AlignHighlight(CaretPrint p)
    {
        if (alignment != Alignment.Left && p.highlightStart < p.highlight.size)
        {
            Align(p.highlight, p.highlightStart, p.x - finalSpacingX);
            p.highlightStart = p.highlight.size;
        }
    }

    static void FinishCaretAndSelection(CaretPrint p, int index)
    {
        if (p.caret != null)
        {
            if (!p.caretPlaced)
                AddCaret(p);
            if (alignment != Alignment.Left)
                Align(p.caret, p.caretStart, p.x - finalSpacingX);
        }
        if (p.highlight == null)
            return;
        if (p.selecting)
        {
            p.highlight.Add(p.last1);
            p.highlight.Add(p.last0);
        }
        else if (p.selectionStart < index && p.selectionEnd == index)
        {
            AddEmptyLineMark(p);
        }
        AlignHighlight(p);
    }
}
