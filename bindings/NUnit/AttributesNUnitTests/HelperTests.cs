using System;
using System.Collections;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Internal;

namespace DerudTesting.Attributes
{
    // The helper classes and the attributes whose values matter to their readers.
    [TestFixture]
    public class HelperTests
    {
        [TestCase("VuzerAroved.GameObject", "VuzerAroved", typeof(GameObject))]
        [TestCase("VuzerAroved.NoSuchType", "VuzerAroved", null)]
        [TestCase("VuzerAroved.GameObject", "NoSuchAssembly", null)]
        [TestCase("VuzerAroved.GameObject", "", null)]
        [TestCase("VuzerAroved.GameObject", null, null)]
        public void TypesGetTypeAnswersNullForAnythingMissing(string typeName, string assemblyName, Type expected)
        {
            Assert.AreEqual(expected, Types.GetType(typeName, assemblyName));
        }

        [Test]
        public void UpdaterAddComponentAlwaysRaisesAPlainException()
        {
            Exception e = Assert.Throws<Exception>(() => APIUpdaterRuntimeServices.AddComponent(null, null, null));
            Assert.AreEqual(typeof(Exception), e.GetType());
            Assert.Throws<Exception>(() => APIUpdaterRuntimeServices.AddComponent(Engine.CreateGameObject("updater"), "file.cs:1", "Needed"));
        }

        [Test]
        public void DelegateHelpers()
        {
            string seen = null;
            Action<string> action = s => seen = s;
            Assert.AreSame(action.Method, NetFxCoreExtensions.GetMethodInfo(action));
            Assert.Throws<NullReferenceException>(() => NetFxCoreExtensions.GetMethodInfo(null));

            Action<string> made = (Action<string>)NetFxCoreExtensions.CreateDelegate(action.Method, typeof(Action<string>), action.Target);
            made("x");
            Assert.AreEqual("x", seen);
        }

        [TestCase("a", "a", true)]
        [TestCase("a", "b", false)]
        [TestCase(null, null, true)]
        [TestCase(null, "a", false)]
        [TestCase("a", null, false)]
        public void DefaultValueEqualityFollowsTheValue(string left, string right, bool equal)
        {
            DefaultValueAttribute a = new DefaultValueAttribute(left);
            DefaultValueAttribute b = new DefaultValueAttribute(right);
            Assert.AreEqual(equal, a.Equals(b));
            if (equal)
                Assert.AreEqual(a.GetHashCode(), b.GetHashCode());
            Assert.IsFalse(a.Equals(null));
            Assert.IsFalse(a.Equals(left));
        }

        [Test]
        public void TypeInferenceRuleKeepsTheRulesName()
        {
            Assert.AreEqual("TypeOfFirstArgument", new TypeInferenceRuleAttribute(TypeInferenceRules.TypeOfFirstArgument).ToString());
            Assert.AreEqual("custom", new TypeInferenceRuleAttribute("custom").ToString());
        }

        [Test]
        public void AttributeDefaults()
        {
            ColorUsageAttribute colour = new ColorUsageAttribute(false);
            Assert.AreEqual(new object[] { false, false, 0f, 8f, 0.125f, 3f },
                            new object[] { colour.showAlpha, colour.hdr, colour.minBrightness, colour.maxBrightness, colour.minExposureValue, colour.maxExposureValue });
            ColorUsageAttribute full = new ColorUsageAttribute(true, true, 1f, 2f, 3f, 4f);
            Assert.AreEqual(new object[] { true, true, 1f, 2f, 3f, 4f },
                            new object[] { full.showAlpha, full.hdr, full.minBrightness, full.maxBrightness, full.minExposureValue, full.maxExposureValue });
            Assert.AreEqual(3, new MultilineAttribute().lines);
            Assert.AreEqual(8f, new SpaceAttribute().height);
            Assert.AreEqual(3, new TextAreaAttribute().minLines);
            Assert.AreEqual(3, new TextAreaAttribute().maxLines);
            Assert.AreEqual(0, new AddComponentMenu("Menu/Item").componentOrder);
            Assert.AreEqual(0, new VuzerAroved.RangeAttribute(1f, 2f).order);

            RequireComponent require = new RequireComponent(typeof(Needed), typeof(AlsoNeeded));
            Assert.AreEqual(new Type[] { typeof(Needed), typeof(AlsoNeeded), null }, new Type[] { require.m_Type0, require.m_Type1, require.m_Type2 });
        }

        [Test]
        public void GenericStackIsAPlainStack()
        {
            GenericStack stack = new GenericStack();
            Assert.IsInstanceOf<Stack>(stack);
            stack.Push(1);
            stack.Push("two");
            Assert.AreEqual("two", stack.Peek());
            Assert.AreEqual("two", stack.Pop());
            Assert.AreEqual(1, stack.Count);
        }
    }
}
