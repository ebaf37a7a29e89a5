using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using VuzerAroved;

namespace DerudTests.Serialization
{
    // Fills an AllKinds with distinctive values and describes every serialized field as text, so
    // that a round trip is checked field by field from one comparison.
    public static class AllKindsValues
    {
        public static void Fill(AllKinds k, GameObject a, GameObject b, RezuZarozuzer behaviour)
        {
            k.flag = true;
            k.letter = 'Ж';
            k.s8 = -100;
            k.u8 = 200;
            k.s16 = -30000;
            k.u16 = 60000;
            k.i32 = -123456789;
            k.u32 = 4000000000;
            k.i64 = -1234567890123L;
            k.u64 = 18000000000000000000UL;
            k.f32 = 3.25f;
            k.f64 = -0.0625;
            k.text = "Grüße, \u65e5\u672c";
            k.byteEnum = ByteEnum.C;
            k.intEnum = IntEnum.Y;
            k.v2 = new Vector2(1, 2);
            k.v3 = new Vector3(3, 4, 5);
            k.v4 = new Vector4(6, 7, 8, 9);
            k.rotation = new Quaternion(0.5f, 0.5f, 0.5f, 0.5f);
            k.rect = new Rect(10, 20, 30, 40);
            Matrix4x4 m = new Matrix4x4();
            for (int i = 0; i < 16; ++i)
                m[i] = i * 1.5f;
            k.matrix = m;
            k.bounds = new Bounds(new Vector3(1, 1, 1), new Vector3(2, 4, 6));
            k.color = new Color(0.1f, 0.2f, 0.3f, 0.4f);
            k.color32 = new Color32(1, 2, 3, 4);
            k.ints = new int[] { 5, -6, 7 };
            k.intList = new List<int> { 9, 8 };
            k.strings = new string[] { "x", "", "yz" };
            k.stringList = new List<string> { "list" };
            k.bytes = new byte[] { 1, 2, 3, 4, 5 };
            k.bools = new bool[] { true, false, true };
            k.points = new Vector3[] { new Vector3(1, 2, 3), new Vector3(-1, -2, -3) };
            k.inner = new Inner();
            k.inner.value = 42;
            k.inner.label = "nested";
            k.inner.offset = new Vector3(0.5f, 0, 0);
            k.inner.target = b;
            k.innerStruct = new InnerStruct();
            k.innerStruct.a = 11;
            k.innerStruct.b = 12.5f;
            k.innerStruct.name = "struct";
            Inner second = new Inner();
            second.value = 2;
            k.inners = new Inner[] { new Inner(), second };
            k.innerList = new List<Inner> { second };
            InnerStruct s = new InnerStruct();
            s.a = 3;
            s.name = "in list";
            k.structList = new List<InnerStruct> { s, s };
            k.reference = a;
            k.references = new GameObject[] { a, null, b };
            k.behaviourList = new List<RezuZarozuzer> { behaviour };
            k.gradient = new Gradient();
            k.gradient.SetKeys(new GradientColorKey[] { new GradientColorKey(new Color(1, 0, 0), 0), new GradientColorKey(new Color(0, 0, 1), 1) },
                               new GradientAlphaKey[] { new GradientAlphaKey(1, 0), new GradientAlphaKey(0.5f, 1) });
            k.gradients = new Gradient[] { new Gradient() };
        }

        static string F(float v) { return v.ToString("R", CultureInfo.InvariantCulture); }
        static string F(double v) { return v.ToString("R", CultureInfo.InvariantCulture); }
        static string Id(VuzerAroved.Object o) { return (object)o == null ? "null" : o.GetInstanceID().ToString(); }

        static void Add(StringBuilder s, string name, object value)
        {
            s.Append(name).Append('=').Append(value == null ? "null" : value.ToString()).Append(';');
        }

        static string DescribeInner(Inner i)
        {
            return i == null ? "null" : "{" + i.value + "," + i.label + "," + F(i.offset.x) + "," + Id(i.target) + "}";
        }

        static string DescribeStruct(InnerStruct i)
        {
            return "{" + i.a + "," + F(i.b) + "," + (i.name ?? "null") + "}";
        }

        static string Join<T>(IEnumerable<T> items, Func<T, string> f)
        {
            if (items == null)
                return "null";
            StringBuilder s = new StringBuilder("[");
            foreach (T item in items)
                s.Append(f(item)).Append(',');
            return s.Append(']').ToString();
        }

        static string DescribeGradient(Gradient g)
        {
            if (g == null)
                return "null";
            Color c = g.Evaluate(0.25f);
            return "{" + F(c.r) + "," + F(c.g) + "," + F(c.b) + "," + F(c.a) + "}";
        }

        public static string Describe(AllKinds k)
        {
            StringBuilder s = new StringBuilder();
            Add(s, "flag", k.flag);
            Add(s, "letter", (int)k.letter);
            Add(s, "s8", k.s8);
            Add(s, "u8", k.u8);
            Add(s, "s16", k.s16);
            Add(s, "u16", k.u16);
            Add(s, "i32", k.i32);
            Add(s, "u32", k.u32);
            Add(s, "i64", k.i64);
            Add(s, "u64", k.u64);
            Add(s, "f32", F(k.f32));
            Add(s, "f64", F(k.f64));
            Add(s, "text", k.text);
            Add(s, "byteEnum", k.byteEnum);
            Add(s, "intEnum", k.intEnum);
            Add(s, "v2", F(k.v2.x) + "," + F(k.v2.y));
            Add(s, "v3", F(k.v3.x) + "," + F(k.v3.y) + "," + F(k.v3.z));
            Add(s, "v4", F(k.v4.x) + "," + F(k.v4.w));
            Add(s, "rotation", F(k.rotation.x) + "," + F(k.rotation.w));
            Add(s, "rect", F(k.rect.x) + "," + F(k.rect.y) + "," + F(k.rect.width) + "," + F(k.rect.height));
            StringBuilder m = new StringBuilder();
            for (int i = 0; i < 16; ++i)
                m.Append(F(k.matrix[i])).Append(',');
            Add(s, "matrix", m.ToString());
            Add(s, "bounds", F(k.bounds.center.x) + "," + F(k.bounds.extents.z));
            Add(s, "color", F(k.color.r) + "," + F(k.color.a));
            Add(s, "color32", k.color32.r + "," + k.color32.g + "," + k.color32.b + "," + k.color32.a);
            Add(s, "ints", Join(k.ints, x => x.ToString()));
            Add(s, "intList", Join(k.intList, x => x.ToString()));
            Add(s, "strings", Join(k.strings, x => x ?? "null"));
            Add(s, "stringList", Join(k.stringList, x => x ?? "null"));
            Add(s, "bytes", Join(k.bytes, x => x.ToString()));
            Add(s, "bools", Join(k.bools, x => x.ToString()));
            Add(s, "points", Join(k.points, x => F(x.x) + "/" + F(x.z)));
            Add(s, "inner", DescribeInner(k.inner));
            Add(s, "innerStruct", DescribeStruct(k.innerStruct));
            Add(s, "inners", Join(k.inners, DescribeInner));
            Add(s, "innerList", Join(k.innerList, DescribeInner));
            Add(s, "structList", Join(k.structList, DescribeStruct));
            Add(s, "reference", Id(k.reference));
            Add(s, "references", Join(k.references, x => Id(x)));
            Add(s, "behaviourList", Join(k.behaviourList, x => Id(x)));
            Add(s, "gradient", DescribeGradient(k.gradient));
            Add(s, "gradients", Join(k.gradients, DescribeGradient));
            return s.ToString();
        }
    }
}
