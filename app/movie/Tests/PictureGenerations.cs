using System;

namespace AppMovieTests
{
    // The contents the replacement child writes: generation g of a file of a given size, its
    // number first, every byte after it fixed by the number and the position.
    public static class PictureGenerations
    {
        public const int PictureSize = 400000;
        public const int ThumbnailSize = 30000;

        public static byte[] Content(int generation, int size)
        {
            byte[] bytes = new byte[size];
            BitConverter.GetBytes(generation).CopyTo(bytes, 0);
            for (int i = 4; i < size; ++i)
                bytes[i] = (byte)(i * 31 + generation);
            return bytes;
        }

        // The generation a file holds whole, or -1.
        public static int Of(byte[] bytes, int size)
        {
            if (bytes == null || bytes.Length != size)
                return -1;
            int generation = BitConverter.ToInt32(bytes, 0);
            byte[] expected = Content(generation, size);
            for (int i = 0; i < size; ++i)
            {
                if (bytes[i] != expected[i])
                    return -1;
            }
            return generation;
        }
    }
}
