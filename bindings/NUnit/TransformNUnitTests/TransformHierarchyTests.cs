using NUnit.Framework;
using VuzerAroved;

namespace DerudTesting.Transforms
{
    // Re-parenting, the root, detaching and sibling order.
    [TestFixture]
    public class TransformHierarchyTests : TransformFixture
    {
        Transform MakePosedParent()
        {
            Transform parent = Make("parent");
            parent.position = new Vector3(5, 0, 0);
            parent.rotation = Quaternion.Euler(0, 90, 0);
            parent.localScale = new Vector3(2, 2, 2);
            return parent;
        }

        [Test]
        public void ParentPropertyAndSetParentKeepTheWorldPose()
        {
            Transform parent = MakePosedParent();
            Transform viaProperty = Make("property");
            Transform viaMethod = Make("method");
            foreach (Transform t in new Transform[] { viaProperty, viaMethod })
            {
                t.position = new Vector3(1, 2, 3);
                t.rotation = Quaternion.Euler(0, 30, 0);
            }
            viaProperty.parent = parent;
            viaMethod.SetParent(parent);

            foreach (Transform t in new Transform[] { viaProperty, viaMethod })
            {
                Assert.AreEqual(parent, t.parent, "parent");
                AreNear(new Vector3(1, 2, 3), t.position, "world position kept");
                AreSameRotation(Quaternion.Euler(0, 30, 0), t.rotation, "world rotation kept");
                AreNear(new Vector3(0.5f, 0.5f, 0.5f), t.localScale, "scale compensated");
            }
        }

        [Test]
        public void SetParentWithoutWorldPositionStaysKeepsTheLocalValues()
        {
            Transform parent = MakePosedParent();
            Transform t = Make("t");
            t.localPosition = new Vector3(1, 0, 0);
            t.SetParent(parent, false);
            Assert.AreEqual(parent, t.parent);
            AreNear(new Vector3(1, 0, 0), t.localPosition, "local kept");
            AreNear(new Vector3(5, 0, -2), t.position, "moved with the parent");
            AreNear(Vector3.one, t.localScale, "local scale kept");
        }

        [Test]
        public void NullOrDestroyedParentMakesARoot()
        {
            Transform parent = MakePosedParent();
            Transform t = Make("t", parent);
            t.parent = null;
            Assert.IsNull(t.parent, "parent property null");

            t.SetParent(parent, false);
            Transform gone = Make("gone");
            Destroy(gone);
            t.SetParent(gone, false);
            Assert.IsNull(t.parent, "destroyed parent: root, nothing raised");
            Assert.AreEqual(0, parent.childCount);
        }

        [Test]
        public void AParentInsideTheOwnSubtreeIsRefused()
        {
            Transform a = Make("a");
            Transform b = Make("b", a);
            a.SetParent(b);
            Assert.IsNull(a.parent, "a stays a root");
            Assert.AreEqual(a, b.parent);
            a.SetParent(a);
            Assert.IsNull(a.parent, "not its own parent");
        }

        [Test]
        public void RootIsTheTopmostAncestor()
        {
            Transform a = Make("a");
            Transform b = Make("b", a);
            Transform c = Make("c", b);
            Assert.AreEqual(a, c.root);
            Assert.AreEqual(a, a.root);
        }

        [Test]
        public void DetachChildrenMakesEveryChildARootWithItsWorldPose()
        {
            Transform parent = MakePosedParent();
            Transform[] children = { Make("c0", parent), Make("c1", parent), Make("c2", parent) };
            Vector3[] before = new Vector3[3];
            for (int i = 0; i < 3; ++i)
            {
                children[i].localPosition = new Vector3(i, 1, 0);
                before[i] = children[i].position;
            }
            parent.DetachChildren();
            Assert.AreEqual(0, parent.childCount);
            for (int i = 0; i < 3; ++i)
            {
                Assert.IsNull(children[i].parent, "child " + i);
                AreNear(before[i], children[i].position, "child " + i + " stays where it was");
            }
            parent.DetachChildren();
        }

        // Every sibling call marks the transform changed: a move, one that leaves the order as it
        // was, and one on a root, which has no siblings to move among.
        [Test]
        public void EverySiblingCallMarksTheTransformChanged()
        {
            Transform parent = Make("parent");
            Transform a = Make("a", parent);
            Transform b = Make("b", parent);
            Transform root = Make("root");
            var cases = new[] {
                new { name = "move", target = b, call = (System.Action<Transform>)(t => t.SetAsFirstSibling()) },
                new { name = "already first", target = b, call = (System.Action<Transform>)(t => t.SetAsFirstSibling()) },
                new { name = "already last", target = a, call = (System.Action<Transform>)(t => t.SetAsLastSibling()) },
                new { name = "same index", target = a, call = (System.Action<Transform>)(t => t.SetSiblingIndex(1)) },
                new { name = "root", target = root, call = (System.Action<Transform>)(t => t.SetSiblingIndex(3)) },
            };
            foreach (var c in cases)
            {
                c.target.hasChanged = false;
                c.call(c.target);
                Assert.IsTrue(c.target.hasChanged, c.name);
            }
            AssertOrder(parent, b, a);
            Assert.AreEqual(0, root.GetSiblingIndex());
        }

        [Test]
        public void SiblingOrderMoves()
        {
            Transform parent = Make("parent");
            Transform a = Make("a", parent);
            Transform b = Make("b", parent);
            Transform c = Make("c", parent);
            AssertOrder(parent, a, b, c);

            c.SetAsFirstSibling();
            AssertOrder(parent, c, a, b);
            c.SetAsLastSibling();
            AssertOrder(parent, a, b, c);
            a.SetSiblingIndex(1);
            AssertOrder(parent, b, a, c);
            Assert.AreEqual(1, a.GetSiblingIndex());
            b.SetSiblingIndex(99);
            AssertOrder(parent, a, c, b);
            // A negative index reaches the engine unchanged, which reads it as past the end.
            a.SetSiblingIndex(-1);
            AssertOrder(parent, c, b, a);
            Assert.AreEqual(0, Make("root").GetSiblingIndex(), "a root's index");
        }

        [Test]
        public void SiblingMovesAndParentChangesSetTheChangedFlag()
        {
            Transform parent = Make("parent");
            Transform a = Make("a", parent);
            Make("b", parent);
            a.hasChanged = false;
            Assert.IsFalse(a.hasChanged);
            a.SetSiblingIndex(1);
            Assert.IsTrue(a.hasChanged, "sibling move");

            a.hasChanged = false;
            a.position = new Vector3(1, 0, 0);
            Assert.IsTrue(a.hasChanged, "position");
            a.hasChanged = false;
            a.parent = null;
            Assert.IsTrue(a.hasChanged, "parent");
        }

        static void AssertOrder(Transform parent, params Transform[] expected)
        {
            Assert.AreEqual(expected.Length, parent.childCount);
            for (int i = 0; i < expected.Length; ++i)
            {
                Assert.AreEqual(expected[i], parent.GetChild(i), "child " + i);
                Assert.AreEqual(i, expected[i].GetSiblingIndex(), "index of child " + i);
            }
        }
    }
}
