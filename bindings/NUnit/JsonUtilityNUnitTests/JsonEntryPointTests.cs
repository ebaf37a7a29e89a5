using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using static DerudTests.Json.JsonTestSupport;

namespace DerudTests.Json
{
    // The argument checks of JsonUtility and the errors of text that is not a JSON object.
    [TestFixture]
    public class JsonEntryPointTests
    {
        GameObject m_GameObject;

        [SetUp]
        public void MakeGameObject()
        {
            m_GameObject = Engine.CreateGameObject("json probe");
        }

        [TearDown]
        public void DestroyGameObject()
        {
            if (m_GameObject != null)
                Engine.DestroyImmediate(m_GameObject.GetInstanceID());
        }

        [Test]
        public void NothingInNothingOut()
        {
            NAssert.AreEqual("", JsonUtility.ToJson(null));
            NAssert.AreEqual("", JsonUtility.ToJson(null, true));
            NAssert.IsNull(JsonUtility.FromJson("", null));
            NAssert.IsNull(JsonUtility.FromJson(null, typeof(Numbers)));
            JsonUtility.FromJsonOverwrite("", null);
            JsonUtility.FromJsonOverwrite(null, new Numbers());
        }

        [Test]
        public void ArgumentsAreChecked()
        {
            var missingType = NAssert.Throws<ArgumentNullException>(() => JsonUtility.FromJson("{}", null));
            NAssert.AreEqual("type", missingType.ParamName);
            var missingTarget = NAssert.Throws<ArgumentNullException>(() => JsonUtility.FromJsonOverwrite("{}", null));
            NAssert.AreEqual("objectToOverwrite", missingTarget.ParamName);

            NAssert.AreEqual("JsonUtility.ToJson does not support engine types.", ArgumentError(() => JsonUtility.ToJson(m_GameObject)));
            NAssert.AreEqual("JsonUtility.ToJson does not support engine types.",
                             ArgumentError(() => JsonUtility.ToJson(m_GameObject.transform)));
            NAssert.AreEqual("Engine types cannot be overwritten from JSON outside of the Editor.",
                             ArgumentError(() => JsonUtility.FromJsonOverwrite("{}", m_GameObject.transform)));
            string[][] refused = {
                new[] { "GameObject", null }, new[] { "Holder", null }, new[] { "Probe", null }, new[] { "AbstractRecord", null },
            };
            Type[] types = { typeof(GameObject), typeof(Holder), typeof(Probe), typeof(AbstractRecord) };
            for (int i = 0; i < types.Length; ++i)
            {
                NAssert.AreEqual("Cannot deserialize JSON to new instances of type '" + refused[i][0] + ".'",
                                 ArgumentError(() => JsonUtility.FromJson("{}", types[i])), refused[i][0]);
            }
        }

        [Test]
        public void ScriptComponentsAreWrittenAndOverwritten()
        {
            var probe = (Probe)Engine.AddScriptComponent(m_GameObject, typeof(Probe));
            NAssert.AreEqual("{\"score\":1,\"title\":\"probe\"}", JsonUtility.ToJson(probe));
            JsonUtility.FromJsonOverwrite("{\"score\":9}", probe);
            NAssert.AreEqual(9, probe.score);
            NAssert.AreEqual("probe", probe.title);
        }

        // A ScriptableObject's engine object is a script's, like a script component's: its fields
        // are written and overwritten.
        [Test]
        public void ScriptableObjectsAreWrittenAndOverwritten()
        {
            Holder holder = ScriptableObject.CreateInstance<Holder>();
            try
            {
                holder.value = 3;
                NAssert.AreEqual("{\"value\":3}", JsonUtility.ToJson(holder));
                JsonUtility.FromJsonOverwrite("{\"value\":9}", holder);
                NAssert.AreEqual(9, holder.value);
            }
            finally
            {
                Engine.DestroyImmediate(holder.GetInstanceID());
            }
        }

        [Test]
        public void TextThatIsNoJsonObjectIsRefused()
        {
            // 512 nested arrays and objects, the root object counted; then one more.
            string deep = "{\"a\":" + new string('[', 511) + new string(']', 511) + "}";
            string tooDeep = "{\"a\":" + new string('[', 512) + new string(']', 512) + "}";
            string[,] cases = {
                { "{\"i\":1", "JSON parse error: Missing a comma or '}' after an object member." },
                { "   ", "JSON parse error: The document is empty." },
                { "{}{}", "JSON parse error: The document root must not follow by other values." },
                { "{\"i\":tru}", "JSON parse error: Invalid value." },
                { "{\"s\":\"\\x\"}", "JSON parse error: Invalid escape character in string." },
                { "[]", "JSON must represent an object type." },
                { "3", "JSON must represent an object type." },
                { "\"text\"", "JSON must represent an object type." },
                { "null", "JSON must represent an object type." },
                { deep, "JSON must represent an object type." },
                { tooDeep, "JSON parse error: Terminate parsing due to Handler error." },
                { new string('[', 1000000), "JSON parse error: Terminate parsing due to Handler error." },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                string text = cases[i, 0];
                string expected = cases[i, 1];
                if (text == deep)
                {
                    // Deep but within the limit: read, and the member is no field.
                    NAssert.IsNotNull(JsonUtility.FromJson(text, typeof(Numbers)));
                    continue;
                }
                NAssert.AreEqual(expected, ArgumentError(() => JsonUtility.FromJson(text, typeof(Numbers))), text.Length > 40 ? text.Substring(0, 40) : text);
                var target = new Numbers { i = 5 };
                NAssert.AreEqual(expected, ArgumentError(() => JsonUtility.FromJsonOverwrite(text, target)));
                NAssert.AreEqual(5, target.i, "the object is untouched");
            }
        }

        [Test]
        public void EmptyTextsAndEmptyClasses()
        {
            NAssert.AreEqual("{}", JsonUtility.ToJson(new Empty()));
            NAssert.AreEqual("{}", JsonUtility.ToJson(new Empty(), true));
            var fresh = JsonUtility.FromJson<Inner>("{}");
            NAssert.AreEqual(3, fresh.value);
            NAssert.AreEqual("inner", fresh.label);
            // A struct type is read into a new boxed value.
            Point point = JsonUtility.FromJson<Point>("{\"x\":3,\"y\":1.5}");
            NAssert.AreEqual(3, point.x);
            NAssert.AreEqual(1.5f, point.y);
            NAssert.AreEqual("{\"x\":3,\"y\":1.5}", JsonUtility.ToJson(point));
            var kept = new Inner { value = 8, label = null };
            JsonUtility.FromJsonOverwrite("{}", kept);
            NAssert.AreEqual(8, kept.value);
            NAssert.IsNull(kept.label);
        }

        [Test]
        public void PrettyTextIsIndented()
        {
            NAssert.AreEqual("{\n    \"value\": 3,\n    \"label\": \"inner\"\n}", JsonUtility.ToJson(new Inner(), true));
            var collections = new Collections { ints = new[] { 1, 2 } };
            StringAssert.StartsWith("{\n    \"ints\": [\n        1,\n        2\n    ],\n    \"intList\": [],", JsonUtility.ToJson(collections, true));
        }
    }
}
