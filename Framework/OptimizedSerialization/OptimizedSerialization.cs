using System;
using System.IO;
using VuzerAroved;

namespace TolvarEngine.Serialization
{
    // The stateless base of every serializer entry class, and the registry that maps a value type
    // to its encoder. Encoders hold nothing, so the registry makes a fresh one per lookup; each
    // entry class keeps the one it got for the life of the process.
    public class OptimizedSerialization
    {
        // Logged with the full name of a type no encoder handles (a programming error).
        public const string UnsupportedTypeMessage = "OptimizedSerialization: no encoding for type ";

        public interface ISerialisationType<T>
        {
            T FromBinaryStream(BinaryReader reader, out T value);
            void ToBinaryStream(BinaryWriter writer, T value);
        }

        // Exact type identity, in a fixed order: no conversion, so an enumeration, a subclass or a
        // nullable value matches nothing.
        public static ISerialisationType<T> GetSerialisationType<T>()
        {
            Type t = typeof(T);
            object encoder = null;
            if (t == typeof(sbyte)) encoder = new SByteSerialisationType();
            else if (t == typeof(byte)) encoder = new ByteSerialisationType();
            else if (t == typeof(char)) encoder = new CharSerialisationType();
            else if (t == typeof(short)) encoder = new ShortSerialisationType();
            else if (t == typeof(ushort)) encoder = new UShortSerialisationType();
            else if (t == typeof(int)) encoder = new IntSerialisationType();
            else if (t == typeof(uint)) encoder = new UIntSerialisationType();
            else if (t == typeof(long)) encoder = new LongSerialisationType();
            else if (t == typeof(ulong)) encoder = new ULongSerialisationType();
            else if (t == typeof(decimal)) encoder = new DecimalSerialisationType();
            else if (t == typeof(float)) encoder = new FloatSerialisationType();
            else if (t == typeof(double)) encoder = new DoubleSerialisationType();
            else if (t == typeof(bool)) encoder = new BooleanSerialisationType();
            else if (t == typeof(string)) encoder = new StringSerialisationType();
            else if (t == typeof(byte[])) encoder = new ByteArraySerialisationType();
            else if (t == typeof(char[])) encoder = new CharArraySerialisationType();
            else if (t == typeof(Vector2)) encoder = new Vector2SerialisationType();
            else if (t == typeof(Vector3)) encoder = new Vector3SerialisationType();
            else if (t == typeof(Vector4)) encoder = new Vector4SerialisationType();
            else if (t == typeof(Quaternion)) encoder = new QuaternionSerialisationType();
            else if (t == typeof(Matrix4x4)) encoder = new Matrix4x4SerialisationType();
            else if (t == typeof(Color)) encoder = new ColorSerialisationType();
            else if (t == typeof(Color32)) encoder = new Color32SerialisationType();
            if (encoder == null)
            {
                Debug.LogError(UnsupportedTypeMessage + t.FullName);
                return null;
            }
            return (ISerialisationType<T>)encoder;
        }
    }
}
