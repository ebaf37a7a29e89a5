using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace PhysicsNUnitTests
{
    // Physic materials and a collider's shared and own material.
    [TestFixture]
    public class PhysicMaterialTests : PhysicsFixture
    {
        [Test]
        public void ANewMaterialHasTheDefaults()
        {
            PhysicMaterial material = Keep(new PhysicMaterial("Rubber"));
            Assert.AreEqual("Rubber", material.name);
            Assert.AreEqual(0.6f, material.dynamicFriction, 1e-6f);
            Assert.AreEqual(0.6f, material.staticFriction, 1e-6f);
            Assert.AreEqual(0.0f, material.bounciness);
            Assert.AreEqual(PhysicMaterialCombine.CombineAverage, material.frictionCombine);
            Assert.AreEqual(PhysicMaterialCombine.CombineAverage, material.bounceCombine);
        }

        // Scripts name the modes by these names; the engine reads the values.
        [Test]
        public void CombineModesHaveTheirNamesAndValues()
        {
            string[] names = { "CombineAverage", "CombineMultiply", "CombineMinimum", "CombineMaximum" };
            Assert.AreEqual(names, System.Enum.GetNames(typeof(PhysicMaterialCombine)));
            for (int value = 0; value < names.Length; value++)
                Assert.AreEqual(names[value], System.Enum.GetName(typeof(PhysicMaterialCombine), value));
        }

        [Test]
        public void CombineModesAndTheObsoleteMembers()
        {
            PhysicMaterial material = Keep(new PhysicMaterial());
            material.frictionCombine = PhysicMaterialCombine.CombineMinimum;
            Assert.AreEqual(PhysicMaterialCombine.CombineMinimum, material.frictionCombine);
            material.bounceCombine = PhysicMaterialCombine.CombineMultiply;
            Assert.AreEqual(PhysicMaterialCombine.CombineMultiply, material.bounceCombine);
            material.frictionCombine = (PhysicMaterialCombine)7;
            Assert.AreEqual(PhysicMaterialCombine.CombineAverage, material.frictionCombine, "outside 0..3 averages");
            material.bounciness = 0.5f;
#pragma warning disable 618
            Assert.AreEqual(0.5f, material.bouncyness);
            material.dynamicFriction2 = 3.0f;
            Assert.AreEqual(0.0f, material.dynamicFriction2);
            material.staticFriction2 = 3.0f;
            Assert.AreEqual(0.0f, material.staticFriction2);
            material.frictionDirection = Vector3.one;
            Assert.AreEqual(Vector3.zero, material.frictionDirection);
            material.frictionDirection2 = Vector3.one;
            Assert.AreEqual(Vector3.zero, material.frictionDirection2);
#pragma warning restore 618
        }

        // A destroyed material raises from every member that reaches the engine, the obsolete
        // second frictions too; only the friction directions never look at their material.
        [Test]
        public void OnADestroyedMaterialOnlyTheFrictionDirectionsRaiseNothing()
        {
            PhysicMaterial gone = new PhysicMaterial("Gone");
            Object.DestroyImmediate(gone);
#pragma warning disable 618
            var raising = new[]
            {
                new { Name = "get dynamicFriction2", Call = (System.Action)(() => { float unused = gone.dynamicFriction2; }) },
                new { Name = "set dynamicFriction2", Call = (System.Action)(() => gone.dynamicFriction2 = 1.0f) },
                new { Name = "get staticFriction2", Call = (System.Action)(() => { float unused = gone.staticFriction2; }) },
                new { Name = "set staticFriction2", Call = (System.Action)(() => gone.staticFriction2 = 1.0f) },
                new { Name = "set dynamicFriction", Call = (System.Action)(() => gone.dynamicFriction = 0.5f) },
            };
            foreach (var member in raising)
                Assert.Throws<System.NullReferenceException>(() => member.Call(), member.Name);
            Assert.AreEqual(Vector3.zero, gone.frictionDirection);
            gone.frictionDirection2 = Vector3.one;
            Assert.AreEqual(Vector3.zero, gone.frictionDirection2);
#pragma warning restore 618
        }

        [Test]
        public void ReadingTheMaterialOfAColliderWithoutOneMakesItsOwnDefaultOnce()
        {
            BoxCollider box = MakeBox("Box", Vector3.zero);
            Assert.IsNull(box.sharedMaterial);
            PhysicMaterial own = Keep(box.material);
            Assert.AreEqual("Default (Instance)", own.name);
            Assert.AreEqual(0.6f, own.dynamicFriction, 1e-6f);
            Assert.AreEqual(0.0f, own.bounciness);
            Assert.AreSame(own, box.material, "the second read returns the same copy");
            Assert.AreSame(own, box.sharedMaterial);
        }

        [Test]
        public void ASharedMaterialIsCopiedOnceForTheCollider()
        {
            PhysicMaterial shared = Keep(new PhysicMaterial("Ice"));
            shared.dynamicFriction = 0.1f;
            BoxCollider box = MakeBox("Box", Vector3.zero);
            box.sharedMaterial = shared;
            Assert.AreSame(shared, box.sharedMaterial);
            PhysicMaterial own = Keep(box.material);
            Assert.AreNotSame(shared, own);
            Assert.AreEqual("Ice (Instance)", own.name);
            Assert.AreEqual(0.1f, own.dynamicFriction, 1e-6f);
            Assert.AreSame(own, box.material);
            Assert.AreSame(own, box.sharedMaterial);
            box.material = null;
            Assert.IsNull(box.sharedMaterial, "null selects the default material");
        }
    }
}
