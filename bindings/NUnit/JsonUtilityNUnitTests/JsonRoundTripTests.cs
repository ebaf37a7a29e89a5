using System;
using System.Collections.Generic;
using System.Text;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.Json
{
    // What is written reads back as it was; references by instance id; damaged text.
    [TestFixture]
    public class JsonRoundTripTests
    {
        GameObject m_GameObject;

        [SetUp]
        public void MakeGameObject()
        {
            m_GameObject = Engine.CreateGameObject("json reference");
        }

        [TearDown]
        public void DestroyGameObject()
        {
            if (m_GameObject != null)
                Engine.DestroyImmediate(m_GameObject.GetInstanceID());
        }

        static void AssertCurvesEqual(AnimationCurve expected, AnimationCurve actual)
        {
            NAssert.AreEqual(expected.length, actual.length);
            for (int i = 0; i < expected.length; ++i)
            {
                NAssert.AreEqual(expected.keys[i].time, actual.keys[i].time);
                NAssert.AreEqual(expected.keys[i].value, actual.keys[i].value);
                NAssert.AreEqual(expected.keys[i].inTangent, actual.keys[i].inTangent);
                NAssert.AreEqual(expected.keys[i].outTangent, actual.keys[i].outTangent);
            }
        }

        static void AssertSame(EveryKind a, EveryKind b)
        {
            foreach (var field in typeof(EveryKind).GetFields(System.Reflection.BindingFlags.Public | System.Reflection.BindingFlags.NonPublic |
                                                              System.Reflection.BindingFlags.Instance))
            {
                if (field.IsNotSerialized || (!field.IsPublic && field.GetCustomAttributes(typeof(SerializeField), false).Length == 0))
                    continue;
                object x = field.GetValue(a), y = field.GetValue(b);
                if (x is AnimationCurve)
                    AssertCurvesEqual((AnimationCurve)x, (AnimationCurve)y);
                else if (x is Gradient)
                {
                    CollectionAssert.AreEqual(((Gradient)x).colorKeys, ((Gradient)y).colorKeys, field.Name);
                    CollectionAssert.AreEqual(((Gradient)x).alphaKeys, ((Gradient)y).alphaKeys, field.Name);
                }
                else if (x is RectOffset)
                    NAssert.AreEqual(x.ToString(), y.ToString(), field.Name);
                else if (x is Inner)
                {
                    NAssert.AreEqual(((Inner)x).value, ((Inner)y).value, field.Name);
                    NAssert.AreEqual(((Inner)x).label, ((Inner)y).label, field.Name);
                }
                else if (x is System.Collections.IEnumerable && !(x is string))
                {
                    var xs = new List<object>();
                    var ys = new List<object>();
                    foreach (object e in (System.Collections.IEnumerable)x)
                        xs.Add(e);
                    foreach (object e in (System.Collections.IEnumerable)y)
                        ys.Add(e);
                    NAssert.AreEqual(xs.Count, ys.Count, field.Name);
                    for (int i = 0; i < xs.Count; ++i)
                    {
                        if (xs[i] is Inner)
                            NAssert.AreEqual(((Inner)xs[i]).value + ((Inner)xs[i]).label, ((Inner)ys[i]).value + ((Inner)ys[i]).label, field.Name);
                        else if (xs[i] is AnimationCurve)
                            AssertCurvesEqual((AnimationCurve)xs[i], (AnimationCurve)ys[i]);
                        else if (xs[i] is RectOffset)
                            NAssert.AreEqual(xs[i].ToString(), ys[i].ToString(), field.Name);
                        else
                            NAssert.AreEqual(xs[i], ys[i], field.Name + "[" + i + "]");
                    }
                }
                else
                    NAssert.AreEqual(x, y, field.Name);
            }
        }

        [Test]
        public void EveryFieldKindReadsBackAsWritten()
        {
            EveryKind written = EveryKind.Filled(m_GameObject);
            foreach (bool pretty in new[] { false, true })
            {
                string text = JsonUtility.ToJson(written, pretty);
                EveryKind read = JsonUtility.FromJson<EveryKind>(text);
                AssertSame(written, read);
                NAssert.AreSame(m_GameObject, read.reference);
                NAssert.AreEqual(6, read.notSerialized, "the constructor's value");
                NAssert.AreEqual(7, read.Hidden);
                NAssert.AreEqual(text, JsonUtility.ToJson(read, pretty));

                var overwritten = new EveryKind();
                JsonUtility.FromJsonOverwrite(text, overwritten);
                AssertSame(written, overwritten);
            }
        }

        [Test]
        public void ReferencesAreInstanceIds()
        {
            var references = new References { gameObject = m_GameObject, gameObjects = new[] { m_GameObject, null } };
            int id = m_GameObject.GetInstanceID();
            string text = JsonUtility.ToJson(references);
            NAssert.AreEqual("{\"gameObject\":{\"m_FileID\":" + id + ",\"m_PathID\":0},\"transform\":{\"m_FileID\":0,\"m_PathID\":0}," +
                             "\"gameObjects\":[{\"m_FileID\":" + id + ",\"m_PathID\":0},{\"m_FileID\":0,\"m_PathID\":0}]}", text);
            var read = JsonUtility.FromJson<References>(text);
            NAssert.AreSame(m_GameObject, read.gameObject);
            NAssert.AreSame(m_GameObject, read.gameObjects[0]);
            NAssert.IsNull(read.gameObjects[1]);

            // An object that is not of the field's class never reaches the field.
            var wrongClass = JsonUtility.FromJson<References>("{\"transform\":{\"m_FileID\":" + id + "}}");
            NAssert.IsNull(wrongClass.transform);
            int transformID = m_GameObject.transform.GetInstanceID();
            NAssert.IsNull(JsonUtility.FromJson<References>("{\"gameObject\":{\"m_FileID\":" + transformID + "}}").gameObject);
            NAssert.AreSame(m_GameObject.transform, JsonUtility.FromJson<References>("{\"transform\":{\"m_FileID\":" + transformID + "}}").transform);
            var elements = JsonUtility.FromJson<References>("{\"gameObjects\":[{\"m_FileID\":" + transformID + "},{\"m_FileID\":" + id + "}]}").gameObjects;
            NAssert.IsNull(elements[0], "an element is checked against the element class");
            NAssert.AreSame(m_GameObject, elements[1]);

            Engine.DestroyImmediate(id);
            m_GameObject = null;
            NAssert.IsTrue(JsonUtility.FromJson<References>(text).gameObject == null, "a destroyed object reads as null");
        }

        // Random text, the text of a full record cut at every length, and that text with bytes
        // changed: each call either fills the object or raises the parse or root error.
        [Test]
        public void DamagedTextGivesAnErrorOrAnObject()
        {
            string good = JsonUtility.ToJson(EveryKind.Filled(m_GameObject));
            var inputs = new List<string>();
            for (int cut = 0; cut < good.Length; cut += 3)
                inputs.Add(good.Substring(0, cut));
            var random = new System.Random(63);
            const string alphabet = "{}[]\":,0123456789.eE+-tfnulNaI\\ \u0001\u00ff";
            for (int i = 0; i < 600; ++i)
            {
                char[] changed = good.ToCharArray();
                int edits = 1 + random.Next(4);
                for (int e = 0; e < edits; ++e)
                    changed[random.Next(changed.Length)] = alphabet[random.Next(alphabet.Length)];
                inputs.Add(new string(changed));
            }
            for (int i = 0; i < 200; ++i)
            {
                var noise = new StringBuilder();
                int length = random.Next(48);
                for (int c = 0; c < length; ++c)
                    noise.Append(alphabet[random.Next(alphabet.Length)]);
                inputs.Add(noise.ToString());
            }
            int filled = 0;
            Engine.BeginLogCapture();
            try
            {
                foreach (string input in inputs)
                {
                    try
                    {
                        var target = new EveryKind();
                        JsonUtility.FromJsonOverwrite(input, target);
                        NAssert.IsNotNull(JsonUtility.ToJson(target));
                        ++filled;
                    }
                    catch (ArgumentException e)
                    {
                        NAssert.IsTrue(e.Message.StartsWith("JSON parse error: ") || e.Message == "JSON must represent an object type.", e.Message);
                    }
                }
            }
            finally
            {
                Engine.EndLogCapture();
            }
            NAssert.Greater(filled, 0);
        }
    }
}
