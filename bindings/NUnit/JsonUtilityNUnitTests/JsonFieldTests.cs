using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using static DerudTests.Json.JsonTestSupport;

namespace DerudTests.Json
{
    // How each field's member is written and read: the conversions between JSON kinds, the
    // walk over base classes, nested objects and callbacks, collections and references.
    [TestFixture]
    public class JsonFieldTests
    {
        [Test]
        public void MembersConvertIntoTheFieldsKind()
        {
            // member, then the field the text is read into and the value it must hold after.
            object[,] cases = {
                { Member("i", "3.9"), "i", 3 }, { Member("i", "-3.9"), "i", -3 }, { Member("i", "\"12abc\""), "i", 12 },
                { Member("i", "\"abc\""), "i", 0 }, { Member("i", "1e10"), "i", 2147483647 }, { Member("i", "true"), "i", 0 },
                { Member("b", "300"), "b", (byte)44 }, { Member("b", "-1"), "b", (byte)0 }, { Member("b", "\"-1\""), "b", (byte)255 },
                { Member("flag", "\"TRUE\""), "flag", true }, { Member("flag", "\"yes\""), "flag", false },
                { Member("flag", "2"), "flag", true }, { Member("flag", "null"), "flag", false },
                { Member("f", "\"1.5e3\""), "f", 1.5f }, { Member("d", "\"0.1\""), "d", (double)0.1f },
                { Member("l", "1.5"), "l", 7L }, { Member("l", "\"12\""), "l", 7L }, { Member("l", "-12"), "l", -12L },
                { Member("u", "-1"), "u", ulong.MaxValue }, { Member("u", "[]"), "u", 7UL },
            };
            for (int c = 0; c < cases.GetLength(0); ++c)
            {
                var numbers = JsonUtility.FromJson<Numbers>((string)cases[c, 0]);
                object actual = typeof(Numbers).GetField((string)cases[c, 1]).GetValue(numbers);
                NAssert.AreEqual(cases[c, 2], actual, (string)cases[c, 0]);
            }
            string[,] texts = { { "42", "42" }, { "1.5", "1.500000" }, { "false", "false" }, { "null", "" }, { "{}", "" } };
            for (int c = 0; c < texts.GetLength(0); ++c)
                NAssert.AreEqual(texts[c, 1], JsonUtility.FromJson<Texts>(Member("text", texts[c, 0])).text, texts[c, 0]);
        }

        [Test]
        public void ValuesTakeTheirJsonForms()
        {
            var numbers = new Numbers { f = 1, d = -0.0, v = new Vector3(1, 2, 3), mask = 32 };
            NAssert.AreEqual("{\"i\":0,\"b\":0,\"flag\":false,\"f\":1.0,\"d\":0.0,\"l\":7,\"u\":7," +
                             "\"v\":{\"x\":1.0,\"y\":2.0,\"z\":3.0},\"mask\":{\"serializedVersion\":\"2\",\"m_Bits\":32}}",
                             JsonUtility.ToJson(numbers));
            numbers.f = 0.1f;
            StringAssert.Contains("\"f\":0.10000000149011612", JsonUtility.ToJson(numbers));

            var partial = new Numbers { v = new Vector3(1, 2, 3) };
            JsonUtility.FromJsonOverwrite(Member("v", "{\"x\":5}"), partial);
            NAssert.AreEqual(new Vector3(5, 2, 3), partial.v);
            JsonUtility.FromJsonOverwrite(Member("v", "[7,8,9]"), partial);
            NAssert.AreEqual(new Vector3(7, 8, 9), partial.v);

            NAssert.AreEqual(unchecked((int)4294901792u), JsonUtility.FromJson<Numbers>(Member("mask", "{\"m_Bits\":32}")).mask.value);
            NAssert.AreEqual(32, JsonUtility.FromJson<Numbers>(Member("mask", "{\"serializedVersion\":\"2\",\"m_Bits\":32}")).mask.value);

            var special = new Numbers { f = float.NaN, d = double.NegativeInfinity };
            string text = JsonUtility.ToJson(special);
            StringAssert.Contains("\"f\":NaN", text);
            StringAssert.Contains("\"d\":-Infinity", text);
            var back = JsonUtility.FromJson<Numbers>(text);
            NAssert.IsTrue(float.IsNaN(back.f));
            NAssert.AreEqual(double.NegativeInfinity, back.d);
        }

        [Test]
        public void StringsEndAtTheirFirstNul()
        {
            var texts = new Texts { text = "ab\0cd" };
            NAssert.AreEqual("{\"text\":\"ab\",\"other\":\"\"}", JsonUtility.ToJson(texts));
            var kept = new Texts();
            JsonUtility.FromJsonOverwrite("{\"other\":\"x\"}", kept);
            NAssert.AreEqual("start", kept.text);
            NAssert.AreEqual("x", kept.other);
            NAssert.AreEqual("ab", JsonUtility.FromJson<Texts>("{\"text\":\"ab\\u0000cd\"}").text);
            NAssert.IsNull(JsonUtility.FromJson<Texts>("{}").other);
        }

        [Test]
        public void BaseClassFieldsComeFirst()
        {
            NAssert.AreEqual("{\"baseField\":1,\"derivedField\":2}", JsonUtility.ToJson(new Derived()));
            var read = JsonUtility.FromJson<Derived>("{\"derivedField\":5,\"baseField\":4}");
            NAssert.AreEqual(4, read.baseField);
            NAssert.AreEqual(5, read.derivedField);
        }

        [Test]
        public void OnlySerializedFieldsTakePart()
        {
            string text = JsonUtility.ToJson(EveryKind.Filled(null));
            StringAssert.Contains("\"m_Private\":55", text);
            StringAssert.DoesNotContain("notSerialized", text);
            StringAssert.DoesNotContain("m_Hidden", text);
        }

        [Test]
        public void CallbacksRunAroundTheirObjectsFields()
        {
            var root = new Callbacks { field = 1, child = new CallbackChild { name = "one" },
                                       children = new List<CallbackChild> { new CallbackChild { name = "a" }, new CallbackChild { name = "b" } } };
            Callbacks.Journal.Clear();
            string text = JsonUtility.ToJson(root);
            CollectionAssert.AreEqual(new[] { "before root", "before one", "before a", "before b" }, Callbacks.Journal);

            Callbacks.Journal.Clear();
            JsonUtility.FromJson<Callbacks>(text.Replace("\"field\":1", "\"field\":2"));
            CollectionAssert.AreEqual(new[] { "after one", "after a", "after b", "after root 2" }, Callbacks.Journal);

            // A nested object whose member is absent is not read and gets no callback; its null
            // field now holds a new default instance.
            Callbacks.Journal.Clear();
            var partial = new Callbacks();
            JsonUtility.FromJsonOverwrite("{\"field\":3}", partial);
            CollectionAssert.AreEqual(new[] { "after root 3" }, Callbacks.Journal);
            NAssert.IsNotNull(partial.child);
            NAssert.AreEqual("child", partial.child.name);
        }

        // A value type's callbacks work on the value: as the boxed root of each call, as a field
        // and as an element.
        [Test]
        public void CallbacksOfAValueTypeChangeTheValue()
        {
            NAssert.AreEqual("{\"a\":7}", JsonUtility.ToJson(new CallbackValue()));
            NAssert.AreEqual(2, JsonUtility.FromJson<CallbackValue>("{\"a\":1}").a);
            object boxed = new CallbackValue();
            JsonUtility.FromJsonOverwrite("{\"a\":4}", boxed);
            NAssert.AreEqual(5, ((CallbackValue)boxed).a);

            NAssert.AreEqual("{\"value\":{\"a\":7},\"values\":[{\"a\":7}]}", JsonUtility.ToJson(new CallbackValueHolder()));
            var holder = JsonUtility.FromJson<CallbackValueHolder>("{\"value\":{\"a\":1},\"values\":[{\"a\":10}]}");
            NAssert.AreEqual(2, holder.value.a);
            NAssert.AreEqual(11, holder.values[0].a);
        }

        [Test]
        public void NullNestedObjectsAreFilledWhenWritten()
        {
            var every = new EveryKind();
            StringAssert.Contains("\"inner\":{\"value\":3,\"label\":\"inner\"}", JsonUtility.ToJson(every));
            NAssert.IsNotNull(every.inner);
            NAssert.AreEqual("{\"value\":3,\"label\":\"inner\"}", JsonUtility.ToJson(new Inner()));

            var point = new EveryKind();
            JsonUtility.FromJsonOverwrite("{\"point\":{\"y\":2.5}}", point);
            NAssert.AreEqual(2.5f, point.point.y);
            // A member of another kind has no members for the nested fields.
            var inner = new EveryKind { inner = new Inner { value = 9 } };
            JsonUtility.FromJsonOverwrite("{\"inner\":5}", inner);
            NAssert.AreEqual(9, inner.inner.value);
        }

        [Test]
        public void UnsupportedEnumsAreReportedOncePerCall()
        {
            foreach (Action call in new Action[] { () => JsonUtility.ToJson(new WithUnsupportedEnum()),
                                                   () => JsonUtility.FromJson<WithUnsupportedEnum>("{\"after\":1}") })
            {
                var lines = Logged(call);
                NAssert.AreEqual(1, Count(lines, "Unsupported enum type"), string.Join("\n", lines));
                NAssert.AreEqual(1, Count(lines, "Unsupported enum type 'DerudTests.Json.LongKind' used for field 'kind' in class 'WithUnsupportedEnum'"),
                                 string.Join("\n", lines));
            }
            NAssert.AreEqual("{\"after\":4}", JsonUtility.ToJson(new WithUnsupportedEnum()));
        }

        [Test]
        public void UnsupportedEnumsThatAreSerializableAreNestedObjects()
        {
            const string json = "{\"kind\":{\"value__\":5000000000},\"kinds\":[{\"value__\":0},{\"value__\":5000000000}],\"after\":4}";
            string written = null;
            var lines = Logged(() => written = JsonUtility.ToJson(new WithSerializableLongEnum()));
            NAssert.AreEqual(json, written);
            NAssert.AreEqual(2, Count(lines, "Unsupported enum type"), string.Join("\n", lines));

            var read = JsonUtility.FromJson<WithSerializableLongEnum>(
                "{\"kind\":{\"value__\":0},\"kinds\":[{\"value__\":5000000000}],\"after\":1}");
            NAssert.AreEqual(SerializableLongKind.Small, read.kind);
            NAssert.AreEqual(new List<SerializableLongKind> { SerializableLongKind.Big }, read.kinds);
            NAssert.AreEqual(1, read.after);
        }

        [Test]
        public void NestingStopsAtTheDepthLimit()
        {
            var root = new Chain0
            {
                next = new Chain1 { next = new Chain2 { next = new Chain3 { next = new Chain4 { next = new Chain5 { next = new Chain6 {
                    next = new Chain7 { next = new Chain8 { depth = 8, curve = new AnimationCurve(new Keyframe(0, 1)), next = new Chain9 { depth = 9 } } }
                } } } } } }
            };
            string text = null;
            var lines = Logged(() => text = JsonUtility.ToJson(root));
            NAssert.AreEqual(1, Count(lines, "Serialization depth limit exceeded"), string.Join("\n", lines));
            // The eighth object down keeps its plain values and struct, not its class-typed fields.
            StringAssert.Contains("{\"depth\":8,\"text\":\"t\",\"position\":{\"x\":1.0,\"y\":2.0,\"z\":3.0}}", text);
            StringAssert.DoesNotContain("\"depth\":9", text);

            Chain0 read = null;
            lines = Logged(() => read = JsonUtility.FromJson<Chain0>(text.Replace("\"depth\":8", "\"depth\":80")));
            NAssert.AreEqual(1, Count(lines, "Serialization depth limit exceeded"), string.Join("\n", lines));
            Chain8 eighth = read.next.next.next.next.next.next.next.next;
            NAssert.AreEqual(80, eighth.depth);
            NAssert.IsNull(eighth.next);
        }

        [Test]
        public void CollectionsOfValues()
        {
            var empty = new Collections();
            NAssert.AreEqual("{\"ints\":[],\"intList\":[],\"inners\":[],\"innerList\":[],\"texts\":[],\"bools\":[]}", JsonUtility.ToJson(empty));
            NAssert.IsNull(empty.ints, "writing leaves a null array null");

            var absent = JsonUtility.FromJson<Collections>("{}");
            NAssert.IsNull(absent.ints);
            NAssert.IsNotNull(absent.intList);
            NAssert.AreEqual(0, absent.intList.Count);
            NAssert.AreEqual(0, JsonUtility.FromJson<Collections>("{\"ints\":[]}").ints.Length);
            NAssert.AreEqual(0, JsonUtility.FromJson<Collections>("{\"ints\":null}").ints.Length);

            var inPlace = new Collections { ints = new[] { 0, 0, 0 } };
            int[] same = inPlace.ints;
            JsonUtility.FromJsonOverwrite("{\"ints\":[1,2,3]}", inPlace);
            NAssert.AreSame(same, inPlace.ints);
            CollectionAssert.AreEqual(new[] { 1, 2, 3 }, inPlace.ints);
            var replaced = new Collections { ints = new[] { 0, 0 } };
            int[] old = replaced.ints;
            JsonUtility.FromJsonOverwrite("{\"ints\":[1,2,3]}", replaced);
            NAssert.AreNotSame(old, replaced.ints);
            NAssert.AreEqual(3, replaced.ints.Length);

            var list = new Collections { intList = new List<int>(4) { 7, 8, 9, 10 } };
            list.intList.RemoveAt(3);
            JsonUtility.FromJsonOverwrite("{\"intList\":[1,2,3]}", list);
            CollectionAssert.AreEqual(new[] { 1, 2, 3 }, list.intList);
            NAssert.AreEqual(4, list.intList.Capacity, "the backing array is kept");
            var items = (int[])typeof(List<int>).GetField("_items", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).GetValue(list.intList);
            NAssert.AreEqual(10, items[3], "entries past the count are not cleared");

            var texts = new Collections { texts = new[] { "a", null, "c" } };
            StringAssert.Contains("\"texts\":[\"a\",\"\",\"c\"]", JsonUtility.ToJson(texts));
            CollectionAssert.AreEqual(new[] { "a", "", "c" }, JsonUtility.FromJson<Collections>(JsonUtility.ToJson(texts)).texts);

            var bools = new Collections { bools = new[] { true, false, true } };
            StringAssert.Contains("\"bools\":[1,0,1]", JsonUtility.ToJson(bools));
            CollectionAssert.AreEqual(new[] { false, false }, JsonUtility.FromJson<Collections>("{\"bools\":[true,true]}").bools);
            CollectionAssert.AreEqual(new[] { true, false }, JsonUtility.FromJson<Collections>("{\"bools\":[1,0]}").bools);
        }

        [Test]
        public void CollectionMembersOfTheWrongKind()
        {
            var numbers = new Collections { ints = new[] { 1 }, inners = new[] { new Inner() } };
            var lines = Logged(() => JsonUtility.FromJsonOverwrite("{\"ints\":5,\"inners\":7}", numbers));
            NAssert.AreEqual(2, Count(lines, "Unexpected node type."), string.Join("\n", lines));
            NAssert.AreEqual(0, numbers.ints.Length, "a collection of values gets an empty array");
            NAssert.AreEqual(1, numbers.inners.Length, "a collection of objects is kept");

            var nulled = new Collections { inners = new[] { new Inner() } };
            JsonUtility.FromJsonOverwrite("{\"inners\":null}", nulled);
            NAssert.AreEqual(0, nulled.inners.Length);
        }

        [Test]
        public void CollectionsOfObjects()
        {
            var withNull = new Collections { innerList = new List<Inner> { null, new Inner { value = 5 } } };
            StringAssert.Contains("\"innerList\":[{\"value\":3,\"label\":\"inner\"},{\"value\":5,\"label\":\"inner\"}]", JsonUtility.ToJson(withNull));
            NAssert.IsNotNull(withNull.innerList[0], "a null element is replaced by a default instance");

            var kept = new Collections { inners = new[] { new Inner { value = 1, label = "one" }, new Inner { value = 2 } } };
            Inner first = kept.inners[0];
            JsonUtility.FromJsonOverwrite("{\"inners\":[{\"value\":10},{\"label\":\"two\"}]}", kept);
            NAssert.AreSame(first, kept.inners[0], "the same length keeps the elements");
            NAssert.AreEqual(10, kept.inners[0].value);
            NAssert.AreEqual("one", kept.inners[0].label);
            NAssert.AreEqual("two", kept.inners[1].label);

            var grown = JsonUtility.FromJson<Collections>("{\"inners\":[{},{\"value\":4}]}");
            NAssert.AreEqual(3, grown.inners[0].value);
            NAssert.AreEqual(4, grown.inners[1].value);

            var points = JsonUtility.FromJson<EveryKind>("{\"points\":[{\"x\":1},{\"y\":2}]}").points;
            NAssert.AreEqual(1, points[0].x);
            NAssert.AreEqual(2f, points[1].y);
        }

        [Test]
        public void NativeClassesAreCopied()
        {
            var native = new NativeClasses();
            string text = JsonUtility.ToJson(native);
            NAssert.IsNull(native.curve, "writing a null curve writes the default and leaves the field null");
            StringAssert.Contains("\"curve\":{\"serializedVersion\":\"2\",\"m_Curve\":[],", text);
            StringAssert.Contains("\"offset\":{\"m_Left\":0,\"m_Right\":0,\"m_Top\":0,\"m_Bottom\":0}", text);
            var read = JsonUtility.FromJson<NativeClasses>(text);
            NAssert.IsNotNull(read.curve);
            NAssert.AreEqual(0, read.curve.length);
            NAssert.IsNotNull(read.offset);
            var absent = JsonUtility.FromJson<NativeClasses>("{}");
            NAssert.IsNull(absent.curve);
            NAssert.AreEqual(2, JsonUtility.FromJson<NativeClasses>("{\"curve\":{\"m_Curve\":[{\"time\":1},{\"time\":2}]}}").curve.length);
            NAssert.AreEqual(0, JsonUtility.FromJson<NativeClasses>("{\"curve\":{\"m_Curve\":null}}").curve.length);
        }

        [Test]
        public void GUIStylesKeepTheirStoredFieldsAndFontsByInstanceID()
        {
            Engine.EnsureGUI();   // the GUI module lends the serializer its style copies, as in the player
            var style = new GUIStyle();
            style.name = "title";
            style.fontSize = 14;
            style.wordWrap = true;
            style.fixedWidth = 120;
            style.padding = new RectOffset(1, 2, 3, 4);
            style.normal.textColor = new Color(0.25f, 0.5f, 0.75f, 1);
            var styled = new Styled { style = style, styles = new[] { new GUIStyle { name = "row" } } };
            string text = JsonUtility.ToJson(styled);
            StringAssert.Contains("\"m_Name\":\"title\"", text);
            StringAssert.Contains("\"m_Font\":{\"instanceID\":0}", text);
            StringAssert.Contains("\"m_Padding\":{\"m_Left\":1,\"m_Right\":2,\"m_Top\":3,\"m_Bottom\":4}", text);

            var read = JsonUtility.FromJson<Styled>(text);
            NAssert.AreEqual("title", read.style.name);
            NAssert.AreEqual(14, read.style.fontSize);
            NAssert.IsTrue(read.style.wordWrap);
            NAssert.AreEqual(120f, read.style.fixedWidth);
            NAssert.AreEqual(style.padding.ToString(), read.style.padding.ToString());
            NAssert.AreEqual(style.normal.textColor, read.style.normal.textColor);
            NAssert.AreEqual(1, read.styles.Length);
            NAssert.AreEqual("row", read.styles[0].name);
            NAssert.AreEqual(text, JsonUtility.ToJson(read), "what was read writes the same text");
        }
    }
}
