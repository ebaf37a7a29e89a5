using System.Collections.Generic;

// The font's symbols: sequences drawn as atlas sprites. The list is this font's own; the atlas
// they are validated against is the chain's.
public partial class UIFont
{
    public BMSymbol GetSymbol(string sequence, bool createIfMissing)
    {
        for (int i = 0, count = mSymbols.Count; i < count; ++i)
        {
            BMSymbol symbol = mSymbols[i];
            if (symbol.sequence == sequence)
                return symbol;
        }
        if (!createIfMissing)
            return null;
        BMSymbol made = new BMSymbol();
        made.sequence = sequence;
        mSymbols.Add(made);
        return made;
    }

    // The first symbol in list order that matches at offset and can be drawn, so a symbol that is
    // a prefix of a later one hides it.
    public BMSymbol MatchSymbol(string text, int offset, int textLength)
    {
        int count = mSymbols.Count;
        if (count == 0)
            return null;
        textLength -= offset;
        UIAtlas chainAtlas = atlas;
        for (int i = 0; i < count; ++i)
        {
            BMSymbol symbol = mSymbols[i];
            int length = symbol.length;
            if (length == 0 || textLength < length)
                continue;
            if (!MatchesAt(symbol.sequence, text, offset))
                continue;
            if (symbol.Validate(chainAtlas))
                return symbol;
        }
        return null;
    }

    static bool MatchesAt(string sequence, string text, int offset)
    {
        for (int c = 0; c < sequence.Length; ++c)
            if (text[offset + c] != sequence[c])
                return false;
        return true;
    }

    public void AddSymbol(string sequence, string spriteName)
    {
        BMSymbol symbol = GetSymbol(sequence, true);
        symbol.spriteName = spriteName;
        MarkAsChanged();
    }

    public void RemoveSymbol(string sequence)
    {
        BMSymbol symbol = GetSymbol(sequence, false);
        if (symbol != null)
            mSymbols.Remove(symbol);
        MarkAsChanged();
    }

    public void RenameSymbol(string before, string after)
    {
        BMSymbol symbol = GetSymbol(before, false);
        if (symbol != null)
            symbol.sequence = after;
        MarkAsChanged();
    }

    public bool UsesSprite(string s)
    {
        if (string.IsNullOrEmpty(s))
            return false;
        if (s == spriteName)
            return true;
        List<BMSymbol> list = symbols;
        for (int i = 0, count = list.Count; i < count; ++i)
            if (s == list[i].spriteName)
                return true;
        return false;
    }
}
