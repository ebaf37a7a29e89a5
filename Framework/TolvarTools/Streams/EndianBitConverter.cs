using System;

namespace TolvarTools
{
    // Converts values to and from bytes in one byte order. Stateless: the two shared instances
    // may be used from any thread. Bytes are combined as unsigned values; the typed readers
    // narrow the 64-bit result, so a sign comes only from that narrowing.
    public abstract class EndianBitConverter
    {
        static readonly LittleEndianBitConverter little = new LittleEndianBitConverter();
        static readonly BigEndianBitConverter big = new BigEndianBitConverter();

        public abstract bool IsLittleEndian();
        public abstract Endianness Endianness { get; }
        protected abstract long FromBytes(byte[] buffer, int startIndex, int bytesToConvert);
        protected abstract void CopyBytesImpl(long value, int bytes, byte[] buffer, int index);

        public static LittleEndianBitConverter Little { get { return little; } }
        public static BigEndianBitConverter Big { get { return big; } }

        // The machine's own order (little on x86_64 as on the device).
        public static EndianBitConverter Current
        {
            get { return BitConverter.IsLittleEndian ? (EndianBitConverter)little : big; }
        }

        public static long DoubleToInt64Bits(double value) { return BitConverter.DoubleToInt64Bits(value); }
        public static double Int64BitsToDouble(long value) { return BitConverter.Int64BitsToDouble(value); }
        public static int SingleToInt32Bits(float value) { return new Int32SingleUnion(value).AsInt32; }
        public static float Int32BitsToSingle(int value) { return new Int32SingleUnion(value).AsSingle; }

        public static string ToString(byte[] value) { return BitConverter.ToString(value); }
        public static string ToString(byte[] value, int startIndex) { return BitConverter.ToString(value, startIndex); }
        public static string ToString(byte[] value, int startIndex, int length) { return BitConverter.ToString(value, startIndex, length); }

        // ---- Readers ------------------------------------------------------------------------

        public bool ToBoolean(byte[] value, int startIndex)
        {
            CheckByteArgument(value, startIndex, 1);
            return value[startIndex] != 0;
        }

        public char ToChar(byte[] value, int startIndex) { return unchecked((char)CheckedFromBytes(value, startIndex, 2)); }
        public double ToDouble(byte[] value, int startIndex) { return Int64BitsToDouble(ToInt64(value, startIndex)); }
        public float ToSingle(byte[] value, int startIndex) { return Int32BitsToSingle(ToInt32(value, startIndex)); }
        public short ToInt16(byte[] value, int startIndex) { return unchecked((short)CheckedFromBytes(value, startIndex, 2)); }
        public int ToInt32(byte[] value, int startIndex) { return unchecked((int)CheckedFromBytes(value, startIndex, 4)); }
        public long ToInt64(byte[] value, int startIndex) { return CheckedFromBytes(value, startIndex, 8); }
        public ushort ToUInt16(byte[] value, int startIndex) { return unchecked((ushort)CheckedFromBytes(value, startIndex, 2)); }
        public uint ToUInt32(byte[] value, int startIndex) { return unchecked((uint)CheckedFromBytes(value, startIndex, 4)); }
        public ulong ToUInt64(byte[] value, int startIndex) { return unchecked((ulong)CheckedFromBytes(value, startIndex, 8)); }

        // Low, middle and high words of the magnitude, then the flags word.
        public decimal ToDecimal(byte[] value, int startIndex)
        {
            int[] parts = new int[4];
            for (int i = 0; i < 4; i++)
                parts[i] = ToInt32(value, startIndex + i * 4);
            return new decimal(parts);
        }

        long CheckedFromBytes(byte[] value, int startIndex, int bytesToConvert)
        {
            CheckByteArgument(value, startIndex, bytesToConvert);
            return FromBytes(value, startIndex, bytesToConvert);
        }

        static void CheckByteArgument(byte[] value, int startIndex, int bytesRequired)
        {
            if (value == null)
                throw new ArgumentNullException("value");
            if (startIndex < 0 || startIndex > value.Length - bytesRequired)
                throw new ArgumentOutOfRangeException("startIndex");
        }

        // ---- Writers ------------------------------------------------------------------------

        byte[] GetBytes(long value, int bytes)
        {
            byte[] buffer = new byte[bytes];
            CopyBytes(value, bytes, buffer, 0);
            return buffer;
        }

        public byte[] GetBytes(bool value) { return BitConverter.GetBytes(value); }
        public byte[] GetBytes(char value) { return GetBytes(value, 2); }
        public byte[] GetBytes(double value) { return GetBytes(DoubleToInt64Bits(value), 8); }
        public byte[] GetBytes(short value) { return GetBytes(value, 2); }
        public byte[] GetBytes(int value) { return GetBytes(value, 4); }
        public byte[] GetBytes(long value) { return GetBytes(value, 8); }
        public byte[] GetBytes(float value) { return GetBytes(SingleToInt32Bits(value), 4); }
        public byte[] GetBytes(ushort value) { return GetBytes(value, 2); }
        public byte[] GetBytes(uint value) { return GetBytes(value, 4); }
        public byte[] GetBytes(ulong value) { return GetBytes(unchecked((long)value), 8); }

        public byte[] GetBytes(decimal value)
        {
            byte[] bytes = new byte[16];
            CopyBytes(value, bytes, 0);
            return bytes;
        }

        void CopyBytes(long value, int bytes, byte[] buffer, int index)
        {
            if (buffer == null)
                throw new ArgumentNullException("buffer", TolvarToolsTexts.ArrayTooShort);
            if (index < 0 || buffer.Length < index + bytes)
                throw new ArgumentOutOfRangeException("buffer", TolvarToolsTexts.ArrayTooShort);
            CopyBytesImpl(value, bytes, buffer, index);
        }

        public void CopyBytes(bool value, byte[] buffer, int index) { CopyBytes(value ? 1 : 0, 1, buffer, index); }
        public void CopyBytes(char value, byte[] buffer, int index) { CopyBytes(value, 2, buffer, index); }
        public void CopyBytes(double value, byte[] buffer, int index) { CopyBytes(DoubleToInt64Bits(value), 8, buffer, index); }
        public void CopyBytes(short value, byte[] buffer, int index) { CopyBytes(value, 2, buffer, index); }
        public void CopyBytes(int value, byte[] buffer, int index) { CopyBytes(value, 4, buffer, index); }
        public void CopyBytes(long value, byte[] buffer, int index) { CopyBytes(value, 8, buffer, index); }
        public void CopyBytes(float value, byte[] buffer, int index) { CopyBytes(SingleToInt32Bits(value), 4, buffer, index); }
        public void CopyBytes(ushort value, byte[] buffer, int index) { CopyBytes(value, 2, buffer, index); }
        public void CopyBytes(uint value, byte[] buffer, int index) { CopyBytes(value, 4, buffer, index); }
        public void CopyBytes(ulong value, byte[] buffer, int index) { CopyBytes(unchecked((long)value), 8, buffer, index); }

        public void CopyBytes(decimal value, byte[] buffer, int index)
        {
            if (buffer == null)
                throw new ArgumentNullException("buffer", TolvarToolsTexts.ArrayTooShort);
            if (index < 0 || buffer.Length < index + 16)
                throw new ArgumentOutOfRangeException("buffer", TolvarToolsTexts.ArrayTooShort);
            int[] parts = decimal.GetBits(value);
            for (int i = 0; i < 4; i++)
                CopyBytesImpl(parts[i], 4, buffer, index + i * 4);
        }
    }

    public sealed class LittleEndianBitConverter : EndianBitConverter
    {
        public override bool IsLittleEndian() { return true; }
        public override Endianness Endianness { get { return Endianness.Little; } }

        protected override void CopyBytesImpl(long value, int bytes, byte[] buffer, int index)
        {
            for (int i = 0; i < bytes; i++)
            {
                buffer[index + i] = unchecked((byte)value);
                value >>= 8;
            }
        }

        protected override long FromBytes(byte[] buffer, int startIndex, int bytesToConvert)
        {
            long result = 0;
            for (int i = 0; i < bytesToConvert; i++)
                result = (result << 8) | buffer[startIndex + bytesToConvert - 1 - i];
            return result;
        }
    }

    public sealed class BigEndianBitConverter : EndianBitConverter
    {
        public override bool IsLittleEndian() { return false; }
        public override Endianness Endianness { get { return Endianness.Big; } }

        protected override void CopyBytesImpl(long value, int bytes, byte[] buffer, int index)
        {
            for (int i = 0; i < bytes; i++)
            {
                buffer[index + bytes - 1 - i] = unchecked((byte)value);
                value >>= 8;
            }
        }

        protected override long FromBytes(byte[] buffer, int startIndex, int bytesToConvert)
        {
            long result = 0;
            for (int i = 0; i < bytesToConvert; i++)
                result = (result << 8) | buffer[startIndex + i];
            return result;
        }
    }
}
