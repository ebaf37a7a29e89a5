using System;
using VuzerAroved;

namespace TolvarEngine
{
    // One sprite inside an atlas texture: rectangle (rows counted from the bottom), pivot,
    // 9-slice border and the transparent margin trimmed off when the atlas was packed.
    [Serializable]
    public class SpriteData
    {
        public string name = string.Empty;
        public string altName = string.Empty;
        public int x;
        public int y;
        public int width;
        public int height;
        public int pivotX;
        public int pivotY;
        public int borderBottom;
        public int borderLeft;
        public int borderRight;
        public int borderTop;
        public int paddingAbove;
        public int paddingLeft;
        public int paddingRight;
        public int paddingBelow;
        public Vector3 auxVector;

        public bool HasBorder { get { return borderBottom != 0 || borderLeft != 0 || borderRight != 0 || borderTop != 0; } }

        public bool HasPadding { get { return paddingAbove != 0 || paddingLeft != 0 || paddingRight != 0 || paddingBelow != 0; } }

        // The engine's border order: left, bottom, right, top.
        public Vector4 Border { get { return new Vector4(borderLeft, borderBottom, borderRight, borderTop); } }

        public Rect UVRect
        {
            get { return new Rect(x, y, width, height); }
            set
            {
                x = (int)value.x;
                y = (int)value.y;
                width = (int)value.width;
                height = (int)value.height;
            }
        }

        public int TotalWidth { get { return width + paddingLeft + paddingRight; } }

        public int TotalHeight { get { return height + paddingBelow + paddingAbove; } }

        public void SetRect(int x, int y, int width, int height)
        {
            this.x = x;
            this.y = y;
            this.width = width;
            this.height = height;
        }

        public void SetBorder(int left, int bottom, int right, int top)
        {
            borderLeft = left;
            borderBottom = bottom;
            borderRight = right;
            borderTop = top;
        }

        public void SetPadding(int left, int above, int right, int below)
        {
            paddingLeft = left;
            paddingAbove = above;
            paddingRight = right;
            paddingBelow = below;
        }

        public void CopyFrom(SpriteData other)
        {
            name = other.name;
            altName = other.altName;
            x = other.x;
            y = other.y;
            pivotX = other.pivotX;
            pivotY = other.pivotY;
            width = other.width;
            height = other.height;
            CopyBorderFrom(other);
            SetPadding(other.paddingLeft, other.paddingAbove, other.paddingRight, other.paddingBelow);
        }

        public void CopyBorderFrom(SpriteData other)
        {
            SetBorder(other.borderLeft, other.borderBottom, other.borderRight, other.borderTop);
        }

        // Halves go to the even neighbour, as the engine's rounding does.
        public void CopyBorderFrom(SpriteData other, float scale)
        {
            SetBorder(Scaled(other.borderLeft, scale), Scaled(other.borderBottom, scale), Scaled(other.borderRight, scale), Scaled(other.borderTop, scale));
        }

        static int Scaled(int value, float scale)
        {
            return (int)Math.Round(scale * value, MidpointRounding.ToEven);
        }

        public bool IsEqual(SpriteData other)
        {
            if (other == null)
                return false;
            return string.Equals(name, other.name, StringComparison.Ordinal) && string.Equals(altName, other.altName, StringComparison.Ordinal)
                && x == other.x && y == other.y && width == other.width && height == other.height
                && pivotX == other.pivotX && pivotY == other.pivotY
                && borderBottom == other.borderBottom && borderLeft == other.borderLeft
                && borderRight == other.borderRight && borderTop == other.borderTop
                && paddingAbove == other.paddingAbove && paddingLeft == other.paddingLeft
                && paddingRight == other.paddingRight && paddingBelow == other.paddingBelow
                && auxVector == other.auxVector;
        }
    }

    // The records of a selectable's three swapped states; any of them may be missing.
    public struct SpriteStateData
    {
        public SpriteData HighlightedSpriteData { get; set; }
        public SpriteData PressedSpriteData { get; set; }
        public SpriteData DisabledSpriteData { get; set; }
    }
}
