using System;
using System.IO;
using VuzerAroved;

namespace TolvarEngine.Serialization
{
    // The encoders of the supported value types. Each reads or writes one value with no type tag,
    // null marker or padding; multi-byte numbers are little-endian (the runtime's reader and
    // writer on this machine). Stateless: any instance serves.
    public sealed class SByteSerialisationType : OptimizedSerialization.ISerialisationType<sbyte>
    {
        public sbyte FromBinaryStream(BinaryReader reader, out sbyte value)
        {
            value = reader.ReadSByte();
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, sbyte value)
        {
            writer.Write(value);
        }
    }

    public sealed class ByteSerialisationType : OptimizedSerialization.ISerialisationType<byte>
    {
        public byte FromBinaryStream(BinaryReader reader, out byte value)
        {
            value = reader.ReadByte();
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, byte value)
        {
            writer.Write(value);
        }
    }

    public sealed class CharSerialisationType : OptimizedSerialization.ISerialisationType<char>
    {
        public char FromBinaryStream(BinaryReader reader, out char value)
        {
            value = RecordPrimitives.ReadChar(reader);
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, char value)
        {
            RecordPrimitives.WriteChar(writer, value);
        }
    }

    public sealed class ShortSerialisationType : OptimizedSerialization.ISerialisationType<short>
    {
        public short FromBinaryStream(BinaryReader reader, out short value)
        {
            value = reader.ReadInt16();
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, short value)
        {
            writer.Write(value);
        }
    }

    public sealed class UShortSerialisationType : OptimizedSerialization.ISerialisationType<ushort>
    {
        public ushort FromBinaryStream(BinaryReader reader, out ushort value)
        {
            value = reader.ReadUInt16();
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, ushort value)
        {
            writer.Write(value);
        }
    }

    public sealed class IntSerialisationType : OptimizedSerialization.ISerialisationType<int>
    {
        public int FromBinaryStream(BinaryReader reader, out int value)
        {
            value = reader.ReadInt32();
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, int value)
        {
            writer.Write(value);
        }
    }

    public sealed class UIntSerialisationType : OptimizedSerialization.ISerialisationType<uint>
    {
        public uint FromBinaryStream(BinaryReader reader, out uint value)
        {
            value = reader.ReadUInt32();
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, uint value)
        {
            writer.Write(value);
        }
    }

    public sealed class LongSerialisationType : OptimizedSerialization.ISerialisationType<long>
    {
        public long FromBinaryStream(BinaryReader reader, out long value)
        {
            value = reader.ReadInt64();
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, long value)
        {
            writer.Write(value);
        }
    }

    public sealed class ULongSerialisationType : OptimizedSerialization.ISerialisationType<ulong>
    {
        public ulong FromBinaryStream(BinaryReader reader, out ulong value)
        {
            value = reader.ReadUInt64();
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, ulong value)
        {
            writer.Write(value);
        }
    }

    public sealed class DecimalSerialisationType : OptimizedSerialization.ISerialisationType<decimal>
    {
        public decimal FromBinaryStream(BinaryReader reader, out decimal value)
        {
            value = ReadDecimal(reader);
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, decimal value)
        {
            WriteDecimal(writer, value);
        }

        // Magnitude low, middle, high, then the flags word (scale in bits 16-23, sign in bit 31).
        static void WriteDecimal(BinaryWriter writer, decimal value)
        {
            foreach (int word in decimal.GetBits(value))
                writer.Write(word);
        }

        static decimal ReadDecimal(BinaryReader reader)
        {
            var bits = new int[4];
            for (int i = 0; i < 4; ++i)
                bits[i] = reader.ReadInt32();
            return new decimal(bits);
        }
    }

    public sealed class FloatSerialisationType : OptimizedSerialization.ISerialisationType<float>
    {
        public float FromBinaryStream(BinaryReader reader, out float value)
        {
            value = reader.ReadSingle();
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, float value)
        {
            writer.Write(value);
        }
    }

    public sealed class DoubleSerialisationType : OptimizedSerialization.ISerialisationType<double>
    {
        public double FromBinaryStream(BinaryReader reader, out double value)
        {
            value = reader.ReadDouble();
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, double value)
        {
            writer.Write(value);
        }
    }

    public sealed class BooleanSerialisationType : OptimizedSerialization.ISerialisationType<bool>
    {
        public bool FromBinaryStream(BinaryReader reader, out bool value)
        {
            value = reader.ReadByte() != 0;
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, bool value)
        {
            writer.Write((byte)(value ? 1 : 0));
        }
    }

    public sealed class StringSerialisationType : OptimizedSerialization.ISerialisationType<string>
    {
        public string FromBinaryStream(BinaryReader reader, out string value)
        {
            value = RecordPrimitives.ReadString(reader);
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, string value)
        {
            RecordPrimitives.WriteString(writer, value);
        }
    }

    public sealed class ByteArraySerialisationType : OptimizedSerialization.ISerialisationType<byte[]>
    {
        public byte[] FromBinaryStream(BinaryReader reader, out byte[] value)
        {
            value = ReadByteArray(reader);
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, byte[] value)
        {
            WriteByteArray(writer, value);
        }

        // A fixed 32-bit count, not the variable-length one of strings.
        static void WriteByteArray(BinaryWriter writer, byte[] value)
        {
            if (value == null)
                throw new NullReferenceException("A record byte array cannot be null: the format has no null marker.");
            writer.Write(value.Length);
            writer.Write(value);
        }

        // A count past the end gives the bytes that remain.
        static byte[] ReadByteArray(BinaryReader reader)
        {
            int count = reader.ReadInt32();
            if (count < 0)
                throw new ArgumentOutOfRangeException("count", count, "A byte array's stored count is negative.");
            return RecordPrimitives.ReadBytesUpTo(reader, count);
        }
    }

    public sealed class CharArraySerialisationType : OptimizedSerialization.ISerialisationType<char[]>
    {
        public char[] FromBinaryStream(BinaryReader reader, out char[] value)
        {
            value = ReadCharArray(reader);
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, char[] value)
        {
            WriteCharArray(writer, value);
        }

        // The count is of UTF-16 code units; the bytes that follow vary in length.
        static void WriteCharArray(BinaryWriter writer, char[] value)
        {
            if (value == null)
                throw new NullReferenceException("A record character array cannot be null: the format has no null marker.");
            writer.Write(value.Length);
            RecordPrimitives.WriteChars(writer, value);
        }

        static char[] ReadCharArray(BinaryReader reader)
        {
            int count = reader.ReadInt32();
            if (count < 0)
                throw new ArgumentOutOfRangeException("count", count, "A character array's stored count is negative.");
            return RecordPrimitives.ReadChars(reader, count);
        }
    }

    public sealed class Vector2SerialisationType : OptimizedSerialization.ISerialisationType<Vector2>
    {
        public Vector2 FromBinaryStream(BinaryReader reader, out Vector2 value)
        {
            value = new Vector2(reader.ReadSingle(), reader.ReadSingle());
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, Vector2 value)
        {
            writer.Write(value.x); writer.Write(value.y);
        }
    }

    public sealed class Vector3SerialisationType : OptimizedSerialization.ISerialisationType<Vector3>
    {
        public Vector3 FromBinaryStream(BinaryReader reader, out Vector3 value)
        {
            value = new Vector3(reader.ReadSingle(), reader.ReadSingle(), reader.ReadSingle());
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, Vector3 value)
        {
            writer.Write(value.x); writer.Write(value.y); writer.Write(value.z);
        }
    }

    public sealed class Vector4SerialisationType : OptimizedSerialization.ISerialisationType<Vector4>
    {
        public Vector4 FromBinaryStream(BinaryReader reader, out Vector4 value)
        {
            value = new Vector4(reader.ReadSingle(), reader.ReadSingle(), reader.ReadSingle(), reader.ReadSingle());
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, Vector4 value)
        {
            writer.Write(value.x); writer.Write(value.y); writer.Write(value.z); writer.Write(value.w);
        }
    }

    public sealed class QuaternionSerialisationType : OptimizedSerialization.ISerialisationType<Quaternion>
    {
        public Quaternion FromBinaryStream(BinaryReader reader, out Quaternion value)
        {
            value = new Quaternion(reader.ReadSingle(), reader.ReadSingle(), reader.ReadSingle(), reader.ReadSingle());
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, Quaternion value)
        {
            writer.Write(value.x); writer.Write(value.y); writer.Write(value.z); writer.Write(value.w);
        }
    }

    public sealed class Matrix4x4SerialisationType : OptimizedSerialization.ISerialisationType<Matrix4x4>
    {
        public Matrix4x4 FromBinaryStream(BinaryReader reader, out Matrix4x4 value)
        {
            value = ReadMatrix(reader);
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, Matrix4x4 value)
        {
            WriteMatrix(writer, value);
        }

        // Row by row (m00, m01, m02, m03, m10, ...), although the matrix is column-major in memory.
        static void WriteMatrix(BinaryWriter writer, Matrix4x4 value)
        {
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column)
                    writer.Write(value[row, column]);
        }

        static Matrix4x4 ReadMatrix(BinaryReader reader)
        {
            Matrix4x4 m = new Matrix4x4();
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column)
                    m[row, column] = reader.ReadSingle();
            return m;
        }
    }

    public sealed class ColorSerialisationType : OptimizedSerialization.ISerialisationType<Color>
    {
        public Color FromBinaryStream(BinaryReader reader, out Color value)
        {
            value = ReadColor(reader);
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, Color value)
        {
            writer.Write(value.a); writer.Write(value.r); writer.Write(value.g); writer.Write(value.b);
        }

        // Alpha first.
        static Color ReadColor(BinaryReader reader)
        {
            float a = reader.ReadSingle();
            float r = reader.ReadSingle();
            float g = reader.ReadSingle();
            float b = reader.ReadSingle();
            return new Color(r, g, b, a);
        }
    }

    public sealed class Color32SerialisationType : OptimizedSerialization.ISerialisationType<Color32>
    {
        public Color32 FromBinaryStream(BinaryReader reader, out Color32 value)
        {
            value = ReadColor32(reader);
            return value;
        }

        public void ToBinaryStream(BinaryWriter writer, Color32 value)
        {
            writer.Write(value.a); writer.Write(value.r); writer.Write(value.g); writer.Write(value.b);
        }

        // Alpha first.
        static Color32 ReadColor32(BinaryReader reader)
        {
            byte a = reader.ReadByte();
            byte r = reader.ReadByte();
            byte g = reader.ReadByte();
            byte b = reader.ReadByte();
            return new Color32(r, g, b, a);
        }
    }
}
