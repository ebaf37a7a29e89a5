using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace Physics2DNUnitTests
{
    // The 2D effectors as script code sees them: the native clamps (to the bit where a bound is
    // not a round float), enumerations passed through unchanged, what each kind is designed for,
    // an effector acting on a body through the script classes alone, and destroyed effectors.
    [TestFixture]
    public class Effector2DTests : Physics2DFixture
    {
        T Effector<T>(string name) where T : Effector2D
        {
            return Make(name, Vector3.zero).AddComponent<T>();
        }

        static uint Bits(float value)
        {
            return BitConverter.ToUInt32(BitConverter.GetBytes(value), 0);
        }

        [Test]
        public void SettersClampAsTheNativeEffectorsDo()
        {
            AreaEffector2D area = Effector<AreaEffector2D>("Area");
            PlatformEffector2D platform = Effector<PlatformEffector2D>("Platform");
            SurfaceEffector2D surface = Effector<SurfaceEffector2D>("Surface");
            PointEffector2D point = Effector<PointEffector2D>("Point");
            BuoyancyEffector2D pool = Effector<BuoyancyEffector2D>("Pool");
            Clamp[] cases =
            {
                new Clamp { name = "surface arc 400", set = v => platform.surfaceArc = v, get = () => platform.surfaceArc, value = 400, stored = 360 },
                new Clamp { name = "surface arc -5", set = v => platform.surfaceArc = v, get = () => platform.surfaceArc, value = -5, stored = 0 },
                new Clamp { name = "side arc 200", set = v => platform.sideArc = v, get = () => platform.sideArc, value = 200, stored = 180 },
                new Clamp { name = "force scale 2", set = v => surface.forceScale = v, get = () => surface.forceScale, value = 2, stored = 1 },
                new Clamp { name = "surface speed 3e6", set = v => surface.speed = v, get = () => surface.speed, value = 3e6f, stored = 1e6f },
                new Clamp { name = "distance scale 0", set = v => point.distanceScale = v, get = () => point.distanceScale, value = 0, stored = 0.0001f },
                new Clamp { name = "point drag NaN", set = v => point.drag = v, get = () => point.drag, value = float.NaN, stored = 0 },
                new Clamp { name = "area drag -1", set = v => area.drag = v, get = () => area.drag, value = -1, stored = 0 },
                new Clamp { name = "area magnitude -2e6", set = v => area.forceMagnitude = v, get = () => area.forceMagnitude, value = -2e6f, stored = -1e6f },
                new Clamp { name = "density -1", set = v => pool.density = v, get = () => pool.density, value = -1, stored = 0 },
                new Clamp { name = "surface level 2e6", set = v => pool.surfaceLevel = v, get = () => pool.surfaceLevel, value = 2e6f, stored = 1e6f },
            };
            AssertClamps(cases);

            // The angle bounds are 359.9999, which is no float: the nearest below.
            area.forceAngle = 720;
            NAssert.AreEqual(0x43B3FFFDu, Bits(area.forceAngle));
            area.forceAngle = -720;
            NAssert.AreEqual(0xC3B3FFFDu, Bits(area.forceAngle));
            pool.flowAngle = 1000;
            NAssert.AreEqual(0x43B3FFFDu, Bits(pool.flowAngle));
        }

        [Test]
        public void EnumerationsAndSwitchesPassThroughUnchanged()
        {
            PointEffector2D point = Effector<PointEffector2D>("Point");
            point.forceMode = EffectorForceMode2D.InverseSquared;
            point.forceSource = EffectorSelection2D.Collider;
            point.forceTarget = EffectorSelection2D.Rigidbody;
            NAssert.AreEqual(EffectorForceMode2D.InverseSquared, point.forceMode);
            NAssert.AreEqual(EffectorSelection2D.Collider, point.forceSource);
            NAssert.AreEqual(EffectorSelection2D.Rigidbody, point.forceTarget);
            point.forceMode = (EffectorForceMode2D)5;
            NAssert.AreEqual(5, (int)point.forceMode, "repaired only by the native consistency check");

            point.useColliderMask = false;
            point.colliderMask = 1 << 5;
            NAssert.IsFalse(point.useColliderMask);
            NAssert.AreEqual(1 << 5, point.colliderMask);

            AreaEffector2D area = Effector<AreaEffector2D>("Area");
            area.useGlobalAngle = true;
            area.forceTarget = EffectorSelection2D.Collider;
            NAssert.IsTrue(area.useGlobalAngle);
            NAssert.AreEqual(EffectorSelection2D.Collider, area.forceTarget);
        }

        [Test]
        public void EachKindSaysWhatItIsDesignedFor()
        {
            Effector2D[] triggers = { Effector<AreaEffector2D>("Area"), Effector<PointEffector2D>("Point"), Effector<BuoyancyEffector2D>("Pool") };
            Effector2D[] solids = { Effector<PlatformEffector2D>("Platform"), Effector<SurfaceEffector2D>("Surface") };
            foreach (Effector2D effector in triggers)
            {
                NAssert.IsTrue(effector.designedForTrigger, effector.name);
                NAssert.IsFalse(effector.designedForNonTrigger, effector.name);
                NAssert.IsTrue(effector.requiresCollider, effector.name);
            }
            foreach (Effector2D effector in solids)
            {
                NAssert.IsFalse(effector.designedForTrigger, effector.name);
                NAssert.IsTrue(effector.designedForNonTrigger, effector.name);
            }
        }

        [Test]
        public void AnAreaEffectorPushesABodyInItsTrigger()
        {
            Engine.EnsureApplicationManagers();
            BoxCollider2D field = Box("Field", Vector3.zero, new Vector2(4, 4));
            field.isTrigger = true;
            field.usedByEffector = true;
            AreaEffector2D area = field.gameObject.AddComponent<AreaEffector2D>();
            area.forceAngle = 90;
            area.forceMagnitude = 50;
            area.drag = 0;
            GameObject crate = Make("Crate", Vector3.zero);
            Rigidbody2D body = crate.AddComponent<Rigidbody2D>();
            body.gravityScale = 0;
            crate.AddComponent<BoxCollider2D>().size = new Vector2(0.5f, 0.5f);
            Engine.StepPhysics2D(5);
            NAssert.Greater(body.velocity.y, 0.5f, "pushed up");
            NAssert.AreEqual(0.0f, body.velocity.x, 1e-4f);

            area.enabled = false;
            Vector2 before = body.velocity;
            Engine.StepPhysics2D(3);
            NAssert.AreEqual(before.y, body.velocity.y, 1e-4f, "a disabled effector pushes nothing");
        }

        [Test]
        public void ADestroyedEffectorRaisesNullReference()
        {
            PlatformEffector2D platform = Effector<PlatformEffector2D>("Gone");
            Object.DestroyImmediate(platform);
            NAssert.Throws<NullReferenceException>(() => platform.surfaceArc = 10);
            NAssert.Throws<NullReferenceException>(() => { bool unused = platform.useOneWay; });
            NAssert.Throws<NullReferenceException>(() => { bool unused = platform.designedForTrigger; });
        }
    }
}
