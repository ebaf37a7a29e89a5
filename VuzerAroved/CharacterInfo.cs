using System;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // One glyph of a font as the engine stores it (52 bytes, crossing by value in this layout:
    // the native font's character record without its last-used frame). The integer metrics and
    // the four texture corners are computed from the stored rectangles; nothing else is stored.
    [StructLayout(LayoutKind.Sequential)]
    [UsedByNativeCode]
    public struct CharacterInfo
    {
        // The character (a UTF-16 code unit).
        public int index;
        [Obsolete("CharacterInfo.uv is deprecated. Use uvBottomLeft, uvBottomRight, uvTopRight or uvTopLeft instead.")]
        public Rect uv;
        // The quad relative to the pen: x the left edge, y the top edge, height negative.
        [Obsolete("CharacterInfo.vert is deprecated. Use minX, maxX, minY, maxY instead.")]
        public Rect vert;
        [Obsolete("CharacterInfo.width is deprecated. Use advance instead.")]
        public float width;
        // The size the glyph was rendered at; 0 is the font's own size.
        public int size;
        public FontStyle style;
        [Obsolete("CharacterInfo.flipped is deprecated. Use uvBottomLeft, uvBottomRight, uvTopRight or uvTopLeft instead, which will be correct regardless of orientation.")]
        public bool flipped;

#pragma warning disable 618
        // Integer getters truncate toward zero (the C# conversion does).
        public int advance
        {
            get { return (int)width; }
            set { width = value; }
        }

        public int glyphWidth
        {
            get { return (int)vert.width; }
            set { vert.width = value; }
        }

        // Keeps the bottom edge where it is.
        public int glyphHeight
        {
            get { return (int)(-vert.height); }
            set
            {
                float h = vert.height;
                vert.height = -value;
                vert.y = vert.y + (h - vert.height);
            }
        }

        public int bearing
        {
            get { return (int)vert.x; }
            set { vert.x = value; }
        }

        public int minY
        {
            get { return (int)(vert.y + vert.height); }
            set { vert.height = value - vert.y; }
        }

        public int maxY
        {
            get { return (int)vert.y; }
            set
            {
                float y0 = vert.y;
                vert.y = value;
                vert.height = vert.height + (y0 - vert.y);
            }
        }

        public int minX
        {
            get { return (int)vert.x; }
            set
            {
                float x0 = vert.x;
                vert.x = value;
                vert.width = vert.width + (x0 - vert.x);
            }
        }

        public int maxX
        {
            get { return (int)(vert.x + vert.width); }
            set { vert.width = value - vert.x; }
        }

        // The corners as stored; each setter keeps the opposite corner where it was.
        internal Vector2 uvBottomLeftUnFlipped
        {
            get { return new Vector2(uv.x, uv.y); }
            set
            {
                Vector2 t = uvTopRightUnFlipped;
                uv.x = value.x;
                uv.y = value.y;
                uv.width = t.x - uv.x;
                uv.height = t.y - uv.y;
            }
        }

        internal Vector2 uvBottomRightUnFlipped
        {
            get { return new Vector2(uv.x + uv.width, uv.y); }
            set
            {
                Vector2 t = uvTopRightUnFlipped;
                uv.width = value.x - uv.x;
                uv.y = value.y;
                uv.height = t.y - uv.y;
            }
        }

        internal Vector2 uvTopRightUnFlipped
        {
            get { return new Vector2(uv.x + uv.width, uv.y + uv.height); }
            set
            {
                uv.width = value.x - uv.x;
                uv.height = value.y - uv.y;
            }
        }

        internal Vector2 uvTopLeftUnFlipped
        {
            get { return new Vector2(uv.x, uv.y + uv.height); }
            set
            {
                Vector2 t = uvTopRightUnFlipped;
                uv.x = value.x;
                uv.height = value.y - uv.y;
                uv.width = t.x - uv.x;
            }
        }

        // The corners as the glyph is drawn: a flipped glyph lies rotated in the texture, so its
        // bottom-right and top-left corners swap.
        public Vector2 uvBottomLeft
        {
            get { return uvBottomLeftUnFlipped; }
            set { uvBottomLeftUnFlipped = value; }
        }

        public Vector2 uvBottomRight
        {
            get { return flipped ? uvTopLeftUnFlipped : uvBottomRightUnFlipped; }
            set
            {
                if (flipped)
                    uvTopLeftUnFlipped = value;
                else
                    uvBottomRightUnFlipped = value;
            }
        }

        public Vector2 uvTopRight
        {
            get { return uvTopRightUnFlipped; }
            set { uvTopRightUnFlipped = value; }
        }

        public Vector2 uvTopLeft
        {
            get { return flipped ? uvBottomRightUnFlipped : uvTopLeftUnFlipped; }
            set
            {
                if (flipped)
                    uvBottomRightUnFlipped = value;
                else
                    uvTopLeftUnFlipped = value;
            }
        }
#pragma warning restore 618
    }
}
