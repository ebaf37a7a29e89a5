using System.IO;
using TolvarEngine.Serialization;

namespace OptimizedSerializationTests
{
    // Version 1: an Int32 and a string.
    public class TwoFields : IVadaSerializable
    {
        public int Number = 5;
        public string Text = "ab";

        public int CurVersion { get { return 1; } }

        public object ReadBinary(BinaryReader reader, int version)
        {
            VadaSerializer<int>.Read(reader, out Number);
            VadaSerializer<string>.Read(reader, out Text);
            return this;
        }

        public void WriteBinary(BinaryWriter writer)
        {
            VadaSerializer<int>.Write(writer, Number);
            VadaSerializer<string>.Write(writer, Text);
        }

        public override bool Equals(object other)
        {
            var o = other as TwoFields;
            return o != null && o.Number == Number && o.Text == Text;
        }

        public override int GetHashCode()
        {
            return Number ^ (Text ?? "").GetHashCode();
        }
    }

    // Version 0 stored an Int32; version 1 appended a boolean.
    public class Grown : IVadaSerializable
    {
        public int Number;
        public bool Added = true;

        public int CurVersion { get { return 1; } }

        public object ReadBinary(BinaryReader reader, int version)
        {
            VadaSerializer<int>.Read(reader, out Number);
            if (version > 0)
                VadaSerializer<bool>.Read(reader, out Added);
            return this;
        }

        public void WriteBinary(BinaryWriter writer)
        {
            VadaSerializer<int>.Write(writer, Number);
            VadaSerializer<bool>.Write(writer, Added);
        }
    }

    // Counts its constructions: a stored name must not construct a class the container does not hold.
    public class Intruder : IVadaSerializable
    {
        public static int Constructed;

        public Intruder()
        {
            ++Constructed;
        }

        public int CurVersion { get { return 0; } }
        public object ReadBinary(BinaryReader reader, int version) { return this; }
        public void WriteBinary(BinaryWriter writer) { }
    }

    class Hidden : IVadaSerializable
    {
        public int CurVersion { get { return 0; } }
        public object ReadBinary(BinaryReader reader, int version) { return this; }
        public void WriteBinary(BinaryWriter writer) { }
    }
}
