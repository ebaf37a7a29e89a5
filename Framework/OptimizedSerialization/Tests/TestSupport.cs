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

    // A stream that hands out a few bytes at a time, seekable or not, and may claim more
    // bytes than it holds (a file cut while read).
    sealed class PieceStream : Stream
    {
        readonly byte[] m_Bytes;
        readonly int m_Piece, m_Claimed;
        readonly bool m_Seekable;
        long m_Position;

        public PieceStream(byte[] bytes, int piece, bool seekable, int claimedExtra)
        {
            m_Bytes = bytes;
            m_Piece = piece;
            m_Seekable = seekable;
            m_Claimed = claimedExtra;
        }

        public override bool CanRead { get { return true; } }
        public override bool CanSeek { get { return m_Seekable; } }
        public override bool CanWrite { get { return false; } }
        public override long Length { get { if (!m_Seekable) throw new NotSupportedException(); return m_Bytes.Length + m_Claimed; } }
        public override long Position { get { return m_Position; } set { m_Position = value; } }
        public override void Flush() { }
        public override long Seek(long offset, SeekOrigin origin) { throw new NotSupportedException(); }
        public override void SetLength(long value) { throw new NotSupportedException(); }
        public override void Write(byte[] buffer, int offset, int count) { throw new NotSupportedException(); }

        public override int Read(byte[] buffer, int offset, int count)
        {
            int n = (int)Math.Max(0, Math.Min(Math.Min(count, m_Piece), m_Bytes.Length - m_Position));
            Buffer.BlockCopy(m_Bytes, (int)m_Position, buffer, offset, n);
            m_Position += n;
            return n;
        }
    }
}
