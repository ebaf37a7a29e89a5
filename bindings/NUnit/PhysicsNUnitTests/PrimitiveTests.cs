using NUnit.Framework;
using VuzerAroved;

namespace PhysicsNUnitTests
{
    // The built-in shapes made from script code: their components in order, the collider's size
    // and the material they are drawn with.
    [TestFixture]
    public class PrimitiveTests : PhysicsFixture
    {
        [TestCase(PrimitiveType.Sphere, "Sphere", typeof(SphereCollider))]
        [TestCase(PrimitiveType.Capsule, "Capsule", typeof(CapsuleCollider))]
        [TestCase(PrimitiveType.Cylinder, "Cylinder", typeof(CapsuleCollider))]
        [TestCase(PrimitiveType.Cube, "Cube", typeof(BoxCollider))]
        [TestCase(PrimitiveType.Plane, "Plane", typeof(MeshCollider))]
        [TestCase(PrimitiveType.Quad, "Quad", typeof(MeshCollider))]
        public void APrimitiveIsDrawnWithTheDefaultMaterial(PrimitiveType type, string name, System.Type collider)
        {
            GameObject primitive = Keep(GameObject.CreatePrimitive(type));
            Assert.AreEqual(name, primitive.name);
            Component[] components = primitive.GetComponents<Component>();
            Assert.AreEqual(4, components.Length);
            Assert.IsInstanceOf<Transform>(components[0]);
            Assert.IsInstanceOf<MeshFilter>(components[1]);
            Assert.IsInstanceOf(collider, components[2]);
            Assert.IsInstanceOf<MeshRenderer>(components[3]);

            MeshRenderer renderer = primitive.GetComponent<MeshRenderer>();
            Assert.AreEqual(1, renderer.sharedMaterials.Length, "one material slot");
            Assert.IsNotNull(renderer.sharedMaterial, "slot 0 holds the default diffuse material");
        }

        [TestCase(PrimitiveType.Capsule)]
        [TestCase(PrimitiveType.Cylinder)]
        public void CapsuleShapedPrimitivesAreTwoUnitsHigh(PrimitiveType type)
        {
            GameObject primitive = Keep(GameObject.CreatePrimitive(type));
            Assert.AreEqual(2.0f, primitive.GetComponent<CapsuleCollider>().height);
        }

        [Test]
        public void EveryPrimitiveSharesOneDefaultMaterial()
        {
            Material cube = Keep(GameObject.CreatePrimitive(PrimitiveType.Cube)).GetComponent<Renderer>().sharedMaterial;
            Material sphere = Keep(GameObject.CreatePrimitive(PrimitiveType.Sphere)).GetComponent<Renderer>().sharedMaterial;
            Assert.IsNotNull(cube);
            Assert.AreSame(cube, sphere);
        }
    }
}
