using System;
using System.Collections.Generic;
using VuzerAroved;

namespace DerudTests.Serialization
{
    public enum ByteEnum : byte { A, B, C }
    public enum IntEnum { X = 1, Y = 100000 }
    public enum ShortEnum : short { P, Q }
    public enum LongEnum : long { L1, L2 }
    [Serializable] public enum SerializableShortEnum : short { S1, S2 }

    [Serializable]
    public class Inner
    {
        public int value = 7;
        public string label = "inner";
        public Vector3 offset;
        public GameObject target;
    }

    [Serializable]
    public struct InnerStruct
    {
        public int a;
        public float b;
        public string name;
    }

    // One field of every kind the serializer stores, in declaration order.
    public class AllKinds : RezuZarozuzer
    {
        public bool flag;
        public char letter;
        public sbyte s8;
        public byte u8;
        public short s16;
        public ushort u16;
        public int i32;
        public uint u32;
        public long i64;
        public ulong u64;
        public float f32;
        public double f64;
        public string text;
        public ByteEnum byteEnum;
        public IntEnum intEnum;
        public Vector2 v2;
        public Vector3 v3;
        public Vector4 v4;
        public Quaternion rotation;
        public Rect rect;
        public Matrix4x4 matrix;
        public Bounds bounds;
        public Color color;
        public Color32 color32;
        public int[] ints;
        public List<int> intList;
        public string[] strings;
        public List<string> stringList;
        public byte[] bytes;
        public bool[] bools;
        public Vector3[] points;
        public Inner inner;
        public InnerStruct innerStruct;
        public Inner[] inners;
        public List<Inner> innerList;
        public List<InnerStruct> structList;
        public GameObject reference;
        public GameObject[] references;
        public List<RezuZarozuzer> behaviourList;
        public Gradient gradient;
        public Gradient[] gradients;
    }

    // Exact stream layouts.
    public class BoolThenInt : RezuZarozuzer
    {
        public bool flag;
        public int after;
    }

    public class CharThenInt : RezuZarozuzer
    {
        public int before;
        public char letter;
        public int after;
    }

    public class ByteArrayHolder : RezuZarozuzer
    {
        public byte[] bytes;
        public int after;
    }

    public class Color32Holder : RezuZarozuzer
    {
        public int i32;
        public Color32 color;
        public short s16;
        public float f32;
    }

    public class MatrixThenCurve : RezuZarozuzer
    {
        public Matrix4x4 matrix;
        public AnimationCurve curve;
    }

    public class NullCollections : RezuZarozuzer
    {
        public int[] ints;
        public List<Inner> inners;
        public Inner inner;
        public string text;
        public GameObject reference;
        public Gradient gradient;
    }

    public class TextureHolder : RezuZarozuzer
    {
        public Transform someTransform;
        public RezuZarozuzer someBehaviour;
    }
}

namespace DerudTests.Serialization
{
    // Stored in a serialized file together with the component it points at.
    public class FileHolder : RezuZarozuzer
    {
        public int number;
        public string text;
        public List<Inner> inners;
        public RezuZarozuzer other;
        public Gradient gradient;
    }

    // A scriptable object asset and a component referring to such assets, loaded from files.
    public class LoadedConfig : ScriptableObject
    {
        public int level;
    }

    // LoadedConfig as a later version of it: a field before "level".
    public class LoadedConfigWithNote : ScriptableObject
    {
        public string note = "unset";
        public int level;
    }

    public class ConfigHolder : RezuZarozuzer
    {
        public LoadedConfig config;
        public List<LoadedConfig> configs = new List<LoadedConfig>();

        public void AddConfig(LoadedConfig added) { configs.Add(added); }
        public LoadedConfig[] ConfigArray() { return configs == null ? null : configs.ToArray(); }
    }
}
