using System;
using System.Linq;
using AudioKit;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AudioKitTests
{
    public class RegisteredMiddle : RegisteredComponent { }
    public class RegisteredLeaf : RegisteredMiddle { }

    [TestFixture]
    public class RegistryTests : KitFixture
    {
        [Test]
        public void AComponentIsListedUnderItsTypeAndEveryBaseBelowTheRegisteredBase()
        {
            RegisteredLeaf leaf = Add<RegisteredLeaf>(Make("leaf"));
            Assert.IsTrue(leaf.IsRegistered);
            CollectionAssert.Contains(RegisteredComponentController.GetAllOfType<RegisteredLeaf>(), leaf);
            CollectionAssert.Contains(RegisteredComponentController.GetAllOfType(typeof(RegisteredMiddle)), leaf);
            CollectionAssert.DoesNotContain(RegisteredComponentController.GetAllOfType(typeof(RegisteredComponent)), leaf);
            Assert.AreEqual(1, RegisteredComponentController.InstanceCountOfType<RegisteredLeaf>());
        }

        [Test]
        public void ATypeNeverRegisteredGivesAnEmptyArray()
        {
            Assert.AreEqual(0, RegisteredComponentController.GetAllOfType(typeof(RegistryTests)).Length);
            Assert.AreEqual(0, RegisteredComponentController.InstanceCountOfType<IRegisteredComponent>());
        }

        [Test]
        public void DestroyingAComponentUnlistsIt()
        {
            GameObject gameObject = Make("leaf");
            RegisteredLeaf leaf = Add<RegisteredLeaf>(gameObject);
            Object.DestroyImmediate(gameObject);
            Assert.IsFalse(leaf.IsRegistered);
            Assert.IsTrue(leaf.IsUnregistered);
            Assert.AreEqual(0, RegisteredComponentController.InstanceCountOfType<RegisteredLeaf>());
        }

        // The pool sends OnDestroy at a return and Awake at a reuse: the object is listed while in
        // use only, both flags never stay set, and its real destruction leaves the registry clean.
        [Test]
        public void APooledObjectsReturnsAndReusesKeepTheRegistryAndFlagsRight()
        {
            GameObject gameObject = Make("pooled");
            RegisteredLeaf leaf = Add<RegisteredLeaf>(gameObject);
            string[] warnings = Logged(LogType.Warning, () =>
            {
                for (int cycle = 0; cycle < 3; ++cycle)
                {
                    gameObject.SendMessage("OnDestroy");
                    Assert.AreEqual(0, RegisteredComponentController.InstanceCountOfType<RegisteredLeaf>(), "returned, cycle " + cycle);
                    Assert.IsFalse(leaf.IsRegistered && leaf.IsUnregistered);
                    gameObject.SendMessage("Awake");
                    Assert.AreEqual(1, RegisteredComponentController.InstanceCountOfType<RegisteredLeaf>(), "reused, cycle " + cycle);
                    Assert.IsTrue(leaf.IsRegistered);
                    Assert.IsFalse(leaf.IsUnregistered);
                }
                Object.DestroyImmediate(gameObject);
            });
            CollectionAssert.IsEmpty(warnings);
            Assert.AreEqual(0, RegisteredComponentController.InstanceCountOfType<RegisteredLeaf>());
        }

        [Test]
        public void ASecondAwakeWhileRegisteredOnlyWarns()
        {
            GameObject gameObject = Make("twice");
            Add<RegisteredLeaf>(gameObject);
            string[] warnings = Logged(LogType.Warning, () => gameObject.SendMessage("Awake"));
            Assert.AreEqual(1, warnings.Length);
            StringAssert.Contains("twice", warnings[0]);
            Assert.AreEqual(1, RegisteredComponentController.InstanceCountOfType<RegisteredLeaf>());
        }

        [Test]
        public void RegisteringTwiceOrUnregisteringAnAbsentComponentIsAnError()
        {
            RegisteredLeaf leaf = Add<RegisteredLeaf>(Make("leaf"));
            string[] errors = Logged(LogType.Error, () =>
            {
                RegisteredComponentController._RegisterType(leaf, typeof(RegisteredLeaf));
                RegisteredComponentController._UnregisterType(leaf, typeof(RegistryTests));
            });
            Assert.AreEqual(2, errors.Length);
            Assert.AreEqual(1, RegisteredComponentController.InstanceCountOfType<RegisteredLeaf>());
        }

        [Test]
        public void AddArrayElementGrowsOrMakesTheArray()
        {
            string[] missing = null;
            Assert.AreEqual("a", ArrayHelper.AddArrayElement(ref missing, "a"));
            CollectionAssert.AreEqual(new[] { "a" }, missing);
            int[] numbers = { 4, 5 };
            Assert.AreEqual(0, ArrayHelper.AddArrayElement(ref numbers));
            CollectionAssert.AreEqual(new[] { 4, 5, 0 }, numbers);
            object[] objects = null;
            object fresh = ArrayHelper.AddArrayElement(ref objects);
            Assert.IsNotNull(fresh);
            Assert.AreSame(fresh, objects[0]);
        }
    }
}
