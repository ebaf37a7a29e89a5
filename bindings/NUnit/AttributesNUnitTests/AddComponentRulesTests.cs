using System;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTesting.Attributes
{
    // The attributes as the engine honours them while adding components.
    [TestFixture]
    public class AddComponentRulesTests
    {
        GameObject m_GameObject;

        [TestFixtureSetUp]
        public void MakeScriptAssets()
        {
            // The player's data holds a script asset for each of its script classes.
            foreach (Type type in new Type[] { typeof(Needed), typeof(AlsoNeeded), typeof(Single), typeof(SingleAgain), typeof(ChildOfSingle) })
                Engine.EnsureScriptAsset(type);
        }

        [SetUp]
        public void MakeGameObject()
        {
            m_GameObject = Engine.CreateGameObject("Holder");
        }

        [TearDown]
        public void DestroyGameObject()
        {
            Engine.DestroyImmediate(m_GameObject.GetInstanceID());
        }

        Component Add(Type type)
        {
            return Engine.AddComponentByTypeLogged(m_GameObject, type);
        }

        int Count(Type type)
        {
            return Engine.CountComponentsOfScriptType(m_GameObject, type);
        }

        [TestCase(typeof(DirectRequirer))]
        [TestCase(typeof(DeepRequirer))]
        [TestCase(typeof(PlainChildOfRequirer))]
        public void RequiredScriptComponentIsAddedFirstAndOnce(Type requirer)
        {
            Assert.IsTrue(Add(requirer) != null, Engine.LastAddComponentLog());
            Assert.AreEqual(1, Count(typeof(Needed)));
            Assert.AreEqual(3, Engine.GetComponentCountOf(m_GameObject));

            // A second requirer finds the requirement met.
            Assert.IsTrue(Add(requirer) != null, Engine.LastAddComponentLog());
            Assert.AreEqual(1, Count(typeof(Needed)));
            Assert.AreEqual(2, Count(requirer));
        }

        [Test]
        public void RequirementsOfTheClassAndItsBasesAreAllAdded()
        {
            Assert.IsTrue(Add(typeof(InheritingRequirer)) != null, Engine.LastAddComponentLog());
            Assert.AreEqual(1, Count(typeof(Needed)));
            Assert.AreEqual(1, Count(typeof(AlsoNeeded)));
        }

        [Test]
        public void RequiredEngineComponentIsAdded()
        {
            Assert.AreEqual(0, Count(typeof(RectTransform)));
            Assert.IsTrue(Add(typeof(NeedsRectTransform)) != null, Engine.LastAddComponentLog());
            Assert.AreEqual(1, Count(typeof(RectTransform)));
        }

        [Test]
        public void RequiredScriptWithoutAScriptAssetIsSkipped()
        {
            Assert.IsFalse(Engine.HasScriptAsset(typeof(NeverAnAsset)));
            Assert.IsTrue(Add(typeof(NeedsUnlisted)) != null, Engine.LastAddComponentLog());
            Assert.AreEqual(0, Count(typeof(NeverAnAsset)));
            Assert.AreEqual(2, Engine.GetComponentCountOf(m_GameObject));
        }

        [Test]
        public void SecondInstanceOfADisallowingClassIsRefused()
        {
            Assert.IsTrue(Add(typeof(Single)) != null, Engine.LastAddComponentLog());
            Assert.IsTrue(Add(typeof(Single)) == null);
            AssertRefusal("Can't add 'Single' to Holder because a 'Single' is already added to the game object!", null);
            Assert.AreEqual(1, Count(typeof(Single)));
        }

        [TestCase(typeof(ChildOfSingle), typeof(Single), "ChildOfSingle")]
        [TestCase(typeof(ChildOfSingle), typeof(ChildOfSingle), "ChildOfSingle")]
        [TestCase(typeof(Single), typeof(SingleAgain), "Single")]
        public void SubclassOfADisallowingClassCountsAsItsInstance(Type first, Type second, string existing)
        {
            Assert.IsTrue(Add(first) != null, Engine.LastAddComponentLog());
            Assert.IsTrue(Add(second) == null);
            AssertRefusal(string.Format("Can't add '{0}' to Holder because a '{1}' is already added to the game object!", second.Name, existing),
                          existing == "Single" ? null : "A GameObject can only contain one 'Single' component.");
            Assert.AreEqual(1, Count(typeof(Single)));
        }

        // The logged refusal (the script stack trace follows it on later lines), with its second
        // line when the existing component is a subclass of the forbidding class.
        static void AssertRefusal(string first, string second)
        {
            string log = Engine.LastAddComponentLog();
            string[] lines = log.Split('\n');
            Assert.AreEqual(first, lines[0], log);
            if (second != null)
                Assert.AreEqual(second, lines[1], log);
            else
                StringAssert.DoesNotContain("A GameObject can only contain one", log);
        }

        [Test]
        public void ClassesWithoutTheAttributeMayBeAddedTwice()
        {
            Assert.IsTrue(Add(typeof(Needed)) != null);
            Assert.IsTrue(Add(typeof(Needed)) != null, Engine.LastAddComponentLog());
            Assert.AreEqual(2, Count(typeof(Needed)));
        }
    }
}
