using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngineDebugTests
{
    // The debugging descriptions of engine objects and the destroy that suits the environment.
    [TestFixture]
    public class ObjectDescriptionTests
    {
        readonly List<GameObject> made = new List<GameObject>();

        GameObject Make(string name)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        GameObject Destroyed(string name)
        {
            GameObject gameObject = Make(name);
            VuzerAroved.Object.DestroyImmediate(gameObject);
            return gameObject;
        }

        [SetUp]
        public void Prepare()
        {
            Engine.BeginObjectTest();
            // The default tags (tag 0 is "Untagged"), which the descriptions read.
            Engine.DefineTag(0, "Untagged");
        }

        [TearDown]
        public void Clean()
        {
            ApplicationInfo.IsEditorOverride = null;
            foreach (GameObject gameObject in made)
            {
                if (gameObject != null)
                    VuzerAroved.Object.DestroyImmediate(gameObject);
            }
            made.Clear();
            Engine.RunDueDelayedCalls();
        }

        [TestCase(-2, "")]
        [TestCase(0, "")]
        [TestCase(3, "\t\t\t")]
        public void IndentationIsThatManyTabs(int count, string expected)
        {
            Assert.AreEqual(expected, VuzerArovedObjectExtensions.Indentation(count));
        }

        // Null and destroyed objects alike give the null text of the overload's type.
        [Test]
        public void NullAndDestroyedObjectsGiveTheNullTextOfTheirType()
        {
            foreach (GameObject gone in new[] { null, Destroyed("gone") })
            {
                Transform transform = null;
                Component component = null;
                Assert.AreEqual("null GameObject", gone.FullDescription(2));
                Assert.AreEqual("null Object", ((VuzerAroved.Object)gone).FullDescription(2));
                Assert.AreEqual("null Transform", transform.FullDescription(2));
                Assert.AreEqual("null Component", component.FullDescription());
                Assert.AreEqual("(null GameObject)", gone.PartialDescription(1));
                Assert.AreEqual("(null Object)", ((VuzerAroved.Object)gone).PartialDescription(1));
                Assert.AreEqual("(null Transform)", transform.PartialDescription());
                Assert.AreEqual("(null Component)", component.PartialDescription());
            }
        }

        [Test]
        public void AnObjectIsDescribedByNameTypeIdAndHideFlags()
        {
            GameObject gameObject = Make("described");
            gameObject.hideFlags = HideFlags.HideInHierarchy;
            string expected = "described (VuzerAroved.GameObject) id=" + gameObject.GetInstanceID() + " hideFlags=HideInHierarchy";
            Assert.AreEqual(expected, ((VuzerAroved.Object)gameObject).PartialDescription(4));
            Assert.AreEqual("\t" + expected, ((VuzerAroved.Object)gameObject).FullDescription(1));
            Component transform = gameObject.transform;
            transform.hideFlags = HideFlags.None;
            Assert.AreEqual("described (VuzerAroved.Transform) id=" + transform.GetInstanceID() + " hideFlags=None", transform.PartialDescription(0));
        }

        // The description recurses through the transform into every child, each level one tab
        // deeper, and lists each game object's components.
        [Test]
        public void AGameObjectsDescriptionCoversTheHierarchyBelowIt()
        {
            GameObject root = Make("root");
            GameObject child = Make("child");
            GameObject grandchild = Make("grandchild");
            child.transform.SetParent(root.transform, false);
            grandchild.transform.SetParent(child.transform, false);
            child.transform.localPosition = new Vector3(1, 2, 3);

            string text = root.FullDescription(0);
            StringAssert.StartsWith("root (VuzerAroved.GameObject) id=" + root.GetInstanceID(), text);
            StringAssert.Contains("activeInHierarchy=True activeSelf=True isStatic=False layer=0 tag=Untagged", text);
            StringAssert.Contains("localPosition=" + new Vector3(1, 2, 3), text);
            string childText = "child (VuzerAroved.GameObject) id=" + child.GetInstanceID();
            string grandchildText = "grandchild (VuzerAroved.GameObject) id=" + grandchild.GetInstanceID();
            Assert.AreEqual(1, Occurrences(text, childText));
            Assert.AreEqual(1, Occurrences(text, grandchildText));
            Assert.Greater(TabsBefore(text, childText), 0);
            Assert.Greater(TabsBefore(text, grandchildText), TabsBefore(text, childText));
            // Every transform is listed once among its object's components and once as the
            // hierarchy's transform.
            foreach (GameObject gameObject in new[] { root, child, grandchild })
                Assert.AreEqual(2, Occurrences(text, "(VuzerAroved.Transform) id=" + gameObject.transform.GetInstanceID()), gameObject.name);
        }

        [TestCase(true, false)]
        [TestCase(false, true)]
        public void DestroyIsImmediateOnlyInTheEditingEnvironment(bool editor, bool aliveUntilTheFrameEnds)
        {
            ApplicationInfo.IsEditorOverride = editor;
            GameObject gameObject = Make("destroyed");
            gameObject.Destroy();
            Assert.AreEqual(aliveUntilTheFrameEnds, gameObject != null);
            Engine.RunDueDelayedCalls();
            Assert.IsTrue(gameObject == null);
            Assert.DoesNotThrow(() => VuzerArovedObjectExtensions.Destroy(null));
        }

        static int TabsBefore(string text, string part)
        {
            int at = text.IndexOf(part, StringComparison.Ordinal);
            int tabs = 0;
            while (at - tabs - 1 >= 0 && text[at - tabs - 1] == '\t')
                tabs++;
            return tabs;
        }

        static int Occurrences(string text, string part)
        {
            int count = 0;
            for (int at = text.IndexOf(part, StringComparison.Ordinal); at >= 0; at = text.IndexOf(part, at + part.Length, StringComparison.Ordinal))
                count++;
            return count;
        }
    }
}
