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

        // An RGB24 texture's own bytes are the packed frame, its rows in the other order. False
        // for any other format, whose channels need converting. Nothing frame-sized is made per
        // frame (a new copy of a 1280 x 720 capture every frame left the collector several
        // megabytes to find each time): a texture of the frame's own size (even sides, one level)
        // is read straight into `rgb` and its rows change places there, through a row of
        // `scratch`; any other is read into `scratch` and copied row by row. `scratch` is kept by
        // the caller from frame to frame, made or grown here when it is too short.
        public static bool TryCopyRgb24(Texture2D texture, int w, int h, byte[] rgb, ref byte[] scratch)
        {
            if (texture.format != TextureFormat.RGB24)
                return false;
            int stride = texture.width * 3;
            int size = stride * texture.height;
            bool oneLevel = texture.mipmapCount == 1;
            if (oneLevel && w == texture.width && h == texture.height)
            {
                if (texture.CopyRawTextureData(rgb) < size)
                    return false;
                if (scratch == null || scratch.Length < stride)
                    scratch = new byte[stride];
                for (int top = 0, bottom = (h - 1) * stride; top < bottom; top += stride, bottom -= stride)
                {
                    Buffer.BlockCopy(rgb, top, scratch, 0, stride);
                    Buffer.BlockCopy(rgb, bottom, rgb, top, stride);
                    Buffer.BlockCopy(scratch, 0, rgb, bottom, stride);
                }
                return true;
            }
            byte[] raw;
            if (oneLevel)
            {
                if (scratch == null || scratch.Length < size)
                    scratch = new byte[size];
                if (texture.CopyRawTextureData(scratch) < size)
                    return false;
                raw = scratch;
            }
            else
            {
                // Its levels after the first make the data longer than the picture; not a capture.
                raw = texture.GetRawTextureData();
                if (raw == null || raw.Length < size)
                    return false;
            }
            int row = w * 3;
            for (int y = h - 1, position = 0; y >= 0; --y, position += row)
                Buffer.BlockCopy(raw, y * stride, rgb, position, row);
            return true;
        }

        // Every row of `pixels` (a texture `textureWidth` wide), the top row first.
        public static void Convert(Color[] pixels, int textureWidth, int w, int h, byte[] rgb)
        {
            int position = 0;
            for (int y = h - 1; y >= 0; --y)
                position = WriteRow(pixels, textureWidth, y, w, rgb, position);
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
