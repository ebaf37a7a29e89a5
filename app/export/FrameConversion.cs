using System;
using VuzerAroved;

namespace AppExport
{
    // A captured frame as the platform writer takes it: packed RGB bytes, the picture's top row
    // first, each row left to right. The sides are the texture's rounded down to even numbers
    // (the writer's pictures have even sides): an odd texture loses its rightmost column and its
    // top row.
    public static class FrameConversion
    {
        public static int EvenSide(int side) { return side - side % 2; }

        // A channel of 0..1 as a byte, rounded down (0.999 gives 254; an 8-bit texture's b / 255
        // gives b back). A float texture's values beyond 0..1 saturate.
        public static byte ToByte(float channel)
        {
            return (byte)Math.Max(0.0, Math.Min(255.0, Math.Floor(channel * 255.0)));
        }

        // Writes row `y` (0 is the texture's bottom row) of `pixels`, `textureWidth` wide, as `w`
        // packed pixels at `position`; returns the position after them.
        public static int WriteRow(Color[] pixels, int textureWidth, int y, int w, byte[] rgb, int position)
        {
            int start = y * textureWidth;
            for (int x = 0; x < w; ++x)
            {
                Color color = pixels[start + x];
                rgb[position++] = ToByte(color.r);
                rgb[position++] = ToByte(color.g);
                rgb[position++] = ToByte(color.b);
            }
            return position;
        }
    }
}
