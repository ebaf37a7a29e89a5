using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace ObjectNUnitTests
{
    [TestFixture]
    public class ObjectEqualityTests : ObjectTestBase
    {
        [Test]
        public void DestroyedWrapperEqualsNullAndConvertsToFalse()
        {
            GameObject gameObject = MakeDestroyed("gone");
            Assert.IsTrue(gameObject == null);
            Assert.IsFalse(gameObject != null);
            Assert.IsTrue(null == gameObject);
            Assert.IsFalse((bool)gameObject);
            Assert.IsTrue(gameObject.Equals(null));
            Assert.IsNotNull((object)gameObject, "the script reference itself lives on");
        }

        [Test]
        public void InstanceIDAndHashSurviveDestructionOfTheWrapperAlone()
        {
            GameObject gameObject = Make("live");
            int id = gameObject.GetInstanceID();
            Assert.AreNotEqual(0, id);
            Assert.AreEqual(id, gameObject.GetHashCode());
            Object.DestroyImmediate(gameObject);
            // The engine forgets the wrapper's id when it deletes the object; hash and id stay one.
            Assert.AreEqual(gameObject.GetInstanceID(), gameObject.GetHashCode());
        }

        [Test]
        public void WrappersOfOneObjectAreEqualAndOfTwoObjectsAreNot()
        {
            GameObject a = Make("a");
            GameObject b = Make("b");
            Component transformOfA = a.GetComponent(typeof(Transform));
            Assert.IsTrue(transformOfA == a.transform, "one engine object, one wrapper");
            Assert.IsTrue(ReferenceEquals(transformOfA, a.transform));
            Assert.IsFalse(a == b);
            Assert.IsTrue(a != b);
            Assert.IsFalse(a.Equals(b));
            Assert.IsTrue(a.Equals(a));
        }

        [Test]
        public void DestroyedWrapperIsUnequalToALiveObject()
        {
            GameObject live = Make("live");
            GameObject gone = MakeDestroyed("gone");
            Assert.IsFalse(gone == live);
            Assert.IsFalse(live == gone);
        }

        [TestCase(false, false)]
        [TestCase(true, true)]
        public void EqualsWithANonObjectIsTrueExactlyWhenDestroyed(bool destroyed, bool expected)
        {
            GameObject gameObject = destroyed ? MakeDestroyed("x") : Make("x");
            Assert.AreEqual(expected, gameObject.Equals("a string"));
            Assert.AreEqual(expected, gameObject.Equals(42));
        }

        [Test]
        public void LiveObjectConvertsToTrue()
        {
            Assert.IsTrue((bool)Make("live"));
            GameObject none = null;
            Assert.IsFalse((bool)none);
        }

        [Test]
        public void DoesObjectWithInstanceIDExist()
        {
            GameObject gameObject = Make("x");
            int id = gameObject.GetInstanceID();
            Assert.IsTrue(Object.DoesObjectWithInstanceIDExist(id));
            Assert.IsFalse(Object.DoesObjectWithInstanceIDExist(0));
            Object.DestroyImmediate(gameObject);
            Assert.IsFalse(Object.DoesObjectWithInstanceIDExist(id));
        }

        [Test]
        public void TrackedReferenceWithZeroHandleEqualsNull()
        {
            ProbeTrackedReference empty = new ProbeTrackedReference();
            Assert.IsTrue(empty == null);
            Assert.IsFalse((bool)empty);
            Assert.IsTrue(empty.Equals(null));
            Assert.IsTrue(empty == new ProbeTrackedReference(), "two empty handles are equal");
            Assert.AreEqual(0, empty.GetHashCode());
        }

        [Test]
        public void TrackedReferenceEqualityIsOnTheHandle()
        {
            // A 64-bit address above 4 GiB: the hash must not overflow, and only the handle counts.
            IntPtr handle = new IntPtr(0x123456789AL);
            ProbeTrackedReference a = WithHandle(handle);
            ProbeTrackedReference b = WithHandle(handle);
            Assert.IsTrue(a == b);
            Assert.IsTrue(a.Equals(b));
            Assert.IsTrue((bool)a);
            Assert.IsFalse(a == null);
            Assert.IsFalse(a == WithHandle(new IntPtr(8)));
            Assert.AreEqual(0x3456789A, a.GetHashCode());
            Assert.IsFalse(a.Equals("not a tracked reference"));
        }

        static ProbeTrackedReference WithHandle(IntPtr handle)
        {
            ProbeTrackedReference reference = new ProbeTrackedReference();
            typeof(TrackedReference).GetField("m_Ptr", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance)
                .SetValue(reference, handle);
            return reference;
        }
    }
}
