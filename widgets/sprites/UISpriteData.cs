using System;

// One image of an atlas: its rectangle in atlas pixels (x, y the left and top edge, rows counted
// from the top of the texture), its nine-slice border measured inward from each edge, and the
// transparent padding trimmed off the source image that layout adds back. `customScale` and
// `customTag` are carried along with the record; the toolkit reads neither.
[Serializable]
public class UISpriteData
{
    public string name = WidgetSpritesTexts.SpritePlaceholderName;
    public int x = 0;
    public int y = 0;
    public int width = 0;
    public int height = 0;

    public int borderLeft = 0;
    public int borderRight = 0;
    public int borderTop = 0;
    public int borderBottom = 0;

    public int paddingLeft = 0;
    public int paddingRight = 0;
    public int paddingTop = 0;
    public int paddingBottom = 0;

    public float customScale = 1f;
    public string customTag = "";

    public bool hasBorder { get { return (borderLeft | borderRight | borderTop | borderBottom) != 0; } }

    public bool hasPadding { get { return (paddingLeft | paddingRight | paddingTop | paddingBottom) != 0; } }

    public void SetRect(int x, int y, int width, int height)
    {
        this.x = x;
        this.y = y;
        this.width = width;
        this.height = height;
    }

    // Arguments in the order left, bottom, right, top.
    public void SetPadding(int left, int bottom, int right, int top)
    {
        paddingLeft = left;
        paddingBottom = bottom;
        paddingRight = right;
        paddingTop = top;
    }

    // Arguments in the order left, bottom, right, top.
    public void SetBorder(int left, int bottom, int right, int top)
    {
        borderLeft = left;
        borderBottom = bottom;
        borderRight = right;
        borderTop = top;
    }

    public void CopyFrom(UISpriteData sd)
    {
        name = sd.name;
        x = sd.x;
        y = sd.y;
        width = sd.width;
        height = sd.height;
        CopyBorderFrom(sd);
        paddingLeft = sd.paddingLeft;
        paddingRight = sd.paddingRight;
        paddingTop = sd.paddingTop;
        paddingBottom = sd.paddingBottom;
        customScale = sd.customScale;
        customTag = sd.customTag;
    }

    public void CopyBorderFrom(UISpriteData sd)
    {
        borderLeft = sd.borderLeft;
        borderRight = sd.borderRight;
        borderTop = sd.borderTop;
        borderBottom = sd.borderBottom;
    }
}
