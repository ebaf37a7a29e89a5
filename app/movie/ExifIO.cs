using System;

namespace AppMovie
{
    // Numbers of either byte order out of a byte buffer. A read that would leave the buffer
    // gives 0: the readers check their bounds first, this only keeps a missed check from
    // throwing out of a damaged photo.
    public static class ExifIO
    {
        public static short ReadShort(byte[] buffer, int position, bool littleEndian)
        {
            byte[] bytes = Ordered(buffer, position, 2, littleEndian);
            return bytes == null ? (short)0 : BitConverter.ToInt16(bytes, bytes == buffer ? position : 0);
        }

        public static ushort ReadUShort(byte[] buffer, int position, bool littleEndian)
        {
            byte[] bytes = Ordered(buffer, position, 2, littleEndian);
            return bytes == null ? (ushort)0 : BitConverter.ToUInt16(bytes, bytes == buffer ? position : 0);
        }

        public static int ReadInt(byte[] buffer, int position, bool littleEndian)
        {
            byte[] bytes = Ordered(buffer, position, 4, littleEndian);
            return bytes == null ? 0 : BitConverter.ToInt32(bytes, bytes == buffer ? position : 0);
        }

        public static uint ReadUInt(byte[] buffer, int position, bool littleEndian)
        {
            byte[] bytes = Ordered(buffer, position, 4, littleEndian);
            return bytes == null ? 0u : BitConverter.ToUInt32(bytes, bytes == buffer ? position : 0);
        }

        public static float ReadSingle(byte[] buffer, int position, bool littleEndian)
        {
            byte[] bytes = Ordered(buffer, position, 4, littleEndian);
            return bytes == null ? 0f : BitConverter.ToSingle(bytes, bytes == buffer ? position : 0);
        }

        public static double ReadDouble(byte[] buffer, int position, bool littleEndian)
        {
            byte[] bytes = Ordered(buffer, position, 8, littleEndian);
            return bytes == null ? 0.0 : BitConverter.ToDouble(bytes, bytes == buffer ? position : 0);
        }

        public static bool Fits(byte[] buffer, long position, long count)
        {
            return buffer != null && position >= 0 && count >= 0 && position + count <= buffer.Length;
        }

        // The buffer itself when its order is the platform's, else a reversed copy of the bytes;
        // null when they are not all inside the buffer.
        static byte[] Ordered(byte[] buffer, int position, int count, bool littleEndian)
        {
            if (!Fits(buffer, position, count))
                return null;
            if (littleEndian == BitConverter.IsLittleEndian)
                return buffer;
            byte[] reversed = new byte[count];
            for (int i = 0; i < count; ++i)
                reversed[i] = buffer[position + count - 1 - i];
            return reversed;
        }
    }
}
