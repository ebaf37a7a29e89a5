using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace Physics2DNUnitTests
{
    // The 2D rigid body as script code sees it: defaults of the shorter overloads, flags that are
    // one bit, conversions, and a body that stands for the colliders it carries.
    [TestFixture]
    public class Rigidbody2DTests : Physics2DFixture
    {
        [Test]
        public void FlagsOverloadsAndConversionsAgree()
        {
            Engine.EnsureApplicationManagers();
            Rigidbody2D body = Make("Body", new Vector3(1, 2, 0)).AddComponent<Rigidbody2D>();
            NAssert.AreEqual(1.0f, body.mass);
            NAssert.AreEqual(new Vector2(1, 2), body.position);
#pragma warning disable 618
            body.fixedAngle = true;
            NAssert.IsTrue(body.freezeRotation);
            NAssert.AreEqual(RigidbodyConstraints2D.FreezeRotation, body.constraints);
            body.freezeRotation = false;
            NAssert.IsFalse(body.fixedAngle);
#pragma warning restore 618
            NAssert.AreEqual(!body.IsSleeping(), body.IsAwake());
            body.Sleep();
            NAssert.IsTrue(body.IsSleeping());
            NAssert.IsFalse(body.IsAwake());
            body.WakeUp();
            NAssert.IsTrue(body.IsAwake());

            body.rotation = 30;
            Vector2 p = new Vector2(3, -4);
            Vector2 back = body.GetRelativePoint(body.GetPoint(p));
            NAssert.AreEqual(p.x, back.x, 1e-4f);
            NAssert.AreEqual(p.y, back.y, 1e-4f);

            body.gravityScale = 0;
            body.AddForce(new Vector2(1, 0), ForceMode2D.Impulse);
            NAssert.AreEqual(1.0f, body.velocity.x, 1e-5f, "an impulse over unit mass");
            body.velocity = Vector2.zero;
            body.AddForce(new Vector2(1, 0), (ForceMode2D)2);
            NAssert.AreEqual(1.0f, body.velocity.x, 1e-5f, "any mode but a force acts as an impulse");
            body.velocity = Vector2.zero;
            body.AddForce(new Vector2(1, 0));
            NAssert.AreEqual(0.0f, body.velocity.x, "a force waits for the step");
            NAssert.AreEqual(body.IsTouchingLayers(), body.IsTouchingLayers(-1));

            body.mass = 0;
            NAssert.AreEqual(0.0001f, body.mass);
        }

        [Test]
        public void TheOldNameOfDiscreteDetectionStaysUsable()
        {
            Rigidbody2D body = Make("Body", Vector3.zero).AddComponent<Rigidbody2D>();
            body.collisionDetectionMode = CollisionDetectionMode2D.Continuous;
#pragma warning disable 618
            body.collisionDetectionMode = CollisionDetectionMode2D.None;
#pragma warning restore 618
            NAssert.AreEqual(CollisionDetectionMode2D.Discrete, body.collisionDetectionMode);

            var marker = (System.ObsoleteAttribute)System.Attribute.GetCustomAttribute(
                typeof(CollisionDetectionMode2D).GetField("None"), typeof(System.ObsoleteAttribute));
            NAssert.IsNotNull(marker);
            NAssert.IsFalse(marker.IsError, "a warning, so that old scripts still build");
            NAssert.AreEqual("Enum member CollisionDetectionMode2D.None has been deprecated. Use CollisionDetectionMode2D.Discrete instead (DerudUpgradable) -> Discrete", marker.Message);
        }

        [Test]
        public void AHitOnABodysColliderStandsForTheBody()
        {
            GameObject cart = Make("Cart", Vector3.zero);
            Rigidbody2D body = cart.AddComponent<Rigidbody2D>();
            BoxCollider2D box = cart.AddComponent<BoxCollider2D>();
            NAssert.AreSame(body, box.attachedRigidbody);
            Physics2D.queriesStartInColliders = false;
            RaycastHit2D hit = Physics2D.Raycast(new Vector2(-5, 0), Vector2.right);
            NAssert.AreSame(box, hit.collider);
            NAssert.AreSame(body, hit.rigidbody);
            NAssert.AreSame(cart.transform, hit.transform);
        }

        [Test]
        public void AConstantForceKeepsItsValuesAsGiven()
        {
            ConstantForce2D push = Make("Pushed", Vector3.zero).AddComponent<ConstantForce2D>();
            push.force = new Vector2(3, -2);
            NAssert.AreEqual(new Vector2(3, -2), push.force);
            push.relativeForce = new Vector2(-1, 0.5f);
            NAssert.AreEqual(new Vector2(-1, 0.5f), push.relativeForce);
            push.torque = 57.2958f;
            NAssert.AreEqual(57.2958f, push.torque);
        }
    }
}
