using System;
using System.Collections.Generic;

// One glyph of a bitmap font: where its image lies in the font's texture (pixels, rows from the
// top), where it sits against the pen and the line top, how far it moves the pen, and the
// kerning against the characters that may come before it, as flat (previous, amount) pairs.
[Serializable]
public class BMGlyph
{
    public int index;
    public int x;
    public int y;
    public int width;
    public int height;
    public int offsetX;
    public int offsetY;
    public int advance;
    public int channel;
    public List<int> kerning;

    // The first pair for that previous character wins; 0 for none.
    public int GetKerning(int previousChar)
    {
        if (previousChar == 0 || kerning == null)
            return 0;
        for (int i = 0, count = kerning.Count - 1; i < count; i += 2)
            if (kerning[i] == previousChar)
                return kerning[i + 1];
        return 0;
    }

    public void SetKerning(int previousChar, int amount)
    {
        if (kerning == null)
            kerning = new List<int>();
        for (int i = 0, count = kerning.Count - 1; i < count; i += 2)
        {
            if (kerning[i] == previousChar)
            {
                kerning[i + 1] = amount;
                return;
            }
        }
        kerning.Add(previousChar);
        kerning.Add(amount);
    }

    // Cuts the image to the rectangle and moves the offsets by what was cut on the left and at
    // the top, so the visible part stays where it was drawn.
    public void Trim(int xMin, int yMin, int xMax, int yMax)
    {
        int x1 = x + width;
        int y1 = y + height;
        if (x < xMin)
        {
            int offset = xMin - x;
            x += offset;
            width -= offset;
            offsetX += offset;
        }
        if (y < yMin)
        {
            int offset = yMin - y;
            y += offset;
            height -= offset;
            offsetY += offset;
        }
        if (x1 > xMax)
            width -= x1 - xMax;
        if (y1 > yMax)
            height -= y1 - yMax;
    }
}
