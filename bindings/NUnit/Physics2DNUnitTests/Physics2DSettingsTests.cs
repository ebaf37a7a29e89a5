using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace Physics2DNUnitTests
{
    // Physics2D's settings, collision filters and contact tests as script code sees them.
    [TestFixture]
    public class Physics2DSettingsTests : Physics2DFixture
    {
        [Test]
        public void SettingsReadBackTheirDefaultsAndClamps()
        {
            NAssert.AreEqual(new Vector2(0, -9.81f), Physics2D.gravity);
            NAssert.AreEqual(8, Physics2D.velocityIterations);
            NAssert.AreEqual(3, Physics2D.positionIterations);
            NAssert.IsTrue(Physics2D.queriesHitTriggers);
            NAssert.IsTrue(Physics2D.queriesStartInColliders);
            NAssert.IsFalse(Physics2D.changeStopsCallbacks);
            NAssert.AreEqual(2.0f, Physics2D.angularSleepTolerance);

            Physics2D.velocityIterations = 0;
            NAssert.AreEqual(1, Physics2D.velocityIterations);
            Physics2D.timeToSleep = 0;
            NAssert.AreEqual(0.0001f, Physics2D.timeToSleep);
            Physics2D.maxRotationSpeed = 2e6f;
            NAssert.AreEqual(1e6f, Physics2D.maxRotationSpeed);
            Physics2D.gravity = new Vector2(1, 2);
            NAssert.AreEqual(new Vector2(1, 2), Physics2D.gravity);
            Physics2D.queriesHitTriggers = false;
            NAssert.IsFalse(Physics2D.queriesHitTriggers);
        }

        [Test]
        public void LayerFiltersAreSymmetricAndRefuseLayersOutsideTheRange()
        {
            Physics2D.IgnoreLayerCollision(3, 5);
            NAssert.IsTrue(Physics2D.GetIgnoreLayerCollision(3, 5));
            NAssert.IsTrue(Physics2D.GetIgnoreLayerCollision(5, 3));
            Physics2D.IgnoreLayerCollision(5, 3, false);
            NAssert.IsFalse(Physics2D.GetIgnoreLayerCollision(3, 5));

            m_Logged.Clear();
            Physics2D.IgnoreLayerCollision(3, 40);
            NAssert.IsFalse(Physics2D.GetIgnoreLayerCollision(3, 40));
            CollectionAssert.AreEqual(new[] {
                "Failed IgnoreLayerCollision : layer numbers must be between 0 and 31",
                "Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31" }, m_Logged);
        }

        [Test]
        public void ColliderPairsAreIgnoredInEitherOrderAndMissingCollidersChangeNothing()
        {
            BoxCollider2D a = Box("A", Vector3.zero, Vector2.one);
            BoxCollider2D b = Box("B", Vector3.zero, Vector2.one);
            Physics2D.IgnoreCollision(a, b);
            NAssert.IsTrue(Physics2D.GetIgnoreCollision(b, a));
            Physics2D.IgnoreCollision(b, a, false);
            NAssert.IsFalse(Physics2D.GetIgnoreCollision(a, b));

            Physics2D.IgnoreCollision(a, null);
            NAssert.IsFalse(Physics2D.GetIgnoreCollision(a, null));
            Object.DestroyImmediate(b.gameObject);
            Physics2D.IgnoreCollision(a, b, true);
            NAssert.IsFalse(Physics2D.GetIgnoreCollision(a, b), "a destroyed collider raises nothing and changes nothing");

            NAssert.IsFalse(Physics2D.IsTouching(a, a));
            NAssert.AreEqual(Physics2D.IsTouchingLayers(a), Physics2D.IsTouchingLayers(a, -1));
            NAssert.IsFalse(Physics2D.IsTouchingLayers(null));
        }

        [Test]
        public void DragMovementTwiceRestoresTheFirstCallsBodiesFirst()
        {
            GameObject first = Make("First", Vector3.zero);
            Rigidbody2D firstBody = first.AddComponent<Rigidbody2D>();
            GameObject second = Make("Second", new Vector3(5, 0, 0));
            Rigidbody2D secondBody = second.AddComponent<Rigidbody2D>();
            GameObject still = Make("Still", new Vector3(10, 0, 0));
            Rigidbody2D stillBody = still.AddComponent<Rigidbody2D>();
            stillBody.isKinematic = true;

            Physics2D.SetEditorDragMovement(true, new[] { first, still });
            NAssert.IsTrue(firstBody.isKinematic);
            Physics2D.SetEditorDragMovement(true, new[] { second });
            NAssert.IsFalse(firstBody.isKinematic, "the first call's body is given back first");
            NAssert.IsTrue(secondBody.isKinematic);
            Physics2D.SetEditorDragMovement(false, null);
            NAssert.IsFalse(secondBody.isKinematic);
            NAssert.IsTrue(stillBody.isKinematic, "a body kinematic before stays so");
            NAssert.Throws<System.NullReferenceException>(() => Physics2D.SetEditorDragMovement(true, null));
        }
    }
}
