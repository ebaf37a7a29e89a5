using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    // Setters store and report only a real change.
    [TestFixture]
    public class SetPropertyTests
    {
        // Equal when both round to the same whole number.
        struct Rounded : System.IEquatable<Rounded>
        {
            readonly float m_Value;

            public Rounded(float value)
            {
                m_Value = value;
            }

            public bool Equals(Rounded other)
            {
                return Mathf.RoundToInt(m_Value) == Mathf.RoundToInt(other.m_Value);
            }
        }

        [Test]
        public void ReferencesStructsAndColours()
        {
            string text = null;
            NAssert.IsFalse(SetPropertyUtility.SetClass(ref text, null), "null on null");
            NAssert.IsTrue(SetPropertyUtility.SetClass(ref text, "ab"));
            NAssert.IsFalse(SetPropertyUtility.SetClass(ref text, new string(new[] { 'a', 'b' })), "equal contents, another object");
            NAssert.IsTrue(SetPropertyUtility.SetClass(ref text, null));
            NAssert.IsNull(text);

            int number = 3;
            NAssert.IsFalse(SetPropertyUtility.SetStruct(ref number, 3));
            NAssert.IsTrue(SetPropertyUtility.SetStruct(ref number, 4));
            NAssert.AreEqual(4, number);

            Rounded rounded = new Rounded(1.0f);
            NAssert.IsFalse(SetPropertyUtility.SetEquatableStruct(ref rounded, new Rounded(1.2f)), "its own equality holds");
            NAssert.IsTrue(SetPropertyUtility.SetEquatableStruct(ref rounded, new Rounded(2.0f)));

            Color color = new Color(1, 0, 0, 1);
            NAssert.IsFalse(SetPropertyUtility.SetColor(ref color, new Color(1, 0, 0, 1)));
            NAssert.IsTrue(SetPropertyUtility.SetColor(ref color, new Color(1, 0, 0, 0.5f)), "alpha only");
            NAssert.AreEqual(0.5f, color.a);
        }
    }
}
