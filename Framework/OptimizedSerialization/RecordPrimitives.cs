using System;
using System.IO;
using System.Text;

namespace TolvarEngine.Serialization
{
    // The primitives whose bytes the runtime's reader and writer do not fix by themselves: text
    // goes through an encoding of our own (no byte-order mark; a lone surrogate is written as
    // U+FFFD; invalid input sequences yield nothing), whatever encoding the caller's reader or
    // writer was made with, and counts read from the data never size an allocation beyond the
    // bytes that can still follow.
    static class RecordPrimitives
    {
        // Replacement on write: an unpaired surrogate becomes U+FFFD rather than an error.
        static readonly UTF8Encoding s_WriteEncoding = new UTF8Encoding(false, false);
        static readonly Encoding s_ReadEncoding = Encoding.GetEncoding("utf-8",
            new EncoderReplacementFallback("\uFFFD"), new DecoderReplacementFallback(""));

        // Past this, a run is read in pieces, so a damaged count costs what the data holds.
        const int kChunk = 64 * 1024;

        public static void WriteCount(BinaryWriter writer, int count)
        {
            uint value = (uint)count;
            while (value >= 0x80)
            {
                writer.Write((byte)(value | 0x80));
                value >>= 7;
            }
            writer.Write((byte)value);
        }

        public static int ReadCount(BinaryReader reader)
        {
            uint value = 0;
            for (int shift = 0; shift < 35; shift += 7)
            {
                byte b = reader.ReadByte();
                value |= (uint)(b & 0x7F) << shift;
                if ((b & 0x80) == 0)
                    return (int)value;
            }
            throw new FormatException("A variable-length count runs past five bytes.");
        }

        // Texts of records are short: they are encoded and decoded in one buffer per thread
        // instead of a new array each.
        [ThreadStatic] static byte[] t_Scratch;

        static byte[] Scratch(int size)
        {
            byte[] scratch = t_Scratch;
            if (scratch == null || scratch.Length < size)
                t_Scratch = scratch = new byte[Math.Max(size, 256)];
            return scratch;
        }

        public static void WriteString(BinaryWriter writer, string value)
        {
            if (value == null)
                throw new ArgumentNullException("value", "A record string cannot be null: the format has no null marker.");
            int most = s_WriteEncoding.GetMaxByteCount(value.Length);
            if (most > kChunk)
            {
                byte[] bytes = s_WriteEncoding.GetBytes(value);
                WriteCount(writer, bytes.Length);
                writer.Write(bytes);
                return;
            }
            byte[] scratch = Scratch(most);
            int length = s_WriteEncoding.GetBytes(value, 0, value.Length, scratch, 0);
            WriteCount(writer, length);
            writer.Write(scratch, 0, length);
        }

        public static string ReadString(BinaryReader reader)
        {
            int count = ReadCount(reader);
            if (count < 0)
                throw new IOException("A string's stored length is negative: " + count + ".");
            if (count > kChunk)
                return s_ReadEncoding.GetString(ReadBytesExactly(reader, count));
            byte[] scratch = Scratch(count);
            int done = 0;
            while (done < count)
            {
                int read = reader.Read(scratch, done, count - done);
                if (read <= 0)
                    throw new EndOfStreamException("The data ends " + (count - done) + " bytes short of a " + count + "-byte run.");
                done += read;
            }
            return s_ReadEncoding.GetString(scratch, 0, count);
        }

        public static void WriteChar(BinaryWriter writer, char value)
        {
            writer.Write(s_WriteEncoding.GetBytes(new[] { value }));
        }

        public static void WriteChars(BinaryWriter writer, char[] value)
        {
            writer.Write(s_WriteEncoding.GetBytes(value));
        }

        public static char ReadChar(BinaryReader reader)
        {
            char[] one = ReadChars(reader, 1);
            if (one.Length == 0)
                throw new EndOfStreamException("A character runs past the end of the data.");
            return one[0];
        }

        // Decodes up to count UTF-16 code units; fewer when the data ends first. No bytes at all
        // (with count above 0) is the end of the data.
        public static char[] ReadChars(BinaryReader reader, int count)
        {
            if (count == 0)
                return new char[0];
            Decoder decoder = s_ReadEncoding.GetDecoder();
            var result = new StringBuilder(Math.Min(count, kChunk));
            var input = new byte[1];
            var output = new char[2];
            bool readAny = false;
            while (result.Length < count)
            {
                int b = ReadByteOrEnd(reader);
                if (b < 0)
                    break;
                readAny = true;
                input[0] = (byte)b;
                int produced = decoder.GetChars(input, 0, 1, output, 0, false);
                for (int i = 0; i < produced && result.Length < count; ++i)
                    result.Append(output[i]);
            }
            if (!readAny)
                throw new EndOfStreamException("A character array runs past the end of the data.");
            return result.ToString().ToCharArray();
        }

        // Up to count bytes: fewer when the data ends first. Where a seekable stream still holds
        // them all, they are read straight into the result (one array, not a chunk, a collecting
        // stream and its copy: a 64 KiB record loaded three arrays of its size); else they are
        // collected a chunk at a time, reserving no more than the data holds.
        public static byte[] ReadBytesUpTo(BinaryReader reader, int count)
        {
            if (count >= 0 && BytesLeftOr(reader, -1) >= count)
            {
                var bytes = new byte[count];
                int done = 0, got;
                while (done < count && (got = reader.Read(bytes, done, count - done)) > 0)
                    done += got;
                if (done == count)
                    return bytes;
                // The stream gave fewer than its length said: what it gave.
                var given = new byte[done];
                Buffer.BlockCopy(bytes, 0, given, 0, done);
                return given;
            }
            int capacity = Math.Min(count, BytesLeftOr(reader, kChunk));
            var collected = new MemoryStream(Math.Max(capacity, 0));
            var buffer = new byte[Math.Min(Math.Max(count, 1), kChunk)];
            int remaining = count;
            while (remaining > 0)
            {
                int read = reader.Read(buffer, 0, Math.Min(buffer.Length, remaining));
                if (read <= 0)
                    break;
                collected.Write(buffer, 0, read);
                remaining -= read;
            }
            return collected.ToArray();
        }

        public static byte[] ReadBytesExactly(BinaryReader reader, int count)
        {
            byte[] bytes = ReadBytesUpTo(reader, count);
            if (bytes.Length < count)
                throw new EndOfStreamException("The data ends " + (count - bytes.Length) + " bytes short of a " + count + "-byte run.");
            return bytes;
        }

        static int ReadByteOrEnd(BinaryReader reader)
        {
            var one = new byte[1];
            return reader.Read(one, 0, 1) == 1 ? one[0] : -1;
        }

        // What a seekable stream still holds, else the fallback.
        static int BytesLeftOr(BinaryReader reader, int fallback)
        {
            Stream stream = reader.BaseStream;
            if (stream == null || !stream.CanSeek)
                return fallback;
            long left = stream.Length - stream.Position;
            return left < 0 ? 0 : (int)Math.Min(left, int.MaxValue);
        }
    }
}
