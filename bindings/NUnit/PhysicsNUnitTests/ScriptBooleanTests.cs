using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace PhysicsNUnitTests
{
    // A script bool is one byte, and code that builds one from a byte (interop, unsafe casts) can
    // hand the physics components any value: every byte but 0 is true, and the component keeps
    // true or false, never the byte.
    [TestFixture]
    public class ScriptBooleanTests : PhysicsFixture
    {
        [TestCase((byte)2, (byte)1)]
        [TestCase((byte)0x80, (byte)1)]
        [TestCase((byte)0, (byte)0)]
        public void AnyNonZeroByteIsStoredAsTrue(byte given, byte stored)
        {
            Rigidbody body = FreeBody("Body", new Vector3(0, 5, 0));
            HingeJoint hinge = body.gameObject.AddComponent<HingeJoint>();
            CharacterJoint character = FreeBody("Character", new Vector3(2, 5, 0)).gameObject.AddComponent<CharacterJoint>();
            CharacterController controller = MakeObject("Walker", new Vector3(4, 5, 0)).AddComponent<CharacterController>();
            Cloth cloth = MakeObject("Flag", new Vector3(6, 5, 0)).AddComponent<Cloth>();
            bool value = Engine.BooleanOfByte(given);
            var cases = new[]
            {
                Tuple.Create("Joint.enablePreprocessing", (Action)(() => hinge.enablePreprocessing = value), (Func<bool>)(() => hinge.enablePreprocessing)),
                Tuple.Create("Joint.enableCollision", (Action)(() => hinge.enableCollision = value), (Func<bool>)(() => hinge.enableCollision)),
                Tuple.Create("HingeJoint.useLimits", (Action)(() => hinge.useLimits = value), (Func<bool>)(() => hinge.useLimits)),
                Tuple.Create("CharacterJoint.enableProjection", (Action)(() => character.enableProjection = value), (Func<bool>)(() => character.enableProjection)),
                Tuple.Create("CharacterController.detectCollisions", (Action)(() => controller.detectCollisions = value), (Func<bool>)(() => controller.detectCollisions)),
                Tuple.Create("Rigidbody.useGravity", (Action)(() => body.useGravity = value), (Func<bool>)(() => body.useGravity)),
                Tuple.Create("Rigidbody.detectCollisions", (Action)(() => body.detectCollisions = value), (Func<bool>)(() => body.detectCollisions)),
                Tuple.Create("Cloth.useGravity", (Action)(() => cloth.useGravity = value), (Func<bool>)(() => cloth.useGravity)),
            };
            foreach (var c in cases)
            {
                c.Item2();
                Assert.AreEqual(stored, Engine.ByteOfBoolean(c.Item3()), c.Item1);
            }

            // The fade's target is 1 for true, 0 for false.
            cloth.enabled = Engine.BooleanOfByte(1);
            cloth.SetEnabledFading(value, 0.25f);
            float fade, target, seconds;
            Engine.ClothFade(cloth, out fade, out target, out seconds);
            Assert.AreEqual((float)stored, target, "Cloth.SetEnabledFading");
        }
    }
}
