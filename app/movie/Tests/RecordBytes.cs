using System;
using System.IO;
using TolvarEngine.Serialization;

namespace AppMovieTests
{
    // Records through the serializer's one-record form, and byte streams written by hand in the
    // device's layout (little-endian, one-byte Boolean, 7-bit string lengths).
    public static class RecordBytes
    {
        public static byte[] Write<T>(T record) where T : IVadaSerializable
        {
            using (MemoryStream stream = new MemoryStream())
            using (BinaryWriter writer = new BinaryWriter(stream))
            {
                VadaSerializerClass<T>.Write(writer, record);
                writer.Flush();
                return stream.ToArray();
            }
        }

        public static T Read<T>(byte[] bytes) where T : IVadaSerializable
        {
            using (BinaryReader reader = new BinaryReader(new MemoryStream(bytes)))
            {
                T record;
                VadaSerializerClass<T>.Read(reader, out record);
                Assert(reader.BaseStream.Position == bytes.Length, "the record is read to its last byte");
                return record;
            }
        }

        // The header of a stored record: its version and its class's stored name.
        public static byte[] Hand(int version, Type recordClass, Action<BinaryWriter> fields)
        {
            using (MemoryStream stream = new MemoryStream())
            using (BinaryWriter writer = new BinaryWriter(stream))
            {
                writer.Write(version);
                if (recordClass != null)
                    writer.Write(recordClass.AssemblyQualifiedName);
                fields(writer);
                writer.Flush();
                return stream.ToArray();
            }
        }

        static void Assert(bool condition, string what)
        {
            if (!condition)
                throw new NUnit.Framework.AssertionException(what);
        }
    }
}
