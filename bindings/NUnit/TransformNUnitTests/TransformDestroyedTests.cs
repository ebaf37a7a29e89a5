using System;
using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTesting.Transforms
{
    // Every member that reaches the engine raises NullReferenceException with an empty message
    // once the transform's game object is gone; the wrapper itself stays usable as a value.
    [TestFixture]
    public class TransformDestroyedTests : TransformFixture
    {
        static IEnumerable<TestCaseData> Members()
        {
            yield return Case("position get", t => Use(t.position));
            yield return Case("position set", t => t.position = Vector3.one);
            yield return Case("localPosition get", t => Use(t.localPosition));
            yield return Case("localPosition set", t => t.localPosition = Vector3.one);
            yield return Case("rotation get", t => Use(t.rotation));
            yield return Case("rotation set", t => t.rotation = Quaternion.identity);
            yield return Case("localRotation get", t => Use(t.localRotation));
            yield return Case("localRotation set", t => t.localRotation = Quaternion.identity);
            yield return Case("eulerAngles get", t => Use(t.eulerAngles));
            yield return Case("localEulerAngles set", t => t.localEulerAngles = Vector3.one);
            yield return Case("GetLocalEulerAngles", t => t.GetLocalEulerAngles(RotationOrder.OrderXYZ));
            // The object test comes before the order test.
            yield return Case("SetLocalEulerAngles bad order", t => t.SetLocalEulerAngles(Vector3.one, (RotationOrder)99));
            yield return Case("localScale set", t => t.localScale = Vector3.one);
            yield return Case("lossyScale", t => Use(t.lossyScale));
            yield return Case("forward", t => Use(t.forward));
            yield return Case("localToWorldMatrix", t => Use(t.localToWorldMatrix));
            yield return Case("worldToLocalMatrix", t => Use(t.worldToLocalMatrix));
            yield return Case("parent get", t => Use(t.parent));
            yield return Case("parent set", t => t.parent = null);
            yield return Case("SetParent", t => t.SetParent(null, false));
            yield return Case("root", t => Use(t.root));
            yield return Case("childCount", t => Use(t.childCount));
            yield return Case("GetChild", t => t.GetChild(0));
            yield return Case("DetachChildren", t => t.DetachChildren());
            yield return Case("SetAsFirstSibling", t => t.SetAsFirstSibling());
            yield return Case("SetSiblingIndex", t => t.SetSiblingIndex(0));
            yield return Case("GetSiblingIndex", t => t.GetSiblingIndex());
            yield return Case("Find", t => t.Find("x"));
            yield return Case("IsChildOf", t => t.IsChildOf(t));
            yield return Case("hasChanged get", t => Use(t.hasChanged));
            yield return Case("hasChanged set", t => t.hasChanged = false);
            yield return Case("TransformPoint", t => t.TransformPoint(Vector3.one));
            yield return Case("InverseTransformVector", t => t.InverseTransformVector(Vector3.one));
            yield return Case("Translate", t => t.Translate(Vector3.one));
            yield return Case("Rotate angles", t => t.Rotate(0, 90, 0));
            yield return Case("Rotate axis self", t => t.Rotate(Vector3.up, 90));
            yield return Case("Rotate axis world", t => t.Rotate(Vector3.up, 90, Space.World));
            yield return Case("RotateAround point", t => t.RotateAround(Vector3.zero, Vector3.up, 90));
            yield return Case("LookAt", t => t.LookAt(Vector3.one));
        }

        static void Use(object value)
        {
        }

        static TestCaseData Case(string name, Action<Transform> member)
        {
            return new TestCaseData(member).SetName(name);
        }

        [TestCaseSource("Members")]
        public void MemberOfADestroyedTransformRaisesAnEmptyNullReference(Action<Transform> member)
        {
            Transform t = Make("doomed");
            Destroy(t);
            Assert.IsFalse(t, "the wrapper reads as destroyed");
            NullReferenceException e = Assert.Throws<NullReferenceException>(() => member(t));
            Assert.AreEqual("", e.Message);
        }

        [Test]
        public void ALiveParentLosesADestroyedChild()
        {
            Transform parent = Make("parent");
            Transform child = Make("child", parent);
            Destroy(child);
            Assert.AreEqual(0, parent.childCount);
            Assert.IsTrue(child == null);
        }
    }
}
