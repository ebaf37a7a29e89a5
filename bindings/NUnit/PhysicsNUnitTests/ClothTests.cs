using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace PhysicsNUnitTests
{
    // The script Cloth over a native cloth made from a skinned 4 x 4 flag: its settings and their
    // reports, the switches carried as floats and booleans, the array members and their faults,
    // and the cloth's value types.
    [TestFixture]
    public class ClothTests : PhysicsFixture
    {
        const int kSide = 4;
        Cloth m_Cloth;

        static Mesh FlagMesh()
        {
            Vector3[] vertices = new Vector3[kSide * kSide];
            for (int r = 0; r < kSide; r++)
                for (int c = 0; c < kSide; c++)
                    vertices[r * kSide + c] = new Vector3(c * 0.1f, -r * 0.1f, 0);
            List<int> triangles = new List<int>();
            for (int r = 0; r + 1 < kSide; r++)
                for (int c = 0; c + 1 < kSide; c++)
                {
                    int a = r * kSide + c;
                    triangles.AddRange(new int[] { a, a + kSide, a + 1, a + 1, a + kSide, a + kSide + 1 });
                }
            Mesh mesh = new Mesh();
            mesh.vertices = vertices;
            mesh.triangles = triangles.ToArray();
            return mesh;
        }

        [SetUp]
        public void MakeFlag()
        {
            GameObject flag = MakeObject("Flag", Vector3.zero);
            m_Cloth = flag.AddComponent<Cloth>();
            SkinnedMeshRenderer renderer = flag.GetComponent<SkinnedMeshRenderer>();
            Assert.IsNotNull(renderer, "the cloth brings its renderer");
            renderer.sharedMesh = Keep(FlagMesh());
        }

        [Test]
        public void TheFlagsMeshBecomesTheClothsParticles()
        {
            Assert.AreEqual(kSide * kSide, m_Cloth.vertices.Length);
            Assert.AreEqual(kSide * kSide, m_Cloth.normals.Length);
            Assert.AreEqual(new Vector3(0.1f, 0, 0), m_Cloth.vertices[1]);
            ClothSkinningCoefficient[] coefficients = m_Cloth.coefficients;
            Assert.AreEqual(kSide * kSide, coefficients.Length);
            Assert.AreEqual(float.MaxValue, coefficients[3].maxDistance, "unlimited when new");
            Assert.AreEqual(float.MaxValue, coefficients[3].collisionSphereDistance);
        }

        [Test]
        public void AClothWithoutAMeshHasNoVertices()
        {
            Cloth bare = MakeObject("Bare", Vector3.zero).AddComponent<Cloth>();
            Assert.AreEqual(0, bare.vertices.Length);
            Assert.AreEqual(0, bare.coefficients.Length);
        }

        // property, value set, value read, report (null for none)
        public static readonly object[] kLimitedValues = {
            new object[] { "damping", 1.5f, 1.0f, "value must be smaller than or equal to 1" },
            new object[] { "friction", -0.2f, 0.0f, "value must be greater than or equal to 0" },
            new object[] { "bendingStiffness", -1.0f, 0.0f, "value must be greater than or equal to 0" },
            new object[] { "stretchingStiffness", 0.0f, 0.0f, "value must be greater than 0" },
            new object[] { "stretchingStiffness", 3.0f, 1.0f, "value must be smaller than or equal to 1" },
            new object[] { "collisionMassScale", -2.0f, 0.0f, "value must be greater than or equal to 0" },
            new object[] { "sleepThreshold", -0.5f, 0.0f, "value must be greater than or equal to 0" },
            new object[] { "sleepThreshold", 0.3f, 0.3f, null },
            new object[] { "worldVelocityScale", 4.0f, 4.0f, null },
            new object[] { "worldAccelerationScale", 0.25f, 0.25f, null },
        };

        [TestCaseSource("kLimitedValues")]
        public void FloatSettersLimitWithTheirReports(string property, float value, float read, string report)
        {
            PropertyInfo info = typeof(Cloth).GetProperty(property);
            List<string> logged = LoggedBy(() => info.SetValue(m_Cloth, value, null));
            Assert.AreEqual(read, (float)info.GetValue(m_Cloth, null));
            if (report == null)
                Assert.IsEmpty(logged);
            else
                CollectionAssert.Contains(logged, report);
        }

        [TestCase(0.3f, 1.0f)]
        [TestCase(0.0f, 0.0f)]
        [TestCase(-0.0f, 0.0f)]
        [TestCase(float.NaN, 1.0f)]
        [TestCase(-7.0f, 1.0f)]
        public void SwitchesCarriedAsFloatsReadOneOrZero(float value, float read)
        {
            m_Cloth.useContinuousCollision = value;
            Assert.AreEqual(read, m_Cloth.useContinuousCollision);
            m_Cloth.useVirtualParticles = value;
            Assert.AreEqual(read, m_Cloth.useVirtualParticles);
        }

        [Test]
        public void SolverFrequencyFalseIsReportedAndEndsAsOne()
        {
            Assert.IsTrue(m_Cloth.solverFrequency, "120 has a low byte");
            CollectionAssert.Contains(LoggedBy(() => m_Cloth.solverFrequency = false),
                                      "value must be greater than or equal to 1");
            Assert.IsTrue(m_Cloth.solverFrequency);
            Assert.IsEmpty(LoggedBy(() => m_Cloth.solverFrequency = true));
            Assert.IsTrue(m_Cloth.solverFrequency);
        }

        [Test]
        public void VectorsBooleansAndSelfCollision()
        {
            m_Cloth.externalAcceleration = new Vector3(1, 2, 3);
            Assert.AreEqual(new Vector3(1, 2, 3), m_Cloth.externalAcceleration);
            m_Cloth.randomAcceleration = new Vector3(-1, 0, 0.5f);
            Assert.AreEqual(new Vector3(-1, 0, 0.5f), m_Cloth.randomAcceleration);
            Assert.IsTrue(m_Cloth.useGravity);
            m_Cloth.useGravity = false;
            Assert.IsFalse(m_Cloth.useGravity);

            PropertyInfo selfCollision = typeof(Cloth).GetProperty("selfCollision");
            selfCollision.SetValue(m_Cloth, true, null);
            Assert.IsFalse((bool)selfCollision.GetValue(m_Cloth, null), "never on");
            ObsoleteAttribute obsolete = (ObsoleteAttribute)selfCollision.GetCustomAttributes(typeof(ObsoleteAttribute), false)[0];
            Assert.AreEqual("Deprecated. Cloth.selfCollisions is no longer supported since Derud 5.0.", obsolete.Message);
            Assert.IsTrue(obsolete.IsError);
        }

        [Test]
        public void EnabledFadingWithoutATimeIsHalfASecond()
        {
            m_Cloth.enabled = false;
            Assert.IsFalse(m_Cloth.enabled);
            float fade, target, seconds;
            m_Cloth.SetEnabledFading(true);
            Assert.IsTrue(m_Cloth.enabled, "enabled at once");
            Engine.ClothFade(m_Cloth, out fade, out target, out seconds);
            Assert.AreEqual(0.0f, fade, "from the skinned pose");
            Assert.AreEqual(1.0f, target);
            Assert.AreEqual(0.5f, seconds);

            m_Cloth.SetEnabledFading(false, 0.25f);
            Engine.ClothFade(m_Cloth, out fade, out target, out seconds);
            Assert.AreEqual(0.0f, target);
            Assert.AreEqual(0.25f, seconds);
            Assert.IsTrue(m_Cloth.enabled, "fading out keeps it on until the fade ends");
            m_Cloth.SetEnabledFading(true, 0.5f);
            float fade2, target2, seconds2;
            Engine.ClothFade(m_Cloth, out fade2, out target2, out seconds2);
            Assert.AreEqual(1.0f, target2);
            Assert.AreEqual(0.5f, seconds2, "the same as the one-argument form");
            m_Cloth.ClearTransformMotion();
        }

        [Test]
        public void CoefficientsOfTheClothsLengthReplaceAllOthersAreReported()
        {
            ClothSkinningCoefficient[] coefficients = m_Cloth.coefficients;
            for (int i = 0; i < coefficients.Length; i++)
            {
                coefficients[i].maxDistance = 0.01f * i;
                coefficients[i].collisionSphereDistance = 0.5f;
            }
            m_Cloth.coefficients = coefficients;
            Assert.AreEqual(coefficients[5].maxDistance, m_Cloth.coefficients[5].maxDistance);
            Assert.AreEqual(0.5f, m_Cloth.coefficients[5].collisionSphereDistance);

            foreach (int length in new int[] { coefficients.Length - 1, coefficients.Length + 1, 0 })
            {
                ClothSkinningCoefficient[] wrong = new ClothSkinningCoefficient[length];
                CollectionAssert.Contains(LoggedBy(() => m_Cloth.coefficients = wrong),
                                          "Number of coefficients must match number of vertices!", length.ToString());
                Assert.AreEqual(coefficients[5].maxDistance, m_Cloth.coefficients[5].maxDistance, "unchanged");
            }
        }

        [Test]
        public void NullArraysRaiseWithTheirMessagesAndChangeNothing()
        {
            SphereCollider ball = MakeObject("Ball", Vector3.one).AddComponent<SphereCollider>();
            m_Cloth.sphereColliders = new ClothSphereColliderPair[] { new ClothSphereColliderPair(ball) };
            ClothSkinningCoefficient[] before = m_Cloth.coefficients;

            // A null coefficient array counts as an empty one: the count is refused, nothing raised.
            CollectionAssert.Contains(LoggedBy(() => m_Cloth.coefficients = null),
                                      "Number of coefficients must match number of vertices!");
            NullReferenceException e = Assert.Throws<NullReferenceException>(() => m_Cloth.sphereColliders = null);
            Assert.AreEqual("sphereColliders array is null", e.Message);
            e = Assert.Throws<NullReferenceException>(() => m_Cloth.capsuleColliders = null);
            Assert.AreEqual("capsuleColliders array is null", e.Message);

            Assert.AreEqual(before.Length, m_Cloth.coefficients.Length);
            Assert.AreEqual(1, m_Cloth.sphereColliders.Length);
            Assert.AreSame(ball, m_Cloth.sphereColliders[0].first);
        }

        [Test]
        public void ColliderListsRoundTripAndGoneCollidersReadNull()
        {
            SphereCollider a = MakeObject("A", Vector3.one).AddComponent<SphereCollider>();
            SphereCollider b = MakeObject("B", Vector3.one * 2).AddComponent<SphereCollider>();
            m_Cloth.sphereColliders = new ClothSphereColliderPair[] {
                new ClothSphereColliderPair(a, b), new ClothSphereColliderPair(b), new ClothSphereColliderPair(null, a) };
            ClothSphereColliderPair[] pairs = m_Cloth.sphereColliders;
            Assert.AreEqual(3, pairs.Length);
            Assert.AreSame(a, pairs[0].first);
            Assert.AreSame(b, pairs[0].second);
            Assert.AreSame(b, pairs[1].first);
            Assert.IsNull(pairs[1].second);
            Assert.IsNull(pairs[2].first);
            Assert.AreSame(a, pairs[2].second);
            m_Cloth.sphereColliders = new ClothSphereColliderPair[0];
            Assert.AreEqual(0, m_Cloth.sphereColliders.Length, "an empty array empties the list");

            CapsuleCollider first = MakeObject("C1", Vector3.zero).AddComponent<CapsuleCollider>();
            CapsuleCollider gone = MakeObject("C2", Vector3.zero).AddComponent<CapsuleCollider>();
            CapsuleCollider third = MakeObject("C3", Vector3.zero).AddComponent<CapsuleCollider>();
            Object.DestroyImmediate(gone);
            m_Cloth.capsuleColliders = new CapsuleCollider[] { first, gone, third };
            CapsuleCollider[] capsules = m_Cloth.capsuleColliders;
            Assert.AreEqual(3, capsules.Length);
            Assert.AreSame(first, capsules[0]);
            Assert.IsNull(capsules[1], "a destroyed collider becomes an empty entry");
            Assert.AreSame(third, capsules[2]);
        }

        [Test]
        public void ADestroyedClothRaisesAndSelfCollisionNever()
        {
            Cloth gone = m_Cloth;
            Object.DestroyImmediate(gone);
            Assert.Throws<NullReferenceException>(() => { float unused = gone.damping; });
            Assert.Throws<NullReferenceException>(() => gone.damping = 0.5f);
            Assert.Throws<NullReferenceException>(() => { Vector3[] unused = gone.vertices; });
            Assert.Throws<NullReferenceException>(() => gone.coefficients = new ClothSkinningCoefficient[0]);
            PropertyInfo selfCollision = typeof(Cloth).GetProperty("selfCollision");
            Assert.IsFalse((bool)selfCollision.GetValue(gone, null), "the target is not looked at");
        }

        [Test]
        public void PairConstructorsAndRecordSizes()
        {
            SphereCollider a = MakeObject("A", Vector3.one).AddComponent<SphereCollider>();
            SphereCollider b = MakeObject("B", Vector3.one).AddComponent<SphereCollider>();
            ClothSphereColliderPair one = new ClothSphereColliderPair(a);
            Assert.AreSame(a, one.first);
            Assert.IsNull(one.second);
            ClothSphereColliderPair two = new ClothSphereColliderPair(a, b);
            Assert.AreSame(a, two.first);
            Assert.AreSame(b, two.second);
            two.second = null;
            Assert.IsNull(two.second);
            Assert.AreEqual(8, Marshal.SizeOf(typeof(ClothSkinningCoefficient)));
            ClothSkinningCoefficient fresh = new ClothSkinningCoefficient();
            Assert.AreEqual(0.0f, fresh.maxDistance);
            Assert.AreEqual(0.0f, fresh.collisionSphereDistance);
        }
    }
}
