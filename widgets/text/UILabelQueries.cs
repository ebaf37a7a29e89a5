using VuzerAroved;

// Questions about the printed text (the character, word or link under a point, where the caret
// goes for the arrow, home and end keys) and the caret and selection overlay of text editing.
// The class-wide scratch lists are emptied before every query returns.
public partial class UILabel
{
    // Home and end look this far along the line for its first and last character.
    const float LineEndSearch = 1000f;

    public int GetCharacterIndexAtPosition(Vector3 worldPos)
    {
        Vector2 localPos = cachedTransform.InverseTransformPoint(worldPos);
        return GetCharacterIndexAtPosition(localPos);
    }

    public int GetCharacterIndexAtPosition(Vector2 localPos)
    {
        if (!isValid)
            return 0;
        string text = processedText;
        if (string.IsNullOrEmpty(text))
            return 0;
        if (!PrintPositions(text))
        {
            ClearTextFonts();
            return 0;
        }
        int closest = WidgetText.GetClosestCharacter(mPositionScratch, localPos);
        int index = mIndexScratch[closest];
        ClearScratch();
        ClearTextFonts();
        return index;
    }

    public int GetCharacterIndex(Vector3 worldPos)
    {
        return GetCharacterIndexAtPosition(worldPos);
    }

    public int GetCharacterIndex(Vector2 localPos)
    {
        return GetCharacterIndexAtPosition(localPos);
    }

    // The character points of the text, moved to the pivot; false when there are none.
    bool PrintPositions(string text)
    {
        UpdateWidgetText();
        WidgetText.PrintCharacterPositions(text, mPositionScratch, mIndexScratch);
        if (mPositionScratch.size == 0)
            return false;
        ApplyOffset(mPositionScratch, 0);
        return true;
    }

    static void ClearScratch()
    {
        mPositionScratch.Clear();
        mIndexScratch.Clear();
    }

    public int GetCharacterIndex(int currentIndex, KeyCode key)
    {
        if (!isValid)
            return currentIndex;
        string text = processedText;
        if (string.IsNullOrEmpty(text))
            return 0;
        int moved = currentIndex;
        bool found = PrintPositions(text) && MoveCaret(currentIndex, key, out moved);
        ClearScratch();
        ClearTextFonts();
        if (found)
            return moved;
        if (key == KeyCode.UpArrow || key == KeyCode.Home)
            return 0;
        if (key == KeyCode.DownArrow || key == KeyCode.End)
            return text.Length;
        return currentIndex;
    }

    // The nearest character to the point the key moves the caret's point to, when it differs.
    bool MoveCaret(int currentIndex, KeyCode key, out int moved)
    {
        moved = currentIndex;
        for (int i = 0; i < mIndexScratch.size; ++i)
        {
            if (mIndexScratch[i] != currentIndex)
                continue;
            Vector2 pos = mPositionScratch[i];
            switch (key)
            {
                case KeyCode.UpArrow: pos.y += defaultFontSize + spacingY; break;
                case KeyCode.DownArrow: pos.y -= defaultFontSize + spacingY; break;
                case KeyCode.Home: pos.x -= LineEndSearch; break;
                case KeyCode.End: pos.x += LineEndSearch; break;
            }
            int index = mIndexScratch[WidgetText.GetClosestCharacter(mPositionScratch, pos)];
            if (index == currentIndex)
                return false;
            moved = index;
            return true;
        }
        return false;
    }

    public string GetWordAtPosition(Vector3 worldPos)
    {
        return GetWordAtCharacterIndex(GetCharacterIndexAtPosition(worldPos));
    }

    public string GetWordAtPosition(Vector2 localPos)
    {
        return GetWordAtCharacterIndex(GetCharacterIndexAtPosition(localPos));
    }

    public string GetWordAtCharacterIndex(int characterIndex)
    {
        if (characterIndex == -1 || characterIndex < 0 || characterIndex >= mText.Length)
            return null;
        int start = mText.LastIndexOf(' ', characterIndex) + 1;
        int end = mText.IndexOf(' ', characterIndex);
        if (end == -1)
            end = mText.Length;
        if (start == end)
            return null;
        int length = end - start;
        if (length <= 0)
            return null;
        return WidgetText.StripSymbols(mText.Substring(start, length));
    }

    public string GetUrlAtPosition(Vector3 worldPos)
    {
        return GetUrlAtCharacterIndex(GetCharacterIndexAtPosition(worldPos));
    }

    public string GetUrlAtPosition(Vector2 localPos)
    {
        return GetUrlAtCharacterIndex(GetCharacterIndexAtPosition(localPos));
    }

    // The closing link tag is not looked for: a character after a closed link still reports it.
    public string GetUrlAtCharacterIndex(int characterIndex)
    {
        if (characterIndex < 0 || characterIndex >= mText.Length)
            return null;
        // A backward search finds only matches that end by its start: begin it far enough past
        // the index that an opening starting on the index is found too.
        int searchFrom = Mathf.Min(characterIndex + WidgetTextTexts.LinkOpening.Length - 1, mText.Length - 1);
        int linkStart = mText.LastIndexOf(WidgetTextTexts.LinkOpening, searchFrom, System.StringComparison.Ordinal);
        if (linkStart == -1)
            return null;
        linkStart += WidgetTextTexts.LinkOpening.Length;
        int linkEnd = mText.IndexOf(']', linkStart);
        if (linkEnd == -1)
            return null;
        return mText.Substring(linkStart, linkEnd - linkStart);
    }

    // Caret and selection quads in the two geometries, sampling the middle of the texture.
    public void PrintOverlay(int start, int end, UIGeometry caret, UIGeometry highlight, Color caretColor, Color highlightColor)
    {
        if (caret != null)
            caret.Clear();
        if (highlight != null)
            highlight.Clear();
        if (caret == null || !isValid)
            return;
        string text = processedText;
        UpdateWidgetText();
        int caretStart = caret.vertices.size;
        Vector2 center = new Vector2(0.5f, 0.5f);
        float alpha = finalAlpha;
        if (highlight != null && start != end)
        {
            int highlightStart = highlight.vertices.size;
            WidgetText.PrintCaretAndSelection(text, start, end, caret.vertices, highlight.vertices);
            if (highlight.vertices.size > highlightStart)
                FinishOverlay(highlight, highlightStart, center, highlightColor, alpha);
        }
        else
        {
            WidgetText.PrintCaretAndSelection(text, start, end, caret.vertices, null);
        }
        FinishOverlay(caret, caretStart, center, caretColor, alpha);
        ClearTextFonts();
    }

    void FinishOverlay(UIGeometry geometry, int start, Vector2 uv, Color c, float alpha)
    {
        ApplyOffset(geometry.vertices, start);
        Color32 col = new Color(c.r, c.g, c.b, c.a * alpha);
        for (int i = start; i < geometry.vertices.size; ++i)
        {
            geometry.texCoords.Add(uv);
            geometry.colors.Add(col);
        }
    }
}
