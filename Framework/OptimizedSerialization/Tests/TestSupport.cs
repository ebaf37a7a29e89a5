using System;
using System.IO;
using System.Linq;
using NUnit.Framework;

namespace OptimizedSerializationTests
{
    static class Bytes
    {
        public static byte[] Of(string hex)
        {
            string digits = new string(hex.Where(Uri.IsHexDigit).ToArray());
            var bytes = new byte[digits.Length / 2];
            for (int i = 0; i < bytes.Length; ++i)
                bytes[i] = Convert.ToByte(digits.Substring(2 * i, 2), 16);
            return bytes;
        }

        public static string Hex(byte[] bytes)
        {
            return string.Join(" ", bytes.Select(b => b.ToString("X2")).ToArray());
        }

        public static byte[] Written(Action<BinaryWriter> write)
        {
            var stream = new MemoryStream();
            using (var writer = new BinaryWriter(stream))
            {
                write(writer);
                writer.Flush();
                return stream.ToArray();
            }
        }

        public static BinaryReader Reader(byte[] bytes)
        {
            return new BinaryReader(new MemoryStream(bytes));
        }

        public static void AreEqual(string expectedHex, byte[] actual)
        {
            Assert.AreEqual(Hex(Of(expectedHex)), Hex(actual));
        }
    }
}
