using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace ObjectNUnitTests
{
    // root (ProbeBehaviour) > child (DerivedProbeBehaviour) > grandchild (nothing),
    // and root > inactive (ProbeBehaviour, inactive itself).
    [TestFixture]
    public class ComponentQueryTests : ObjectTestBase
    {
        GameObject root, child, grandchild, inactive;
        ProbeBehaviour rootProbe, inactiveProbe;
        DerivedProbeBehaviour childProbe;

        [SetUp]
        public void MakeHierarchy()
        {
            root = Make("root");
            child = MakeChild("child", root);
            grandchild = MakeChild("grandchild", child);
            inactive = MakeChild("inactive", root);
            rootProbe = root.AddComponent<ProbeBehaviour>();
            childProbe = child.AddComponent<DerivedProbeBehaviour>();
            inactiveProbe = inactive.AddComponent<ProbeBehaviour>();
            inactive.SetActive(false);
        }

        [Test]
        public void GetComponentGenericFindsAScriptComponentOrNull()
        {
            Assert.AreSame(rootProbe, root.GetComponent<ProbeBehaviour>());
            Assert.AreSame(childProbe, child.GetComponent<ProbeBehaviour>(), "derived classes match");
            Assert.IsNull(root.GetComponent<DerivedProbeBehaviour>());
            Assert.IsNull(grandchild.GetComponent<ProbeBehaviour>());
            Assert.AreSame(root.transform, root.GetComponent<Transform>(), "engine types by the fast path");
            Assert.AreSame(rootProbe, root.GetComponent<IProbe>(), "an interface by the general search");
        }

        [Test]
        public void GetComponentFromAComponentUsesItsGameObject()
        {
            Assert.AreSame(root.transform, rootProbe.GetComponent<Transform>());
            Assert.AreSame(rootProbe, root.transform.GetComponent<ProbeBehaviour>());
            Assert.AreSame(rootProbe, rootProbe.GetComponent(typeof(ProbeBehaviour)));
            Assert.AreSame(root, rootProbe.gameObject);
            Assert.AreSame(root.transform, rootProbe.transform);
            Assert.AreSame(root, root.gameObject);
        }

        [Test]
        public void GetComponentByTypeAndByName()
        {
            Assert.AreSame(rootProbe, root.GetComponent(typeof(ProbeBehaviour)));
            Assert.AreSame(rootProbe, root.GetComponent("ProbeBehaviour"));
            Assert.AreSame(rootProbe, root.GetComponentByName("ProbeBehaviour"));
            Assert.AreSame(root.transform, root.GetComponent("Transform"));
            Assert.AreSame(rootProbe, root.transform.GetComponent("ProbeBehaviour"));
            Assert.IsNull(root.GetComponent("NoSuchComponent"));
            Assert.IsNull(root.GetComponent(""));
        }

        [Test]
        public void GetComponentWithANullTypeRaisesArgumentException()
        {
            Assert.Throws<ArgumentException>(() => root.GetComponent((Type)null));
            Assert.Throws<ArgumentException>(() => root.GetComponents((Type)null));
        }

        [Test]
        public void GetComponentInChildrenSkipsInactiveChildrenUnlessAsked()
        {
            Assert.AreSame(rootProbe, root.GetComponentInChildren<ProbeBehaviour>(), "the object itself first");
            Assert.AreSame(childProbe, root.GetComponentInChildren<DerivedProbeBehaviour>());
            Assert.AreSame(childProbe, rootProbe.GetComponentInChildren(typeof(DerivedProbeBehaviour)));
            CollectionAssert.AreEqual(new ProbeBehaviour[] { rootProbe, childProbe }, root.GetComponentsInChildren<ProbeBehaviour>());
            CollectionAssert.AreEqual(new ProbeBehaviour[] { rootProbe, childProbe, inactiveProbe }, root.GetComponentsInChildren<ProbeBehaviour>(true));
            Assert.AreSame(inactiveProbe, inactive.GetComponentInChildren<ProbeBehaviour>(), "an inactive object finds its own");
        }

        [Test]
        public void GetComponentInParentWalksUpToTheRoot()
        {
            Assert.AreSame(childProbe, grandchild.GetComponentInParent<ProbeBehaviour>());
            Assert.AreSame(childProbe, grandchild.GetComponentInParent(typeof(ProbeBehaviour)));
            CollectionAssert.AreEqual(new ProbeBehaviour[] { childProbe, rootProbe }, grandchild.GetComponentsInParent<ProbeBehaviour>());
            CollectionAssert.AreEqual(new Component[] { childProbe, rootProbe }, grandchild.transform.GetComponentsInParent(typeof(ProbeBehaviour)));
        }

        [Test]
        public void ArrayElementTypesFollowTheForm()
        {
            Assert.AreEqual(typeof(ProbeBehaviour[]), root.GetComponents<ProbeBehaviour>().GetType());
            Assert.AreEqual(typeof(Component[]), root.GetComponents(typeof(ProbeBehaviour)).GetType());
            Assert.AreEqual(typeof(Component[]), root.GetComponentsInChildren(typeof(ProbeBehaviour)).GetType());
            Assert.AreEqual(typeof(IProbe[]), root.GetComponentsInChildren<IProbe>().GetType());
        }

        [Test]
        public void GetComponentsOfComponentListsTheTransformFirst()
        {
            Component[] all = root.GetComponents<Component>();
            Assert.AreEqual(2, all.Length);
            Assert.AreSame(root.transform, all[0]);
            Assert.AreSame(rootProbe, all[1]);
            CollectionAssert.AreEqual(all, rootProbe.GetComponents<Component>());
            CollectionAssert.AreEqual(all, rootProbe.GetComponents(typeof(Component)));
        }

        [Test]
        public void ListFormsReuseTheCallersList()
        {
            List<Component> results = new List<Component>(16) { rootProbe, rootProbe, rootProbe };
            root.GetComponents(typeof(Component), results);
            CollectionAssert.AreEqual(new Component[] { root.transform, rootProbe }, results);
            Assert.AreEqual(16, results.Capacity, "a long enough backing array stays");

            List<ProbeBehaviour> probes = new List<ProbeBehaviour>();
            rootProbe.GetComponents<ProbeBehaviour>(probes);
            CollectionAssert.AreEqual(new[] { rootProbe }, probes);
            root.GetComponentsInChildren<ProbeBehaviour>(true, probes);
            CollectionAssert.AreEqual(new ProbeBehaviour[] { rootProbe, childProbe, inactiveProbe }, probes);
            grandchild.GetComponentsInParent<ProbeBehaviour>(false, probes);
            CollectionAssert.AreEqual(new ProbeBehaviour[] { childProbe, rootProbe }, probes);
            grandchild.GetComponents<ProbeBehaviour>(probes);
            Assert.AreEqual(0, probes.Count, "no match empties the list");
        }

        [Test]
        public void ListFormOfAComponentWithANullListRaises()
        {
            Assert.Throws<ArgumentNullException>(() => rootProbe.GetComponents<ProbeBehaviour>(null));
        }

        [Test]
        public void GetComponentInParentSkipsInactiveAncestorsButGoesOn()
        {
            GameObject under = MakeChild("under", inactive);
            Assert.AreSame(rootProbe, under.GetComponentInParent<ProbeBehaviour>());
            CollectionAssert.AreEqual(new ProbeBehaviour[] { rootProbe }, under.GetComponentsInParent<ProbeBehaviour>());
            CollectionAssert.AreEqual(new ProbeBehaviour[] { inactiveProbe, rootProbe }, under.GetComponentsInParent<ProbeBehaviour>(true));
        }

        // With inactive objects included the first match is what walking up by hand with
        // GetComponent finds, the object itself first, whatever the activity on the way.
        [Test]
        public void GetComponentInParentIncludingInactiveIsTheNearestMatch()
        {
            GameObject under = MakeChild("under", inactive);
            GameObject deeper = MakeChild("deeper", under);
            var cases = new[]
            {
                new { from = deeper, type = typeof(ProbeBehaviour), inactiveToo = true, expected = (Component)inactiveProbe },
                new { from = deeper, type = typeof(ProbeBehaviour), inactiveToo = false, expected = (Component)rootProbe },
                new { from = inactive, type = typeof(ProbeBehaviour), inactiveToo = true, expected = (Component)inactiveProbe },
                new { from = grandchild, type = typeof(ProbeBehaviour), inactiveToo = true, expected = (Component)childProbe },
                new { from = grandchild, type = typeof(DerivedProbeBehaviour), inactiveToo = true, expected = (Component)childProbe },
                new { from = deeper, type = typeof(DerivedProbeBehaviour), inactiveToo = true, expected = (Component)null },
                new { from = deeper, type = typeof(Transform), inactiveToo = true, expected = (Component)deeper.transform },
                new { from = deeper, type = typeof(IProbe), inactiveToo = true, expected = (Component)inactiveProbe },
            };
            foreach (var c in cases)
            {
                string name = c.from.name + " " + c.type.Name + " " + c.inactiveToo;
                Assert.AreSame(c.expected, c.from.GetComponentInParent(c.type, c.inactiveToo), name);
                Component byHand = null;
                for (Transform t = c.from.transform; t != null && byHand == null && c.inactiveToo; t = t.parent)
                    byHand = t.GetComponent(c.type);
                if (c.inactiveToo)
                    Assert.AreSame(byHand, c.expected, name + " by hand");
            }
            Assert.AreSame(inactiveProbe, deeper.GetComponentInParent<ProbeBehaviour>(true));
        }

        [Test]
        public void AddComponentAddsScriptAndRefusesOtherTypes()
        {
            GameObject gameObject = Make("adder");
            Component added = gameObject.AddComponent(typeof(DerivedProbeBehaviour));
            Assert.IsInstanceOf<DerivedProbeBehaviour>(added);
            Assert.AreSame(gameObject, added.gameObject);

            Assert.IsNull(gameObject.AddComponent(typeof(string)));
            Assert.AreEqual(1, Engine.ObjectLogCount("AddComponent asking for \"String\" which is not a Derud engine type."));
            Assert.IsNull(gameObject.AddComponent(null));
            Assert.AreEqual(1, Engine.ObjectLogCount("AddComponent asking for invalid type"));
            Assert.IsNull(gameObject.AddComponent<Transform>(), "a second transform is refused");
            Assert.AreEqual(2, gameObject.GetComponents<Component>().Length);
        }

        [Test]
        public void ConstructorAddsTheComponentTypesInOrder()
        {
            GameObject gameObject = Keep(new GameObject("built", typeof(ProbeBehaviour), typeof(DerivedProbeBehaviour)));
            Component[] all = gameObject.GetComponents<Component>();
            Assert.AreEqual(3, all.Length);
            Assert.IsInstanceOf<Transform>(all[0]);
            Assert.AreEqual(typeof(ProbeBehaviour), all[1].GetType());
            Assert.AreEqual(typeof(DerivedProbeBehaviour), all[2].GetType());
        }

        [Test]
        public void ConstructorWithANullTypeArrayRaisesAfterMakingTheGameObject()
        {
            Assert.Throws<NullReferenceException>(() => new GameObject("half built", null));
            GameObject made = GameObject.Find("half built");
            Assert.IsNotNull(made);
            Keep(made);
            Assert.AreEqual(1, made.GetComponents<Component>().Length);
        }

        [Test]
        public void FindObjectsOfTypeSeesActiveSceneObjectsOnly()
        {
            ProbeBehaviour[] probes = Object.FindObjectsOfType<ProbeBehaviour>();
            CollectionAssert.AreEquivalent(new ProbeBehaviour[] { rootProbe, childProbe }, probes);
            Assert.AreEqual(typeof(ProbeBehaviour[]), probes.GetType());
            Assert.AreSame(childProbe, Object.FindObjectOfType<DerivedProbeBehaviour>());
            Assert.AreSame(childProbe, Object.FindObjectOfType(typeof(DerivedProbeBehaviour)));
            Object.DestroyImmediate(childProbe);
            Assert.IsNull(Object.FindObjectOfType<DerivedProbeBehaviour>());
            Assert.AreEqual(0, Object.FindObjectsOfType<DerivedProbeBehaviour>().Length);
        }

        [Test]
        public void FindObjectsOfTypeSkipsObjectsThatAreNotSaved()
        {
            root.hideFlags = HideFlags.DontSave;
            Assert.AreEqual(HideFlags.DontSave, root.hideFlags);
            CollectionAssert.DoesNotContain(Object.FindObjectsOfType<GameObject>(), root);
            CollectionAssert.Contains(Object.FindObjectsOfType<GameObject>(), child);
        }

        [Test]
        public void FindObjectOfTypeOutsideTheObjectTreeIsNull()
        {
            Assert.IsNull(Object.FindObjectsOfType(typeof(string)));
            Assert.IsNull(Object.FindObjectOfType(typeof(string)));
            Assert.AreEqual(2, Engine.ObjectLogCount("FindAllObjectsOfType: The type has to be derived from VuzerAroved.Object."));
        }
    }
}
