using System;
using System.Collections.Generic;
using VuzerAroved;

namespace DerudTests.Json
{
    public enum ByteKind : byte { None, One, Two }
    public enum IntKind { Low = -1, High = 70000 }
    public enum LongKind : long { Small, Big }

    [Serializable]
    public struct Point
    {
        public int x;
        public float y;
    }

    [Serializable]
    public class Inner
    {
        public int value = 3;
        public string label = "inner";
    }

    [Serializable]
    public class Empty
    {
    }

    // A field of every kind the serializer stores, with values other than the defaults.
    [Serializable]
    public class EveryKind
    {
        public bool flag;
        public char letter;
        public sbyte i8;
        public byte u8;
        public short i16;
        public ushort u16;
        public int i32;
        public uint u32;
        public long i64;
        public ulong u64;
        public float f;
        public double d;
        public string text;
        public Vector2 v2;
        public Vector3 v3;
        public Vector4 v4;
        public Rect rect;
        public Quaternion q;
        public Matrix4x4 matrix;
        public Bounds bounds;
        public Color color;
        public Color32 color32;
        public LayerMask mask;
        public ByteKind byteKind;
        public IntKind intKind;
        public AnimationCurve curve;
        public Gradient gradient;
        public RectOffset offset;
        public GameObject reference;
        public Point point;
        public Inner inner;
        public int[] ints;
        public List<int> intList;
        public bool[] bools;
        public char[] letters;
        public long[] longs;
        public double[] doubles;
        public string[] texts;
        public List<string> textList;
        public Vector3[] vectors;
        public Color32[] colors;
        public Matrix4x4[] matrices;
        public LayerMask[] masks;
        public IntKind[] kinds;
        public AnimationCurve[] curves;
        public RectOffset[] offsets;
        public GameObject[] references;
        public Inner[] inners;
        public List<Inner> innerList;
        public Point[] points;
        [SerializeField] int m_Private = 5;
        [NonSerialized] public int notSerialized = 6;
        int m_Hidden = 7;

        public int Private { get { return m_Private; } set { m_Private = value; } }
        public int Hidden { get { return m_Hidden; } set { m_Hidden = value; } }

        public static EveryKind Filled(GameObject reference)
        {
            var k = new EveryKind();
            k.flag = true;
            k.letter = '\u00e9';
            k.i8 = -100;
            k.u8 = 200;
            k.i16 = -30000;
            k.u16 = 60000;
            k.i32 = -2000000000;
            k.u32 = 4000000000;
            k.i64 = -9000000000000000000;
            k.u64 = 18000000000000000000;
            k.f = 0.1f;
            k.d = 1.0 / 3.0;
            k.text = "t\u00e9xt \"quoted\"\n\u4e2d";
            k.v2 = new Vector2(1, 2);
            k.v3 = new Vector3(1, 2, 3);
            k.v4 = new Vector4(1, 2, 3, 4);
            k.rect = new Rect(1, 2, 3, 4);
            k.q = new Quaternion(0.5f, 0.5f, 0.5f, 0.5f);
            k.matrix = Matrix4x4.identity;
            k.matrix[0, 3] = 7;
            k.matrix[2, 1] = -2;
            k.bounds = new Bounds(new Vector3(1, 2, 3), new Vector3(4, 6, 8));
            k.color = new Color(0.25f, 0.5f, 0.75f, 1);
            k.color32 = new Color32(1, 2, 3, 4);
            k.mask = 0x12345;
            k.byteKind = ByteKind.Two;
            k.intKind = IntKind.High;
            k.curve = new AnimationCurve(new Keyframe(0, 1, 2, 3), new Keyframe(1, 4, 5, 6));
            k.gradient = new Gradient();
            k.gradient.SetKeys(new[] { new GradientColorKey(Color.red, 0), new GradientColorKey(Color.blue, 0.5f), new GradientColorKey(Color.green, 1) },
                               new[] { new GradientAlphaKey(1, 0), new GradientAlphaKey(0.5f, 1) });
            k.offset = new RectOffset(1, 2, 3, 4);
            k.reference = reference;
            k.point = new Point { x = 9, y = 9.5f };
            k.inner = new Inner { value = 11, label = "eleven" };
            k.ints = new[] { 1, -2, 3 };
            k.intList = new List<int> { 4, 5 };
            k.bools = new[] { true, false, true };
            k.letters = new[] { 'a', '\u00ff' };
            k.longs = new[] { long.MinValue, long.MaxValue };
            k.doubles = new[] { 0.5, -1e300 };
            k.texts = new[] { "a", "", "c" };
            k.textList = new List<string> { "x" };
            k.vectors = new[] { new Vector3(1, 1, 1), new Vector3(2, 2, 2) };
            k.colors = new[] { new Color32(9, 8, 7, 6) };
            k.matrices = new[] { Matrix4x4.identity };
            k.masks = new LayerMask[] { 1, 0x10000 };
            k.kinds = new[] { IntKind.Low, IntKind.High };
            k.curves = new[] { new AnimationCurve(new Keyframe(2, 3)) };
            k.offsets = new[] { new RectOffset(5, 6, 7, 8) };
            k.references = new[] { reference, null };
            k.inners = new[] { new Inner { value = 1 }, new Inner { value = 2 } };
            k.innerList = new List<Inner> { new Inner { label = "listed" } };
            k.points = new[] { new Point { x = 1, y = 2 }, new Point { x = 3, y = 4 } };
            k.Private = 55;
            k.notSerialized = 66;
            k.Hidden = 77;
            return k;
        }
    }

    [Serializable]
    public class Base
    {
        public int baseField = 1;
    }

    [Serializable]
    public class Derived : Base
    {
        public int derivedField = 2;
    }

    // Counts its callbacks; `inner` and the list elements count their own.
    [Serializable]
    public class Callbacks : ISerializationCallbackReceiver
    {
        public static List<string> Journal = new List<string>();
        public string name = "root";
        public int field;
        public CallbackChild child;
        public List<CallbackChild> children;

        public void OnBeforeSerialize() { Journal.Add("before " + name); }
        public void OnAfterDeserialize() { Journal.Add("after " + name + " " + field); }
    }

    [Serializable]
    public class CallbackChild : ISerializationCallbackReceiver
    {
        public string name = "child";

        public void OnBeforeSerialize() { Callbacks.Journal.Add("before " + name); }
        public void OnAfterDeserialize() { Callbacks.Journal.Add("after " + name); }
    }

    // A value type whose callbacks change its own field: they must see the value itself, also
    // when it is the boxed root of a call.
    [Serializable]
    public struct CallbackValue : ISerializationCallbackReceiver
    {
        public int a;

        public void OnBeforeSerialize() { a = 7; }
        public void OnAfterDeserialize() { a += 1; }
    }

    [Serializable]
    public class CallbackValueHolder
    {
        public CallbackValue value;
        public List<CallbackValue> values = new List<CallbackValue> { new CallbackValue() };
    }

    [Serializable]
    public class Collections
    {
        public int[] ints;
        public List<int> intList;
        public Inner[] inners;
        public List<Inner> innerList;
        public string[] texts;
        public bool[] bools;
    }

    [Serializable]
    public class References
    {
        public GameObject gameObject;
        public Transform transform;
        public GameObject[] gameObjects;
    }

    [Serializable]
    public class NativeClasses
    {
        public AnimationCurve curve;
        public Gradient gradient;
        public RectOffset offset;
    }

    [Serializable]
    public class Styled
    {
        public GUIStyle style;
        public GUIStyle[] styles;
    }

    [Serializable]
    public class WithUnsupportedEnum
    {
        public LongKind kind;
        public int after = 4;
    }

    // An enum of another base type that is itself serializable is walked like any other
    // serializable value type: through its one instance field.
    [Serializable]
    public enum SerializableLongKind : long { Small, Big = 5000000000 }

    [Serializable]
    public class WithSerializableLongEnum
    {
        public SerializableLongKind kind = SerializableLongKind.Big;
        public List<SerializableLongKind> kinds = new List<SerializableLongKind> { SerializableLongKind.Small, SerializableLongKind.Big };
        public int after = 4;
    }

    // Nine levels below the root: the object eight levels down keeps its plain fields only. A
    // class holding a field of its own class is never nested (a cycle), so each level has its
    // own class.
    [Serializable]
    public class Link
    {
        public int depth;
        public string text = "t";
        public Vector3 position = new Vector3(1, 2, 3);
        public AnimationCurve curve;
        public int[] numbers = new[] { 1 };
    }

    [Serializable]
    public class Chain0 : Link
    {
        public Chain1 next;
    }

    [Serializable]
    public class Chain1 : Link
    {
        public Chain2 next;
    }

    [Serializable]
    public class Chain2 : Link
    {
        public Chain3 next;
    }

    [Serializable]
    public class Chain3 : Link
    {
        public Chain4 next;
    }

    [Serializable]
    public class Chain4 : Link
    {
        public Chain5 next;
    }

    [Serializable]
    public class Chain5 : Link
    {
        public Chain6 next;
    }

    [Serializable]
    public class Chain6 : Link
    {
        public Chain7 next;
    }

    [Serializable]
    public class Chain7 : Link
    {
        public Chain8 next;
    }

    [Serializable]
    public class Chain8 : Link
    {
        public Chain9 next;
    }

    [Serializable]
    public class Chain9 : Link
    {
    }

    [Serializable]
    public class Texts
    {
        public string text = "start";
        public string other;
    }

    [Serializable]
    public class Numbers
    {
        public int i;
        public byte b;
        public bool flag;
        public float f;
        public double d;
        public long l = 7;
        public ulong u = 7;
        public Vector3 v;
        public LayerMask mask;
    }

    public abstract class AbstractRecord
    {
        public int value;
    }

    public class Probe : RezuZarozuzer
    {
        public int score = 1;
        public string title = "probe";
    }

    public class Holder : ScriptableObject
    {
        public int value;
    }
}
