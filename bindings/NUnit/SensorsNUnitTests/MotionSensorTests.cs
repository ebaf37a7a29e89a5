using System;
using System.Diagnostics;
using System.IO;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

#pragma warning disable 618 // the obsolete gyroscope query is tested beside its replacement

namespace DerudTests.Sensors
{
    // The shell's motion sensors over the kernel's IIO devices, read through the script API: a
    // fixture tree laid out as /sys/bus/iio/devices gives known raw values and scales.
    [TestFixture]
    public class MotionSensorTests
    {
        const float kTolerance = 1e-5f;
        string m_Root;

        // An IIO device folder with the three channels of `kind`, its attributes as given.
        void Device(string name, string kind, string[] raw, string scale, string offset = null)
        {
            string folder = Path.Combine(m_Root, name);
            Directory.CreateDirectory(folder);
            string[] axes = { "x", "y", "z" };
            for (int i = 0; i < 3; i++)
                File.WriteAllText(Path.Combine(folder, "in_" + kind + "_" + axes[i] + "_raw"), raw[i] + "\n");
            File.WriteAllText(Path.Combine(folder, "in_" + kind + "_scale"), scale + "\n");
            if (offset != null)
                File.WriteAllText(Path.Combine(folder, "in_" + kind + "_offset"), offset + "\n");
            File.WriteAllText(Path.Combine(folder, "name"), kind + "-fixture\n");
        }

        [SetUp]
        public void FixtureTree()
        {
            m_Root = Path.Combine(Path.GetTempPath(), "iio-nunit-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(m_Root);
            // 0.00980665 m/s^2 a unit: 100 units are a tenth of standard gravity.
            Device("iio:device0", "accel", new[] { "100", "-250", "1000" }, "0.00980665");
            // (raw + offset) * scale: (15 - 5, 25 - 5, -25 - 5) milliradians a second.
            Device("iio:device1", "anglvel", new[] { "15", "25", "-25" }, "0.001", "-5");
            // Gauss: (0.2, 0, -0.4), that is (20, 0, -40) microtesla.
            Device("iio:device2", "magn", new[] { "200", "0", "-400" }, "0.001");
        }

        [TearDown]
        public void Remove()
        {
            Engine.StopShellSensors();
            Directory.Delete(m_Root, true);
        }

        static bool Near(Vector3 a, Vector3 b)
        {
            return Math.Abs(a.x - b.x) < kTolerance && Math.Abs(a.y - b.y) < kTolerance && Math.Abs(a.z - b.z) < kTolerance;
        }

        // Frames until `read` gives `expected` (the sensor workers read at their own pace), at
        // most 30 seconds; the last reading is asserted.
        static void Eventually(Func<Vector3> read, Vector3 expected, string what)
        {
            Vector3 got = read();
            for (var clock = Stopwatch.StartNew(); !Near(got, expected) && clock.Elapsed < TimeSpan.FromSeconds(30);)
            {
                System.Threading.Thread.Sleep(5);
                Engine.SensorFrame();
                got = read();
            }
            NAssert.IsTrue(Near(got, expected), what + ": expected " + expected.ToString("F5") + ", got " + got.ToString("F5"));
        }

        // The device's (x, y) as the interface in each orientation reports them.
        [TestCase(1, true, -0.1f, 0.25f, 0.01f, 0.02f)]
        [TestCase(2, true, 0.1f, -0.25f, -0.01f, -0.02f)]
        [TestCase(3, true, -0.25f, -0.1f, -0.02f, 0.01f)]
        [TestCase(4, true, 0.25f, 0.1f, 0.02f, -0.01f)]
        [TestCase(3, false, -0.1f, 0.25f, 0.01f, 0.02f)]
        public void AccelerationAndRotationRateTurnWithTheInterface(int orientation, bool compensate, float ax, float ay, float gx, float gy)
        {
            Engine.UseShellSensors(m_Root);
            Input.compensateSensors = compensate;
            NAssert.AreEqual(compensate, Input.compensateSensors);
            Engine.SetSensorOrientation(orientation);
            Input.gyro.enabled = true;
            NAssert.IsTrue(Input.gyro.enabled);
            // Units pulled toward the ground: lying face up reads -1 g on z.
            Eventually(() => Input.acceleration, new Vector3(ax, ay, -1.0f), "acceleration");
            Eventually(() => Input.gyro.rotationRate, new Vector3(gx, gy, -0.03f), "rotation rate");
            Input.gyro.enabled = false;
            NAssert.IsFalse(Input.gyro.enabled);
        }

        [Test]
        public void TheCompassReadsTheMagnetometer()
        {
            Engine.UseShellSensors(m_Root);
            Input.compass.enabled = true;
            Eventually(() => Input.compass.rawVector, new Vector3(20.0f, 0.0f, -40.0f), "raw vector");
            NAssert.IsTrue(Input.compass.enabled);
            // North to the device's right: its top points 270 degrees round from north.
            NAssert.AreEqual(270.0f, Input.compass.magneticHeading, kTolerance);
            NAssert.Greater(Input.compass.timestamp, 1.6e9);
            // Landscape: the raw vector turns as the readings do, the heading by 270 + 360 - 270.
            Engine.SetSensorOrientation(3);
            Eventually(() => Input.compass.rawVector, new Vector3(0.0f, 20.0f, -40.0f), "raw vector in landscape");
            NAssert.AreEqual(0.0f, Input.compass.magneticHeading, kTolerance);
            Input.compass.enabled = false;
            NAssert.IsFalse(Input.compass.enabled);
        }

        [Test]
        public void SupportsGyroscopeIsWhetherAGyroscopeDeviceExists()
        {
            Engine.UseShellSensors(m_Root);
            NAssert.IsTrue(SystemInfo.supportsGyroscope);
            NAssert.IsTrue(Input.isGyroAvailable);
            Directory.Delete(Path.Combine(m_Root, "iio:device1"), true);
            Engine.UseShellSensors(m_Root);
            NAssert.IsFalse(SystemInfo.supportsGyroscope);
            NAssert.IsFalse(Input.isGyroAvailable);
            Input.gyro.enabled = true;
            NAssert.IsFalse(Input.gyro.enabled);
            Engine.SensorFrame();
            NAssert.AreEqual(Vector3.zero, Input.gyro.rotationRate);
        }
    }
}
