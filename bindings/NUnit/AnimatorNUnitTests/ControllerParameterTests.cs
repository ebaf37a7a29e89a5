using System;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace AnimatorNUnitTests
{
    public class DerivedParameter : AnimatorControllerParameter {}

    // Parameter descriptions compare by value, and only within their own class.
    [TestFixture]
    public class ControllerParameterTests
    {
        static AnimatorControllerParameter Make(AnimatorControllerParameter p, float defaultFloat)
        {
            p.type = AnimatorControllerParameterType.Float;
            p.defaultFloat = defaultFloat;
            p.defaultInt = 3;
            return p;
        }

        [Test]
        public void EqualFieldsCompareEqualOnlyInTheSameClass()
        {
            AnimatorControllerParameter a = Make(new AnimatorControllerParameter(), 0.5f);
            AnimatorControllerParameter b = Make(new AnimatorControllerParameter(), 0.5f);
            NAssert.IsTrue(a.Equals(b));
            NAssert.AreEqual(a.GetHashCode(), b.GetHashCode());
            NAssert.IsFalse(a.Equals(Make(new DerivedParameter(), 0.5f)));
            NAssert.IsFalse(a.Equals(Make(new AnimatorControllerParameter(), 0.25f)));
            NAssert.IsFalse(a.Equals(null));
            NAssert.IsFalse(Make(new AnimatorControllerParameter(), float.NaN).Equals(Make(new AnimatorControllerParameter(), float.NaN)));
        }

        [Test]
        public void NewParametersStartEmpty()
        {
            AnimatorControllerParameter p = new AnimatorControllerParameter();
            NAssert.AreEqual("", p.name);
            NAssert.AreEqual((AnimatorControllerParameterType)0, p.type);
            NAssert.IsFalse(p.defaultBool);
        }
    }
}
