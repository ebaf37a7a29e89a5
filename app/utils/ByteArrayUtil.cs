using System;
using System.IO;

namespace App
{
    // Debug dumps of bytes as upper-case hexadecimal pairs.
    public static class ByteArrayUtil
    {
        public static string ToString(byte[] bytes) { return ToString(bytes, 0, bytes.Length); }

        public static string ToString(byte[] bytes, int start) { return ToString(bytes, start, bytes.Length - start); }

        public static string ToString(byte[] bytes, int start, int length)
        {
            return BitConverter.ToString(bytes, start, length).Replace("-", UtilTexts.ByteSeparator);
        }

        public static void ToFile(byte[] bytes, string name) { ToFile(bytes, name, bytes.Length); }

        public static void ToFile(byte[] bytes, string name, int length)
        {
            File.WriteAllText(ArrayUtil.DataFilePath(name), ToString(bytes, 0, length));
        }
    }
}
