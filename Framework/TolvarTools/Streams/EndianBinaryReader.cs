using System;
using System.IO;
using System.Text;

namespace TolvarTools
{
    // Reads values in the byte order of its converter. Owns the stream (disposes it). One thread
    // at a time. A failed read leaves nothing in the caller's variables; bytes already taken
    // from the stream stay consumed.
    public class EndianBinaryReader : IDisposable
    {
        // Counts read from a file are not trusted: an array grows as bytes arrive, from at most
        // this many bytes (less when a seekable stream has less left).
        const int InitialChunk = 64 * 1024;
        const int CharReadBufferSize = 4096;

        bool disposed;
        readonly Decoder decoder;
        readonly byte[] buffer = new byte[16];
        // The single-character read's output: one character, or a surrogate pair when the bytes
        // complete one.
        readonly char[] charBuffer = new char[2];
        readonly int minBytesPerChar;
        readonly EndianBitConverter bitConverter;
        readonly Encoding encoding;
        readonly Stream stream;
        // The low half of a surrogate pair decoded by Read() and handed out by the next call.
        int pendingChar = -1;
        // Set for the two shared converters, whose order Word32 decodes itself.
        readonly bool littleOrBig;
        readonly Endianness order;

        public EndianBinaryReader(EndianBitConverter bitConverter, Stream stream, Encoding encoding)
        {
            StreamArguments.CheckNotNull(bitConverter, stream, encoding);
            if (!stream.CanRead)
                throw new ArgumentException(TolvarToolsTexts.StreamNotReadable, "stream");
            this.bitConverter = bitConverter;
            this.stream = stream;
            this.encoding = encoding;
            decoder = encoding.GetDecoder();
            minBytesPerChar = encoding is UnicodeEncoding ? 2 : 1;
            littleOrBig = bitConverter is LittleEndianBitConverter || bitConverter is BigEndianBitConverter;
            order = bitConverter.Endianness;
        }

        public EndianBinaryReader(EndianBitConverter bitConverter, Stream stream)
            : this(bitConverter, stream, Encoding.UTF8)
        {
        }

        public EndianBinaryReader(Stream stream)
            : this(EndianBitConverter.Current, stream, Encoding.UTF8)
        {
        }

        public EndianBitConverter BitConverter { get { return bitConverter; } }
        public Encoding Encoding { get { return encoding; } }
        public Stream BaseStream { get { return stream; } }

        public void Close() { Dispose(); }

        public void Dispose()
        {
            if (disposed)
                return;
            disposed = true;
            stream.Dispose();
        }

        public void Seek(int offset, SeekOrigin origin)
        {
            CheckDisposed();
            stream.Seek(offset, origin);
        }

        // ---- Fixed-size values --------------------------------------------------------------

        public byte ReadByte() { ReadInternal(buffer, 1); return buffer[0]; }
        public sbyte ReadSByte() { ReadInternal(buffer, 1); return unchecked((sbyte)buffer[0]); }
        public bool ReadBoolean() { ReadInternal(buffer, 1); return bitConverter.ToBoolean(buffer, 0); }
        public short ReadInt16() { ReadInternal(buffer, 2); return bitConverter.ToInt16(buffer, 0); }
        public int ReadInt32() { ReadInternal(buffer, 4); return Word32(); }
        public long ReadInt64() { ReadInternal(buffer, 8); return bitConverter.ToInt64(buffer, 0); }
        public ushort ReadUInt16() { ReadInternal(buffer, 2); return bitConverter.ToUInt16(buffer, 0); }
        public uint ReadUInt32() { ReadInternal(buffer, 4); return unchecked((uint)Word32()); }
        public ulong ReadUInt64() { ReadInternal(buffer, 8); return bitConverter.ToUInt64(buffer, 0); }
        public float ReadSingle() { ReadInternal(buffer, 4); return new Int32SingleUnion(Word32()).AsSingle; }
        public double ReadDouble() { ReadInternal(buffer, 8); return bitConverter.ToDouble(buffer, 0); }

        // The 32-bit word in buffer, in the converter's order. The two shared orders are decoded
        // here directly (the multi-sprite reader reads millions of them); another converter
        // decides by itself.
        int Word32()
        {
            if (order == Endianness.Little && littleOrBig)
                return buffer[0] | buffer[1] << 8 | buffer[2] << 16 | buffer[3] << 24;
            if (littleOrBig)
                return buffer[0] << 24 | buffer[1] << 16 | buffer[2] << 8 | buffer[3];
            return bitConverter.ToInt32(buffer, 0);
        }
        public decimal ReadDecimal() { ReadInternal(buffer, 16); return bitConverter.ToDecimal(buffer, 0); }

        // ---- Characters and strings ---------------------------------------------------------

        // One character through the decoder; -1 when the stream ends first.
        public int Read()
        {
            CheckDisposed();
            if (pendingChar >= 0)
            {
                int c = pendingChar;
                pendingChar = -1;
                return c;
            }
            while (true)
            {
                int got = TryReadInternal(buffer, 0, minBytesPerChar);
                if (got == 0)
                    return -1;
                int produced = decoder.GetChars(buffer, 0, got, charBuffer, 0, false);
                if (produced > 0)
                {
                    if (produced > 1)
                        pendingChar = charBuffer[1];
                    return charBuffer[0];
                }
            }
        }

        public int Read(char[] data, int index, int count)
        {
            CheckDisposed();
            CheckRange(data, index, count);

            byte[] byteBuffer = buffer;
            if (byteBuffer.Length < (long)count * minBytesPerChar)
                byteBuffer = new byte[CharReadBufferSize];

            int read = 0;
            bool first = true;
            while (read < count)
            {
                long wanted = first ? (long)count * minBytesPerChar : (long)(count - read - 1) * minBytesPerChar + 1;
                first = false;
                int amount = (int)Math.Min(wanted, byteBuffer.Length);
                int got = TryReadInternal(byteBuffer, 0, amount);
                if (got == 0)
                    break;
                // The decoder may produce more characters than fit when the bytes complete a
                // sequence; decode into scratch space first and copy what fits.
                int charCount = decoder.GetCharCount(byteBuffer, 0, got, false);
                if (charCount <= count - read)
                {
                    read += decoder.GetChars(byteBuffer, 0, got, data, index + read, false);
                }
                else
                {
                    char[] scratch = new char[charCount];
                    decoder.GetChars(byteBuffer, 0, got, scratch, 0, false);
                    Array.Copy(scratch, 0, data, index + read, count - read);
                    read = count;
                }
            }
            return read;
        }

        // Exactly count bytes, decoded in the reader's encoding (fewer characters than bytes
        // when a character takes several); end of stream when fewer bytes are left.
        public char[] ReadChars(int count)
        {
            byte[] bytes = ReadBytesOrThrow(count);
            char[] chars = new char[decoder.GetCharCount(bytes, 0, bytes.Length, false)];
            decoder.GetChars(bytes, 0, bytes.Length, chars, 0, false);
            return chars;
        }

        public string ReadString()
        {
            int length = ReadUInt16();
            ReadInternalOrThrow(length, out byte[] bytes);
            return encoding.GetString(bytes, 0, bytes.Length);
        }

        // ---- Byte arrays --------------------------------------------------------------------

        public int Read(byte[] data, int index, int count)
        {
            CheckDisposed();
            CheckRange(data, index, count);
            return TryReadInternal(data, index, count);
        }

        // The caller's array and the part of it a read fills, for characters and bytes alike.
        static void CheckRange(Array data, int index, int count)
        {
            if (data == null)
                throw new ArgumentNullException("data");
            if (index < 0)
                throw new ArgumentOutOfRangeException("index", TolvarToolsTexts.NonNegativeNeeded);
            if (count < 0)
                throw new ArgumentOutOfRangeException("count", TolvarToolsTexts.NonNegativeNeeded);
            if (count > data.Length - index)
                throw new ArgumentException(TolvarToolsTexts.ArrayTooShort, "data");
        }

        // Up to count bytes: shorter when the stream ends first.
        public byte[] ReadBytes(int count)
        {
            CheckDisposed();
            if (count < 0)
                throw new ArgumentOutOfRangeException("count", TolvarToolsTexts.NonNegativeNeeded);
            return ReadGrowing(count);
        }

        // Exactly count bytes, or end of stream naming how many were missing.
        public byte[] ReadBytesOrThrow(int count)
        {
            CheckDisposed();
            if (count < 0)
                throw new ArgumentOutOfRangeException("count", TolvarToolsTexts.NonNegativeNeeded);
            ReadInternalOrThrow(count, out byte[] bytes);
            return bytes;
        }

        // ---- 7-bit encoded integers ---------------------------------------------------------

        public int Read7BitEncodedInt()
        {
            CheckDisposed();
            int result = 0;
            int shift = 0;
            for (int i = 0; i < 5; i++)
            {
                int b = ReadOneByte();
                result |= (b & 0x7F) << shift;
                if ((b & 0x80) == 0)
                    return result;
                shift += 7;
            }
            throw new IOException(TolvarToolsTexts.Bad7BitInt);
        }

        public int ReadBigEndian7BitEncodedInt()
        {
            CheckDisposed();
            int result = 0;
            for (int i = 0; i < 5; i++)
            {
                int b = ReadOneByte();
                result = (result << 7) | (b & 0x7F);
                if ((b & 0x80) == 0)
                    return result;
            }
            throw new IOException(TolvarToolsTexts.Bad7BitInt);
        }

        // ---- Internals ----------------------------------------------------------------------

        void CheckDisposed()
        {
            if (disposed)
                throw new ObjectDisposedException(GetType().Name);
        }

        int ReadOneByte()
        {
            int b = stream.ReadByte();
            if (b < 0)
                throw new EndOfStreamException(string.Format(TolvarToolsTexts.EndOfStreamMissingBytes, 1));
            return b;
        }

        // Exactly size bytes into data at 0, or end of stream naming the bytes still missing.
        void ReadInternal(byte[] data, int size)
        {
            CheckDisposed();
            int index = stream.Read(data, 0, size);
            if (index == size)
                return;
            if (index == 0)
                throw new EndOfStreamException(string.Format(TolvarToolsTexts.EndOfStreamMissingBytes, size));
            while (index < size)
            {
                int read = stream.Read(data, index, size - index);
                if (read == 0)
                    throw new EndOfStreamException(string.Format(TolvarToolsTexts.EndOfStreamMissingBytes, size - index));
                index += read;
            }
        }

        void ReadInternalOrThrow(int count, out byte[] bytes)
        {
            byte[] got = ReadGrowing(count);
            if (got.Length < count)
                throw new EndOfStreamException(string.Format(TolvarToolsTexts.EndOfStreamMissingBytes, count - got.Length));
            bytes = got;
        }

        // Reads until size bytes came or the stream ended; returns how many came.
        int TryReadInternal(byte[] data, int index, int size)
        {
            int total = 0;
            while (total < size)
            {
                int read = stream.Read(data, index + total, size - total);
                if (read == 0)
                    break;
                total += read;
            }
            return total;
        }

        // Up to count bytes in an array of exactly the length read. The array starts at most at
        // InitialChunk (or what a seekable stream has left) and doubles as bytes arrive, so a
        // count from a corrupt file costs memory only for the bytes that exist.
        byte[] ReadGrowing(int count)
        {
            if (count == 0)
                return new byte[0];
            long capacity = Math.Min(count, InitialChunk);
            if (stream.CanSeek)
            {
                long remaining = Math.Max(0, stream.Length - stream.Position);
                capacity = Math.Min(count, Math.Max(remaining, 1));
            }
            byte[] data = new byte[capacity];
            int total = 0;
            while (total < count)
            {
                if (total == data.Length)
                {
                    long grown = Math.Min((long)count, Math.Max(16L, (long)data.Length * 2));
                    Array.Resize(ref data, (int)grown);
                }
                int read = stream.Read(data, total, data.Length - total);
                if (read == 0)
                    break;
                total += read;
            }
            if (total != data.Length)
                Array.Resize(ref data, total);
            return data;
        }
    }
}
