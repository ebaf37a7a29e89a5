using System;
using System.Collections;
using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTesting.Transforms
{
    // Walking the children: count, index, enumeration, lookup by path, ancestry.
    [TestFixture]
    public class TransformChildrenTests : TransformFixture
    {
        Transform m_Parent;
        Transform[] m_Children;

        [SetUp]
        public void MakeThreeChildren()
        {
            m_Parent = Make("parent");
            m_Children = new Transform[] { Make("c0", m_Parent), Make("c1", m_Parent), Make("c2", m_Parent) };
        }

        [Test]
        public void CountAndIndexListTheChildrenInOrder()
        {
            Assert.AreEqual(3, m_Parent.childCount);
#pragma warning disable 618
            Assert.AreEqual(3, m_Parent.GetChildCount());
#pragma warning restore 618
            for (int i = 0; i < 3; ++i)
                Assert.AreEqual(m_Children[i], m_Parent.GetChild(i));
            Assert.AreEqual(0, m_Children[0].childCount);
        }

        [TestCase(-1)]
        [TestCase(3)]
        [TestCase(int.MaxValue)]
        [TestCase(int.MinValue)]
        public void AnIndexOutsideTheChildrenIsOutOfBounds(int index)
        {
            DerudException e = Assert.Throws<DerudException>(() => m_Parent.GetChild(index));
            Assert.AreEqual("Transform child out of bounds", e.Message);
        }

        [Test]
        public void ForeachYieldsEveryChildOnceInOrder()
        {
            List<Transform> seen = new List<Transform>();
            foreach (Transform child in m_Parent)
                seen.Add(child);
            CollectionAssert.AreEqual(m_Children, seen);
        }

        [Test]
        public void ResetRestartsAndCurrentBeforeTheFirstStepIsOutOfBounds()
        {
            IEnumerator e = m_Parent.GetEnumerator();
            DerudException early = Assert.Throws<DerudException>(() => e.Current.GetHashCode());
            Assert.AreEqual("Transform child out of bounds", early.Message);

            Assert.IsTrue(e.MoveNext());
            Assert.IsTrue(e.MoveNext());
            Assert.AreEqual(m_Children[1], e.Current);
            e.Reset();
            Assert.IsTrue(e.MoveNext());
            Assert.AreEqual(m_Children[0], e.Current);
            Assert.IsTrue(e.MoveNext());
            Assert.IsTrue(e.MoveNext());
            Assert.IsFalse(e.MoveNext(), "stops after three");
        }

        [Test]
        public void TheCountIsReadOnEveryStep()
        {
            // Detaching while walking: the indexes shift under the walk, which then ends early.
            List<Transform> seen = new List<Transform>();
            foreach (Transform child in m_Parent)
            {
                seen.Add(child);
                child.parent = null;
            }
            CollectionAssert.AreEqual(new Transform[] { m_Children[0], m_Children[2] }, seen);
            Assert.AreEqual(1, m_Parent.childCount);
        }

        [Test]
        public void EnumeratingADestroyedTransformRaisesOnTheFirstStep()
        {
            IEnumerator e = m_Parent.GetEnumerator();
            Destroy(m_Parent);
            NullReferenceException thrown = Assert.Throws<NullReferenceException>(() => e.MoveNext());
            Assert.AreEqual("", thrown.Message);
        }

        [Test]
        public void FindFollowsPathsBelowTheTransform()
        {
            Transform deep = Make("deep", m_Children[1]);
            Assert.AreEqual(m_Children[1], m_Parent.Find("c1"));
            Assert.AreEqual(deep, m_Parent.Find("c1/deep"));
            Assert.AreEqual(deep, m_Parent.FindChild("c1/deep"));
            Assert.AreEqual(m_Parent, deep.Find("../.."));
            Assert.AreEqual(m_Children[2], deep.Find("../../c2"));
            Assert.IsNull(m_Parent.Find("c1/missing"));
            Assert.IsNull(m_Parent.Find("deep"), "only below, one level at a time");
            Assert.AreEqual(m_Parent, m_Parent.Find(""), "an empty path is the transform itself");
        }

        [Test]
        public void IsChildOfIsTrueForItselfAndEveryAncestorOnly()
        {
            Transform deep = Make("deep", m_Children[1]);
            Assert.IsTrue(deep.IsChildOf(deep), "itself");
            Assert.IsTrue(deep.IsChildOf(m_Children[1]), "parent");
            Assert.IsTrue(deep.IsChildOf(m_Parent), "grandparent");
            Assert.IsFalse(deep.IsChildOf(m_Children[0]), "uncle");
            Assert.IsFalse(m_Parent.IsChildOf(deep), "descendant");
        }

        [Test]
        public void IsChildOfANullOrDestroyedParentRaises()
        {
            Assert.Throws<NullReferenceException>(() => m_Children[0].IsChildOf(null));
            Transform gone = Make("gone");
            Destroy(gone);
            Assert.Throws<NullReferenceException>(() => m_Children[0].IsChildOf(gone));
        }
    }
}
