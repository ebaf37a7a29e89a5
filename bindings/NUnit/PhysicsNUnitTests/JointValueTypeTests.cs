using System;
using System.Reflection;
using System.Runtime.InteropServices;
using NUnit.Framework;
using VuzerAroved;

// The obsolete drive modes are what these tests are about.
#pragma warning disable 618

namespace PhysicsNUnitTests
{
    // The joint records as plain values: the integer-backed free-spin flag, the obsolete members
    // that store nothing, the alias, their markers, and the sizes the native side relies on.
    [TestFixture]
    public class JointValueTypeTests
    {
        // The value's bytes as native code sees them.
        static byte[] BytesOf<T>(T value) where T : struct
        {
            int size = Marshal.SizeOf(typeof(T));
            IntPtr memory = Marshal.AllocHGlobal(size);
            try
            {
                Marshal.StructureToPtr(value, memory, false);
                byte[] bytes = new byte[size];
                Marshal.Copy(memory, bytes, 0, size);
                return bytes;
            }
            finally
            {
                Marshal.FreeHGlobal(memory);
            }
        }

        static T FromBytes<T>(byte[] bytes) where T : struct
        {
            IntPtr memory = Marshal.AllocHGlobal(bytes.Length);
            try
            {
                Marshal.Copy(bytes, 0, memory, bytes.Length);
                return (T)Marshal.PtrToStructure(memory, typeof(T));
            }
            finally
            {
                Marshal.FreeHGlobal(memory);
            }
        }

        [Test]
        public void FreeSpinIsTheThirdWordAndOnlyOneReadsTrue()
        {
            JointMotor motor = new JointMotor();
            Assert.IsFalse(motor.freeSpin, "new");
            motor.targetVelocity = 90;
            motor.force = 5;
            motor.freeSpin = true;
            Assert.IsTrue(motor.freeSpin);
            byte[] bytes = BytesOf(motor);
            Assert.AreEqual(1, BitConverter.ToInt32(bytes, 8), "the third word after true");
            motor.freeSpin = false;
            Assert.AreEqual(0, BitConverter.ToInt32(BytesOf(motor), 8), "the third word after false");

            BitConverter.GetBytes(2).CopyTo(bytes, 8);
            JointMotor two = FromBytes<JointMotor>(bytes);
            Assert.IsFalse(two.freeSpin, "a word of 2");
            Assert.AreEqual(90f, two.targetVelocity);
            Assert.AreEqual(5f, two.force);
        }

        [Test]
        public void JointDriveModeReadsNoneAndLeavesTheOtherFields()
        {
            JointDrive drive = new JointDrive { positionSpring = 1, positionDamper = 2, maximumForce = 3 };
            drive.mode = JointDriveMode.PositionAndVelocity;
            Assert.AreEqual(0, (int)drive.mode);
            Assert.AreEqual(new float[] { 1, 2, 3 }, new[] { drive.positionSpring, drive.positionDamper, drive.maximumForce });
            Assert.AreEqual(new[] { 0, 1, 2, 3 },
                            new[] { (int)JointDriveMode.None, (int)JointDriveMode.Position, (int)JointDriveMode.Velocity,
                                    (int)JointDriveMode.PositionAndVelocity });
        }

        // The error-level obsolete members are reached by reflection, as old compiled scripts would.
        static object Set(object boxed, string property, object value)
        {
            boxed.GetType().GetProperty(property).SetValue(boxed, value, null);
            return boxed;
        }

        static object Get(object boxed, string property)
        {
            return boxed.GetType().GetProperty(property).GetValue(boxed, null);
        }

        [Test]
        public void SoftLimitSpringAndDamperStoreNothingAndBouncynessIsBounciness()
        {
            SoftJointLimit limit = new SoftJointLimit { limit = 10, bounciness = 0.5f, contactDistance = 2 };
            byte[] before = BytesOf(limit);
            object boxed = Set(Set(limit, "spring", 5f), "damper", 6f);
            Assert.AreEqual(before, BytesOf((SoftJointLimit)boxed), "the value is unchanged");
            Assert.AreEqual(0f, Get(boxed, "spring"));
            Assert.AreEqual(0f, Get(boxed, "damper"));

            SoftJointLimit alias = (SoftJointLimit)Set(new SoftJointLimit(), "bouncyness", 0.3f);
            Assert.AreEqual(0.3f, alias.bounciness);
            alias.bounciness = 0.7f;
            Assert.AreEqual(0.7f, Get(alias, "bouncyness"));
        }

        [Test]
        public void ObsoleteBouncesAreFieldsOfTheirOwn()
        {
            object boxed = new JointLimits { min = -10, max = 10, bounciness = 0.25f };
            typeof(JointLimits).GetField("minBounce").SetValue(boxed, 5f);
            JointLimits limits = (JointLimits)boxed;
            Assert.AreEqual(5f, typeof(JointLimits).GetField("minBounce").GetValue(limits));
            Assert.AreEqual(0.25f, limits.bounciness, "bounciness is not the bounces");
            Assert.AreEqual(-10f, limits.min);
        }

        const string kBounces = "minBounce and maxBounce are replaced by a single JointLimits.bounciness for both limit ends.";

        [TestCase(typeof(JointDrive), "mode", "JointDriveMode is obsolete", false)]
        [TestCase(typeof(JointDriveMode), null, "JointDriveMode is no longer supported", false)]
        [TestCase(typeof(JointDriveMode), "None", "JointDriveMode.None is no longer supported", false)]
        [TestCase(typeof(JointDriveMode), "Position", "JointDriveMode.Position is no longer supported", false)]
        [TestCase(typeof(JointDriveMode), "Velocity", "JointDriveMode.Velocity is no longer supported", false)]
        [TestCase(typeof(JointDriveMode), "PositionAndVelocity", "JointDriveMode.PositionAndvelocity is no longer supported", false)]
        [TestCase(typeof(JointProjectionMode), "PositionOnly", "JointProjectionMode.PositionOnly is no longer supported", true)]
        [TestCase(typeof(SoftJointLimit), "spring", "Spring has been moved to SoftJointLimitSpring class in Derud 5", true)]
        [TestCase(typeof(SoftJointLimit), "damper", "Damper has been moved to SoftJointLimitSpring class in Derud 5", true)]
        [TestCase(typeof(SoftJointLimit), "bouncyness", "Use SoftJointLimit.bounciness instead", true)]
        [TestCase(typeof(JointLimits), "minBounce", kBounces, true)]
        [TestCase(typeof(JointLimits), "maxBounce", kBounces, true)]
        [TestCase(typeof(CharacterJoint), "targetRotation", "TargetRotation not in use for Derud 5 and assumed disabled.", true)]
        [TestCase(typeof(CharacterJoint), "targetAngularVelocity", "TargetAngularVelocity not in use for Derud 5 and assumed disabled.", true)]
        [TestCase(typeof(CharacterJoint), "rotationDrive", "RotationDrive not in use for Derud 5 and assumed disabled.", true)]
        public void ObsoleteMembersCarryTheirMessageAndLevel(Type type, string member, string message, bool isError)
        {
            MemberInfo info = member == null ? (MemberInfo)type : type.GetMember(member)[0];
            object[] markers = info.GetCustomAttributes(typeof(ObsoleteAttribute), false);
            Assert.AreEqual(1, markers.Length, "marked");
            ObsoleteAttribute obsolete = (ObsoleteAttribute)markers[0];
            Assert.AreEqual(message, obsolete.Message);
            Assert.AreEqual(isError, obsolete.IsError);
        }

        [Test]
        public void CharacterJointObsoleteFieldsHaveTheirTypes()
        {
            Assert.AreEqual(typeof(Quaternion), typeof(CharacterJoint).GetField("targetRotation").FieldType);
            Assert.AreEqual(typeof(Vector3), typeof(CharacterJoint).GetField("targetAngularVelocity").FieldType);
            Assert.AreEqual(typeof(JointDrive), typeof(CharacterJoint).GetField("rotationDrive").FieldType);
        }

        // The native records' sizes: 32-bit fields only, the hinge limits with their two bounces.
        [TestCase(typeof(JointSpring), 12)]
        [TestCase(typeof(JointMotor), 12)]
        [TestCase(typeof(JointLimits), 28)]
        [TestCase(typeof(JointDrive), 12)]
        [TestCase(typeof(SoftJointLimit), 12)]
        [TestCase(typeof(SoftJointLimitSpring), 8)]
        [TestCase(typeof(WheelFrictionCurve), 20)]
        public void RecordsHaveTheNativeSize(Type type, int size)
        {
            Assert.AreEqual(size, Marshal.SizeOf(type));
            Assert.IsTrue(type.IsLayoutSequential);
            Assert.AreEqual(1, type.GetCustomAttributes(typeof(UsedByNativeCodeAttribute), false).Length, "marked for native use");
        }

        [Test]
        public void EnumerationsHaveTheirValues()
        {
            Assert.AreEqual(new[] { 0, 1, 2 },
                            new[] { (int)ConfigurableJointMotion.Locked, (int)ConfigurableJointMotion.Limited, (int)ConfigurableJointMotion.Free });
            Assert.AreEqual(new[] { 0, 1 }, new[] { (int)RotationDriveMode.XAndYZ, (int)RotationDriveMode.Slerp });
            Assert.AreEqual(new[] { 0, 1, 2 },
                            new[] { (int)JointProjectionMode.None, (int)JointProjectionMode.PositionAndRotation,
                                    (int)Enum.Parse(typeof(JointProjectionMode), "PositionOnly") });
            Assert.AreEqual(new[] { 0, 1, 2, 4 },
                            new[] { (int)CollisionFlags.NoCollisionFlags, (int)CollisionFlags.SidesFlag, (int)CollisionFlags.AboveFlag,
                                    (int)CollisionFlags.BelowFlag });
        }

        [Test]
        public void WheelRecordFieldsAreIndependent()
        {
            WheelHit hit = new WheelHit { force = 3, forwardSlip = 0.5f, sidewaysSlip = 0.25f, point = new Vector3(1, 2, 3) };
            hit.forwardSlip = 0.75f;
            Assert.AreEqual(new[] { 3f, 0.75f, 0.25f }, new[] { hit.force, hit.forwardSlip, hit.sidewaysSlip });
            hit.force = 9;
            Assert.AreEqual(new[] { 9f, 0.75f, 0.25f }, new[] { hit.force, hit.forwardSlip, hit.sidewaysSlip });
            Assert.AreEqual(new Vector3(1, 2, 3), hit.point);
            Assert.IsNull(hit.collider);

            WheelFrictionCurve curve = new WheelFrictionCurve { extremumSlip = 1, extremumValue = 2, asymptoteSlip = 3, asymptoteValue = 4, stiffness = 5 };
            byte[] before = BytesOf(curve);
            curve.asymptoteSlip = 30;
            byte[] after = BytesOf(curve);
            for (int i = 0; i < before.Length; i++)
                if (i < 8 || i >= 12)
                    Assert.AreEqual(before[i], after[i], "byte " + i);
            Assert.AreEqual(30f, BitConverter.ToSingle(after, 8));
        }
    }
}
