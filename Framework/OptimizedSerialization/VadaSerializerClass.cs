using System;
using System.Collections.Generic;
using System.IO;

namespace TolvarEngine.Serialization
{
    // One record: its version, the name of the declared class T, then its fields.
    public class VadaSerializerClass<T> : OptimizedSerialization where T : IVadaSerializable
    {
        public static T Read(BinaryReader reader, out T record)
        {
            int version = reader.ReadInt32();
            Type stored = RecordClassNames.Read(reader);
            record = RecordClassNames.Construct<T>(stored);
            record.ReadBinary(reader, version);
            return record;
        }

        public static void Write(BinaryWriter writer, T record)
        {
            if (record == null)
                throw new NullReferenceException("A null " + typeof(T).FullName + " record cannot be written.");
            writer.Write(record.CurVersion);
            RecordClassNames.Write<T>(writer);
            record.WriteBinary(writer);
        }
    }

    // A collection of records: the class name once, Int32 count, then (version, fields) each.
    // None is written as an empty collection and reads back as one.
    public class VadaSerializerClass<T1, T2> : OptimizedSerialization
        where T1 : ICollection<T2>, new()
        where T2 : IVadaSerializable
    {
        public static T1 Read(BinaryReader reader, out T1 collection)
        {
            RecordClassNames.CheckPublic<T2>();
            collection = new T1();
            Type stored = RecordClassNames.Read(reader);
            collection.Clear();
            int count = reader.ReadInt32();
            for (int i = 0; i < count; ++i)
            {
                int version = reader.ReadInt32();
                T2 element = RecordClassNames.Construct<T2>(stored);
                element.ReadBinary(reader, version);
                collection.Add(element);
            }
            return collection;
        }

        public static void Write(BinaryWriter writer, T1 collection)
        {
            RecordClassNames.Write<T2>(writer);
            if (collection == null)
            {
                writer.Write(0);
                return;
            }
            writer.Write(collection.Count);
            foreach (T2 element in collection)
            {
                if (element == null)
                    throw new NullReferenceException("A null element in a " + typeof(T1).Name + " of " + typeof(T2).FullName + " cannot be written.");
                writer.Write(element.CurVersion);
                element.WriteBinary(writer);
            }
        }
    }

    // A dictionary from records to records: both class names, Int32 count, then (key version,
    // value version, key fields, value fields) each.
    public class VadaSerializerClass<T1, T2, T3> : OptimizedSerialization
        where T1 : IDictionary<T2, T3>, new()
        where T2 : IVadaSerializable
        where T3 : IVadaSerializable
    {
        public static T1 Read(BinaryReader reader, out T1 dictionary)
        {
            RecordClassNames.CheckPublic<T2>();
            RecordClassNames.CheckPublic<T3>();
            dictionary = new T1();
            Type keyClass = RecordClassNames.Read(reader);
            Type valueClass = RecordClassNames.Read(reader);
            dictionary.Clear();
            int count = reader.ReadInt32();
            for (int i = 0; i < count; ++i)
            {
                int keyVersion = reader.ReadInt32();
                int valueVersion = reader.ReadInt32();
                T2 key = RecordClassNames.Construct<T2>(keyClass);
                T3 value = RecordClassNames.Construct<T3>(valueClass);
                object readKey = key.ReadBinary(reader, keyVersion);
                object readValue = value.ReadBinary(reader, valueVersion);
                dictionary.Add((T2)readKey, (T3)readValue);
            }
            return dictionary;
        }

        public static void Write(BinaryWriter writer, T1 dictionary)
        {
            RecordClassNames.Write<T2>(writer);
            RecordClassNames.Write<T3>(writer);
            if (dictionary == null)
            {
                writer.Write(0);
                return;
            }
            writer.Write(dictionary.Count);
            foreach (KeyValuePair<T2, T3> entry in dictionary)
            {
                if (entry.Key == null || entry.Value == null)
                    throw new NullReferenceException("A null key or value in a " + typeof(T1).Name + " cannot be written.");
                writer.Write(entry.Key.CurVersion);
                writer.Write(entry.Value.CurVersion);
                entry.Key.WriteBinary(writer);
                entry.Value.WriteBinary(writer);
            }
        }
    }

    // A dictionary from records to plain values: the key class name, Int32 count, then (key
    // version, key fields, value) each.
    public class VadaSerializerClassKey<T1, T2, T3> : OptimizedSerialization
        where T1 : IDictionary<T2, T3>, new()
        where T2 : IVadaSerializable
    {
        static readonly ISerialisationType<T3> s_Value = GetSerialisationType<T3>();

        // Mirrors VadaSerializerClassValue.Read with the record on the key side: the stored order
        // (version, key, value) puts the plain value after the fields here only.
        public static T1 Read(BinaryReader reader, out T1 dictionary)
        {
            RecordClassNames.CheckPublic<T2>();
            dictionary = new T1();
            Type keyClass = RecordClassNames.Read(reader);
            dictionary.Clear();
            int count = reader.ReadInt32();
            for (int i = 0; i < count; ++i)
            {
                int version = reader.ReadInt32();
                T2 key = RecordClassNames.Construct<T2>(keyClass);
                object readKey = key.ReadBinary(reader, version);
                T3 value;
                s_Value.FromBinaryStream(reader, out value);
                dictionary.Add((T2)readKey, value);
            }
            return dictionary;
        }

        public static void Write(BinaryWriter writer, T1 dictionary)
        {
            RecordClassNames.Write<T2>(writer);
            if (dictionary == null)
            {
                writer.Write(0);
                return;
            }
            writer.Write(dictionary.Count);
            foreach (KeyValuePair<T2, T3> entry in dictionary)
            {
                if (entry.Key == null)
                    throw new NullReferenceException("A null key in a " + typeof(T1).Name + " cannot be written.");
                writer.Write(entry.Key.CurVersion);
                entry.Key.WriteBinary(writer);
                s_Value.ToBinaryStream(writer, entry.Value);
            }
        }
    }

    // A dictionary from plain keys to records: the value class name, Int32 count, then (value
    // version, key, value fields) each.
    public class VadaSerializerClassValue<T1, T2, T3> : OptimizedSerialization
        where T1 : IDictionary<T2, T3>, new()
        where T3 : IVadaSerializable
    {
        static readonly ISerialisationType<T2> s_Key = GetSerialisationType<T2>();

        // Mirrors VadaSerializerClassKey.Read with the record on the value side: the stored order
        // (version, key, value) puts the plain key between the version and the fields here only.
        public static T1 Read(BinaryReader reader, out T1 dictionary)
        {
            RecordClassNames.CheckPublic<T3>();
            dictionary = new T1();
            Type valueClass = RecordClassNames.Read(reader);
            dictionary.Clear();
            int count = reader.ReadInt32();
            for (int i = 0; i < count; ++i)
            {
                int version = reader.ReadInt32();
                T3 value = RecordClassNames.Construct<T3>(valueClass);
                T2 key;
                s_Key.FromBinaryStream(reader, out key);
                object readValue = value.ReadBinary(reader, version);
                dictionary.Add(key, (T3)readValue);
            }
            return dictionary;
        }

        public static void Write(BinaryWriter writer, T1 dictionary)
        {
            RecordClassNames.Write<T3>(writer);
            if (dictionary == null)
            {
                writer.Write(0);
                return;
            }
            writer.Write(dictionary.Count);
            foreach (KeyValuePair<T2, T3> entry in dictionary)
            {
                if (entry.Value == null)
                    throw new NullReferenceException("A null value in a " + typeof(T1).Name + " cannot be written.");
                writer.Write(entry.Value.CurVersion);
                s_Key.ToBinaryStream(writer, entry.Key);
                entry.Value.WriteBinary(writer);
            }
        }
    }
}
