using System;
using System.IO;
using System.Text;

namespace TolvarTools
{
    // Writes values in the byte order of its converter. Owns the stream (flushes and disposes
    // it). One thread at a time.
    public class EndianBinaryWriter : IDisposable
    {
        // The length field of a string is a UInt16.
        const int MaxStringBytes = ushort.MaxValue;

        bool disposed;
        readonly byte[] buffer = new byte[16];
        readonly char[] charBuffer = new char[1];
        readonly EndianBitConverter bitConverter;
        readonly Encoding encoding;
        readonly Stream stream;

        public EndianBinaryWriter(EndianBitConverter bitConverter, Stream stream, Encoding encoding)
        {
            StreamArguments.CheckNotNull(bitConverter, stream, encoding);
            if (!stream.CanWrite)
                throw new ArgumentException(TolvarToolsTexts.StreamNotWritable, "stream");
            this.bitConverter = bitConverter;
            this.stream = stream;
            this.encoding = encoding;
        }

        public EndianBinaryWriter(EndianBitConverter bitConverter, Stream stream)
            : this(bitConverter, stream, Encoding.UTF8)
        {
        }

        public EndianBitConverter BitConverter { get { return bitConverter; } }
        public Encoding Encoding { get { return encoding; } }
        public Stream Stream { get { return stream; } }

        public void Close() { Dispose(); }

        public void Dispose()
        {
            if (disposed)
                return;
            stream.Flush();
            disposed = true;
            stream.Dispose();
        }

        public void Flush()
        {
            CheckDisposed();
            stream.Flush();
        }

        public void Seek(int offset, SeekOrigin origin)
        {
            CheckDisposed();
            stream.Seek(offset, origin);
        }

        public void Write(bool value) { bitConverter.CopyBytes(value, buffer, 0); WriteInternal(buffer, 1); }
        public void Write(short value) { bitConverter.CopyBytes(value, buffer, 0); WriteInternal(buffer, 2); }
        public void Write(int value) { bitConverter.CopyBytes(value, buffer, 0); WriteInternal(buffer, 4); }
        public void Write(long value) { bitConverter.CopyBytes(value, buffer, 0); WriteInternal(buffer, 8); }
        public void Write(ushort value) { bitConverter.CopyBytes(value, buffer, 0); WriteInternal(buffer, 2); }
        public void Write(uint value) { bitConverter.CopyBytes(value, buffer, 0); WriteInternal(buffer, 4); }
        public void Write(ulong value) { bitConverter.CopyBytes(value, buffer, 0); WriteInternal(buffer, 8); }
        public void Write(float value) { bitConverter.CopyBytes(value, buffer, 0); WriteInternal(buffer, 4); }
        public void Write(double value) { bitConverter.CopyBytes(value, buffer, 0); WriteInternal(buffer, 8); }
        public void Write(decimal value) { bitConverter.CopyBytes(value, buffer, 0); WriteInternal(buffer, 16); }
        public void Write(byte value) { buffer[0] = value; WriteInternal(buffer, 1); }
        public void Write(sbyte value) { buffer[0] = unchecked((byte)value); WriteInternal(buffer, 1); }

        public void Write0_ui8() { Write((byte)0); }

        public void Write(byte[] value)
        {
            if (value == null)
                throw new ArgumentNullException("value");
            WriteInternal(value, value.Length);
        }

        public void Write(byte[] value, int offset, int count)
        {
            CheckDisposed();
            stream.Write(value, offset, count);
        }

        public void Write(char value)
        {
            charBuffer[0] = value;
            Write(charBuffer);
        }

        public void Write(char[] value)
        {
            if (value == null)
                throw new ArgumentNullException("value");
            CheckDisposed();
            byte[] data = encoding.GetBytes(value, 0, value.Length);
            WriteInternal(data, data.Length);
        }

        // UInt16 byte count, then the bytes in the writer's encoding. A string whose encoded
        // form does not fit the length field is refused before anything is written.
        public void Write(string value)
        {
            if (value == null)
                throw new ArgumentNullException("value");
            CheckDisposed();
            WriteWithLength(encoding.GetBytes(value));
        }

        // UInt16 byte count, then UTF-16 little-endian code units (no byte-order mark) whatever
        // the writer's encoding. The text goes through UTF-8 first, so lone surrogates become
        // the replacement character as they do in every string this writer emits.
        public void WriteUnicode(string value)
        {
            if (value == null)
                throw new ArgumentNullException("value");
            CheckDisposed();
            byte[] utf8 = Encoding.UTF8.GetBytes(value);
            WriteWithLength(Encoding.Convert(Encoding.UTF8, Encoding.Unicode, utf8));
        }

        public void Write7BitEncodedInt(int value)
        {
            CheckDisposed();
            if (value < 0)
                throw new ArgumentOutOfRangeException("value", TolvarToolsTexts.NonNegativeNeeded);
            int index = 0;
            while (value >= 128)
            {
                buffer[index++] = (byte)((value & 0x7F) | 0x80);
                value >>= 7;
            }
            buffer[index++] = (byte)value;
            stream.Write(buffer, 0, index);
        }

        void WriteWithLength(byte[] data)
        {
            if (data.Length > MaxStringBytes)
                throw new ArgumentOutOfRangeException("value", string.Format(TolvarToolsTexts.StringTooLong, data.Length));
            Write((ushort)data.Length);
            stream.Write(data, 0, data.Length);
        }

        void CheckDisposed()
        {
            if (disposed)
                throw new ObjectDisposedException(GetType().Name);
        }

        void WriteInternal(byte[] data, int length)
        {
            CheckDisposed();
            stream.Write(data, 0, length);
        }
    }
}
