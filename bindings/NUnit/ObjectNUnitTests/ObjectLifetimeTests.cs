using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace ObjectNUnitTests
{
    // Instantiate, Destroy, DestroyImmediate, DontDestroyOnLoad and members of destroyed objects.
    [TestFixture]
    public class ObjectLifetimeTests : ObjectTestBase
    {
        [TestCase(0)]
        [TestCase(1)]
        [TestCase(2)]
        [TestCase(3)]
        [TestCase(4)]
        public void InstantiateOfNullRaisesArgumentExceptionInEveryForm(int form)
        {
            GameObject parent = Make("parent");
            GameObject none = null;
            TestDelegate[] forms =
            {
                () => Object.Instantiate(none),
                () => Object.Instantiate<GameObject>(none),
                () => Object.Instantiate(none, Vector3.zero, Quaternion.identity),
                () => Object.Instantiate(none, parent.transform),
                () => Object.Instantiate(none, Vector3.zero, Quaternion.identity, parent.transform),
            };
            ArgumentException e = Assert.Throws<ArgumentException>(forms[form]);
            StringAssert.Contains("instantiate is null", e.Message);
        }

        [Test]
        public void InstantiateOfADestroyedWrapperReachesTheNativeSide()
        {
            GameObject gone = MakeDestroyed("gone");
            AssertEmptyNullReference(() => Object.Instantiate(gone));
            AssertEmptyNullReference(() => Object.Instantiate(gone, Vector3.one, Quaternion.identity));
        }

        [Test]
        public void InstantiateCopiesAGameObjectWithItsComponents()
        {
            GameObject original = Make("Original");
            ProbeBehaviour probe = original.AddComponent<ProbeBehaviour>();
            GameObject copy = Keep(Object.Instantiate(original) as GameObject);
            Assert.IsNotNull(copy);
            Assert.AreEqual("Original(Clone)", copy.name);
            Assert.AreNotEqual(original.GetInstanceID(), copy.GetInstanceID());
            ProbeBehaviour copiedProbe = copy.GetComponent<ProbeBehaviour>();
            Assert.IsNotNull(copiedProbe);
            Assert.IsFalse(copiedProbe == probe);
        }

        [Test]
        public void InstantiateOfAComponentReturnsTheCopysComponent()
        {
            GameObject original = Make("Original");
            ProbeBehaviour probe = original.AddComponent<ProbeBehaviour>();
            ProbeBehaviour copy = Object.Instantiate<ProbeBehaviour>(probe);
            Keep(copy.gameObject);
            Assert.AreNotEqual(original, copy.gameObject);
            Assert.AreEqual("Original(Clone)", copy.gameObject.name);
        }

        [Test]
        public void InstantiateWithPositionPlacesTheCopy()
        {
            GameObject original = Make("Original");
            GameObject copy = Keep((GameObject)Object.Instantiate(original, new Vector3(1, 2, 3), Quaternion.identity));
            Vector3 position;
            Engine.GetWorldPosition(copy, out position);
            Assert.AreEqual(new Vector3(1, 2, 3), position);
        }

        [Test]
        public void InstantiateWithParentMakesAChild()
        {
            GameObject original = Make("Original");
            GameObject parent = Make("Parent");
            GameObject copy = Keep(Object.Instantiate(original, parent.transform) as GameObject);
            Assert.AreEqual(parent, Engine.ParentOfGameObject(copy));
            Assert.IsNull(Engine.ParentOfGameObject(original));
        }

        [Test]
        public void InstantiateWithPositionAndParentKeepsTheWorldPosition()
        {
            GameObject original = Make("Original");
            GameObject parent = Keep((GameObject)Object.Instantiate(Make("Parent"), new Vector3(10, 0, 0), Quaternion.identity));
            GameObject copy = Keep((GameObject)Object.Instantiate(original, new Vector3(1, 2, 3), Quaternion.identity, parent.transform));
            Assert.AreEqual(parent, Engine.ParentOfGameObject(copy));
            Vector3 position;
            Engine.GetWorldPosition(copy, out position);
            Assert.AreEqual(new Vector3(1, 2, 3), position);
        }

        [Test]
        public void InstantiateUnderADestroyedParentRaises()
        {
            GameObject original = Make("Original");
            GameObject parent = new GameObject("Parent");
            Transform parentTransform = parent.transform;
            Object.DestroyImmediate(parent);
            int before = Engine.LiveObjectCount();
            AssertEmptyNullReference(() => Object.Instantiate(original, parentTransform));
            Assert.AreEqual(before, Engine.LiveObjectCount(), "nothing was copied");
        }

        [Test]
        public void DestroyOfNullOrDestroyedObjectsDoesNothing()
        {
            Assert.DoesNotThrow(() => Object.Destroy(null));
            Assert.DoesNotThrow(() => Object.Destroy(MakeDestroyed("gone"), 0.5f));
            Assert.DoesNotThrow(() => Object.DestroyObject(null));
            Assert.DoesNotThrow(() => Object.DestroyImmediate(null));
            Assert.DoesNotThrow(() => Object.DestroyImmediate(MakeDestroyed("gone")));
            Engine.RunDueDelayedCalls();
        }

        [TestCase(false)]
        [TestCase(true)]
        public void DestroyIsDeferredToTheDelayedCalls(bool viaDestroyObject)
        {
            GameObject gameObject = Make("doomed");
            ProbeBehaviour probe = gameObject.AddComponent<ProbeBehaviour>();
            if (viaDestroyObject)
                Object.DestroyObject(gameObject);
            else
                Object.Destroy(gameObject);
            Assert.IsTrue(gameObject != null, "still there until the delayed calls run");
            Assert.IsFalse(probe.enabled, "its behaviours are disabled at once");
            Engine.RunDueDelayedCalls();
            Assert.IsTrue(gameObject == null);
            Assert.IsTrue(probe == null);
        }

        [Test]
        public void DestroyImmediateOfAComponentKeepsTheGameObject()
        {
            GameObject gameObject = Make("keeper");
            ProbeBehaviour probe = gameObject.AddComponent<ProbeBehaviour>();
            Object.DestroyImmediate(probe);
            Assert.IsTrue(probe == null);
            Assert.IsTrue(gameObject != null);
            Assert.IsNull(gameObject.GetComponent<ProbeBehaviour>());
        }

        [Test]
        public void DontDestroyOnLoadHandsTheObjectToTheSceneManager()
        {
            Engine.TakeDontDestroyOnLoadRequests();
            GameObject gameObject = Make("kept");
            Object.DontDestroyOnLoad(gameObject);
            Object.DontDestroyOnLoad(null);
            Object.DontDestroyOnLoad(MakeDestroyed("gone"));
            CollectionAssert.AreEqual(new[] { gameObject.GetInstanceID() }, Engine.TakeDontDestroyOnLoadRequests());
        }

        public static readonly string[] MembersOfDestroyedObjects =
        {
            "name", "set name", "hideFlags", "tag", "layer", "activeSelf", "activeInHierarchy", "SetActive", "transform",
            "GetComponent(Type)", "GetComponent<T>", "GetComponent(string)", "GetComponents", "GetComponentInParent(Type, bool)",
            "AddComponent", "SendMessage", "component.gameObject", "component.transform", "component.GetComponent<T>", "component.SendMessage",
        };

        [TestCaseSource("MembersOfDestroyedObjects")]
        public void MembersOfADestroyedObjectRaiseNullReferenceWithAnEmptyMessage(string member)
        {
            GameObject gameObject = new GameObject("gone");
            ProbeBehaviour component = gameObject.AddComponent<ProbeBehaviour>();
            Object.DestroyImmediate(gameObject);
            switch (member)
            {
                case "name": AssertEmptyNullReference(() => { string n = gameObject.name; }); break;
                case "set name": AssertEmptyNullReference(() => gameObject.name = "x"); break;
                case "hideFlags": AssertEmptyNullReference(() => { HideFlags f = gameObject.hideFlags; }); break;
                case "tag": AssertEmptyNullReference(() => { string t = gameObject.tag; }); break;
                case "layer": AssertEmptyNullReference(() => { int l = gameObject.layer; }); break;
                case "activeSelf": AssertEmptyNullReference(() => { bool a = gameObject.activeSelf; }); break;
                case "activeInHierarchy": AssertEmptyNullReference(() => { bool a = gameObject.activeInHierarchy; }); break;
                case "SetActive": AssertEmptyNullReference(() => gameObject.SetActive(true)); break;
                case "transform": AssertEmptyNullReference(() => { Transform t = gameObject.transform; }); break;
                case "GetComponent(Type)": AssertEmptyNullReference(() => gameObject.GetComponent(typeof(Transform))); break;
                case "GetComponent<T>": AssertEmptyNullReference(() => gameObject.GetComponent<Transform>()); break;
                case "GetComponent(string)": AssertEmptyNullReference(() => gameObject.GetComponent("Transform")); break;
                case "GetComponents": AssertEmptyNullReference(() => gameObject.GetComponents<Component>()); break;
                case "GetComponentInParent(Type, bool)": AssertEmptyNullReference(() => gameObject.GetComponentInParent(typeof(Transform), true)); break;
                case "AddComponent": AssertEmptyNullReference(() => gameObject.AddComponent<ProbeBehaviour>()); break;
                case "SendMessage": AssertEmptyNullReference(() => gameObject.SendMessage("Ping")); break;
                case "component.gameObject": AssertEmptyNullReference(() => { GameObject g = component.gameObject; }); break;
                case "component.transform": AssertEmptyNullReference(() => { Transform t = component.transform; }); break;
                case "component.GetComponent<T>": AssertEmptyNullReference(() => component.GetComponent<Transform>()); break;
                case "component.SendMessage": AssertEmptyNullReference(() => component.SendMessage("Ping")); break;
                default: Assert.Fail("unknown member " + member); break;
            }
        }
    }
}
