using System;
using System.Collections.Generic;
using VuzerAroved;

// The glyph table of a bitmap font. The list is what is saved; the dictionary is a lookup cache
// filled from the list on the first lookup after it was emptied. A table that repeats a code
// keeps the first glyph for it (the later ones stay in the list and are never found).
[Serializable]
public class BMFont
{
    [SerializeField] int mSize = 16;
    [SerializeField] int mBase = 0;
    [SerializeField] int mWidth = 0;
    [SerializeField] int mHeight = 0;
    [SerializeField] string mSpriteName;
    [SerializeField] List<BMGlyph> mSaved = new List<BMGlyph>();

    [NonSerialized] Dictionary<int, BMGlyph> mGlyphIndex = new Dictionary<int, BMGlyph>();

    public bool isValid { get { return mSaved.Count > 0; } }
    public int charSize { get { return mSize; } set { mSize = value; } }
    public int baseOffset { get { return mBase; } set { mBase = value; } }
    public int texWidth { get { return mWidth; } set { mWidth = value; } }
    public int texHeight { get { return mHeight; } set { mHeight = value; } }
    public int glyphCount { get { return isValid ? mSaved.Count : 0; } }
    public string spriteName { get { return mSpriteName; } set { mSpriteName = value; } }
    public List<BMGlyph> glyphs { get { return mSaved; } }

    public BMGlyph GetGlyph(int index)
    {
        return GetGlyph(index, false);
    }

    public BMGlyph GetGlyph(int index, bool createIfMissing)
    {
        if (mGlyphIndex == null)
            mGlyphIndex = new Dictionary<int, BMGlyph>();
        if (mGlyphIndex.Count == 0)
            FillIndex();
        BMGlyph glyph;
        if (mGlyphIndex.TryGetValue(index, out glyph))
            return glyph;
        if (!createIfMissing)
            return null;
        glyph = new BMGlyph();
        glyph.index = index;
        mSaved.Add(glyph);
        mGlyphIndex.Add(index, glyph);
        return glyph;
    }

    void FillIndex()
    {
        foreach (BMGlyph glyph in mSaved)
            if (glyph != null && !mGlyphIndex.ContainsKey(glyph.index))
                mGlyphIndex.Add(glyph.index, glyph);
    }

    public void Clear()
    {
        mGlyphIndex.Clear();
        mSaved.Clear();
    }

    public void Trim(int xMin, int yMin, int xMax, int yMax)
    {
        if (!isValid)
            return;
        foreach (BMGlyph glyph in mSaved)
            if (glyph != null)
                glyph.Trim(xMin, yMin, xMax, yMax);
    }
}
