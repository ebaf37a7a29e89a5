using System.Collections.Generic;
using System.IO;

namespace TolvarEngine.Serialization
{
    // One plain value. The encoder of T is found once, at the first use of this T; an unsupported
    // T was logged then and fails every call with a null-reference error.
    public class VadaSerializer<T> : OptimizedSerialization
    {
        static readonly ISerialisationType<T> s_Type = GetSerialisationType<T>();

        public static T Read(BinaryReader reader, out T value)
        {
            return s_Type.FromBinaryStream(reader, out value);
        }

        public static void Write(BinaryWriter writer, T value)
        {
            s_Type.ToBinaryStream(writer, value);
        }
    }

    // A collection of plain values: Int32 count, then the elements. None is written as an empty
    // collection, and a count of 0 or less reads as one.
    public class VadaSerializer<T1, T2> : OptimizedSerialization where T1 : ICollection<T2>, new()
    {
        static readonly ISerialisationType<T2> s_Element = GetSerialisationType<T2>();

        public static T1 Read(BinaryReader reader, out T1 collection)
        {
            collection = new T1();
            collection.Clear();
            int count = reader.ReadInt32();
            for (int i = 0; i < count; ++i)
            {
                T2 element;
                s_Element.FromBinaryStream(reader, out element);
                collection.Add(element);
            }
            return collection;
        }

        public static void Write(BinaryWriter writer, T1 collection)
        {
            if (collection == null)
            {
                writer.Write(0);
                return;
            }
            writer.Write(collection.Count);
            foreach (T2 element in collection)
                s_Element.ToBinaryStream(writer, element);
        }
    }

    // A dictionary of plain keys and values: Int32 count, then (key, value) pairs. A repeated key
    // raises the dictionary's own duplicate-key error.
    public class VadaSerializer<T1, T2, T3> : OptimizedSerialization where T1 : IDictionary<T2, T3>, new()
    {
        static readonly ISerialisationType<T2> s_Key = GetSerialisationType<T2>();
        static readonly ISerialisationType<T3> s_Value = GetSerialisationType<T3>();

        public static T1 Read(BinaryReader reader, out T1 dictionary)
        {
            dictionary = new T1();
            dictionary.Clear();
            int count = reader.ReadInt32();
            for (int i = 0; i < count; ++i)
            {
                T2 key;
                T3 value;
                s_Key.FromBinaryStream(reader, out key);
                s_Value.FromBinaryStream(reader, out value);
                dictionary.Add(key, value);
            }
            return dictionary;
        }

        public static void Write(BinaryWriter writer, T1 dictionary)
        {
            if (dictionary == null)
            {
                writer.Write(0);
                return;
            }
            writer.Write(dictionary.Count);
            foreach (KeyValuePair<T2, T3> entry in dictionary)
            {
                s_Key.ToBinaryStream(writer, entry.Key);
                s_Value.ToBinaryStream(writer, entry.Value);
            }
        }
    }
}
