using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace ObjectNUnitTests
{
    // Names, text, layers, activity, tags and finding game objects.
    [TestFixture]
    public class GameObjectStateTests : ObjectTestBase
    {
        [Test]
        public void NamesOfNewGameObjects()
        {
            Assert.AreEqual("New Game Object", Keep(new GameObject()).name);
            Assert.AreEqual("New Game Object", Keep(new GameObject(null)).name);
            GameObject named = Make("Named");
            Assert.AreEqual("Named", named.name);
            named.name = "Renamed";
            Assert.AreEqual("Renamed", named.name);
            Assert.AreEqual("Renamed", named.transform.name, "a component's name is its game object's");
            named.name = null;
            Assert.AreEqual("", named.name);
            named.name = "Ünïcödé";
            Assert.AreEqual("Ünïcödé", named.name);
        }

        [Test]
        public void ToStringNamesTheObjectAndItsType()
        {
            GameObject gameObject = Make("Thing");
            ProbeBehaviour probe = gameObject.AddComponent<ProbeBehaviour>();
            Assert.AreEqual("Thing (VuzerAroved.GameObject)", gameObject.ToString());
            Assert.AreEqual("Thing (VuzerAroved.Transform)", gameObject.transform.ToString());
            Assert.AreEqual("Thing (ObjectNUnitTests.ProbeBehaviour)", probe.ToString());
            Assert.AreEqual("null", MakeDestroyed("gone").ToString());
        }

        [Test]
        public void Layers()
        {
            GameObject gameObject = Make("layered");
            Assert.AreEqual(0, gameObject.layer);
            gameObject.layer = 31;
            Assert.AreEqual(31, gameObject.layer);
            gameObject.layer = 32;
            Assert.AreEqual(31, gameObject.layer, "an out-of-range layer is refused");
            Assert.AreEqual(1, Engine.ObjectLogCount("The layer needs to be in the range [0...31]"));
        }

        [Test]
        public void ActivityOfParentsAndChildren()
        {
            GameObject parent = Make("parent");
            GameObject child = MakeChild("child", parent);
            Assert.IsTrue(child.activeSelf && child.activeInHierarchy);
            parent.SetActive(false);
            Assert.IsFalse(parent.activeSelf);
            Assert.IsFalse(parent.activeInHierarchy);
            Assert.IsTrue(child.activeSelf);
            Assert.IsFalse(child.activeInHierarchy);
#pragma warning disable 618
            Assert.IsFalse(child.active, "the obsolete flag is the hierarchy's");
            parent.active = true;
            Assert.IsTrue(child.activeInHierarchy);
            parent.SetActiveRecursively(false);
            Assert.IsFalse(child.activeSelf, "the obsolete recursive form sets every own flag");
#pragma warning restore 618
        }

        [Test]
        public void StaticFlagsAreAlwaysOff()
        {
            GameObject gameObject = Make("static");
            gameObject.isStatic = true;
            Assert.IsFalse(gameObject.isStatic);
        }

        [Test]
        public void FindByNameAndPath()
        {
            GameObject root = Make("FindRoot");
            GameObject child = MakeChild("FindChild", root);
            Assert.AreSame(root, GameObject.Find("FindRoot"));
            Assert.AreSame(child, GameObject.Find("FindRoot/FindChild"));
            Assert.IsNull(GameObject.Find("/FindChild"), "a leading slash accepts roots only");
            Assert.IsNull(GameObject.Find("NoSuchObject"));
            Assert.IsNull(GameObject.Find(null));
            root.SetActive(false);
            Assert.IsNull(GameObject.Find("FindRoot"), "inactive objects are not found");
        }

        [Test]
        public void CreatePrimitiveOfAnUnknownKindIsNull()
        {
            Assert.IsNull(GameObject.CreatePrimitive((PrimitiveType)99));
        }

        [Test]
        public void TagsRoundTripAndCompare()
        {
            Engine.DefineTag(20001, "TagRoundTrip");
            GameObject gameObject = Make("tagged");
            Assert.AreEqual("Untagged", gameObject.tag);
            gameObject.tag = "TagRoundTrip";
            Assert.AreEqual("TagRoundTrip", gameObject.tag);
            Assert.AreEqual("TagRoundTrip", gameObject.transform.tag);
            Assert.IsTrue(gameObject.CompareTag("TagRoundTrip"));
            Assert.IsTrue(gameObject.transform.CompareTag("TagRoundTrip"));
            Assert.IsFalse(gameObject.CompareTag("Untagged"));
            gameObject.transform.tag = "Untagged";
            Assert.IsTrue(gameObject.CompareTag("Untagged"));
        }

        [TestCase("set")]
        [TestCase("CompareTag")]
        [TestCase("component.CompareTag")]
        [TestCase("FindGameObjectWithTag")]
        [TestCase("FindGameObjectsWithTag")]
        public void AnUndefinedTagRaises(string member)
        {
            Engine.DefineTag(20002, "TagDefined");
            GameObject gameObject = Make("tagged");
            TestDelegate call = null;
            switch (member)
            {
                case "set": call = () => gameObject.tag = "NoSuchTag"; break;
                case "CompareTag": call = () => gameObject.CompareTag("NoSuchTag"); break;
                case "component.CompareTag": call = () => gameObject.transform.CompareTag("NoSuchTag"); break;
                case "FindGameObjectWithTag": call = () => GameObject.FindGameObjectWithTag("NoSuchTag"); break;
                case "FindGameObjectsWithTag": call = () => GameObject.FindGameObjectsWithTag("NoSuchTag"); break;
            }
            DerudException e = Assert.Throws<DerudException>(call);
            Assert.AreEqual("Tag: NoSuchTag is not defined.", e.Message);
            NullReferenceException n = Assert.Throws<NullReferenceException>(() => gameObject.CompareTag(null));
            Assert.AreEqual("Tag: tag name is null.", n.Message);
        }

        [Test]
        public void TheTagIsConvertedBeforeTheObjectIsLookedAt()
        {
            GameObject gone = MakeDestroyed("gone");
            Assert.Throws<DerudException>(() => gone.CompareTag("NoSuchTag"));
            AssertEmptyNullReference(() => gone.CompareTag("Untagged"));
        }

        [Test]
        public void ATagNumberWithoutANameRaisesOnRead()
        {
            Engine.DefineTag(20003, "TagPresent");
            GameObject gameObject = Make("odd");
            Engine.SetTagNumber(gameObject, 29999);
            DerudException e = Assert.Throws<DerudException>(() => { string t = gameObject.tag; });
            Assert.AreEqual("GameObject has undefined tag!", e.Message);
        }

        [Test]
        public void FindGameObjectsWithTagInListOrder()
        {
            Engine.DefineTag(20004, "TagFind");
            Engine.DefineTag(20005, "TagUnused");
            GameObject first = Make("first");
            GameObject second = Make("second");
            GameObject hidden = Make("hidden");
            Make("other");
            first.tag = second.tag = hidden.tag = "TagFind";
            hidden.SetActive(false);
            GameObject[] found = GameObject.FindGameObjectsWithTag("TagFind");
            Assert.AreEqual(typeof(GameObject[]), found.GetType());
            CollectionAssert.AreEquivalent(new[] { first, second }, found);
            Assert.Contains(GameObject.FindGameObjectWithTag("TagFind"), found);
            Assert.AreSame(GameObject.FindGameObjectWithTag("TagFind"), GameObject.FindWithTag("TagFind"));
            GameObject[] none = GameObject.FindGameObjectsWithTag("TagUnused");
            Assert.IsNotNull(none);
            Assert.AreEqual(0, none.Length);
            Assert.IsNull(GameObject.FindGameObjectWithTag("TagUnused"));
        }
    }
}
