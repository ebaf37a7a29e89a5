using System;
using System.Diagnostics;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.Sensors
{
    // The location service over GeoClue, read through the script API: a private bus stands for
    // the system bus, a GeoClue stand-in on it reports known locations.
    [TestFixture]
    public class LocationTests
    {
        static readonly TimeSpan kBound = TimeSpan.FromSeconds(60);

        [SetUp]
        public void Sensors()
        {
            Engine.UseShellSensors(System.IO.Path.GetTempPath());
        }

        [TearDown]
        public void Stop()
        {
            Engine.StopShellSensors();
        }

        // Frames until the last location's timestamp is `timestamp`, at most kBound.
        static LocationInfo FramesUntilLocation(double timestamp)
        {
            for (var clock = Stopwatch.StartNew(); clock.Elapsed < kBound; System.Threading.Thread.Sleep(5))
            {
                Engine.SensorFrame();
                if (Input.location.status == LocationServiceStatus.Running && Input.location.lastData.timestamp == timestamp)
                    break;
            }
            NAssert.AreEqual(timestamp, Input.location.lastData.timestamp, "the location of " + timestamp);
            return Input.location.lastData;
        }

        [Test]
        public void TwoLocationsArriveInOrderWhileRunning()
        {
            NAssert.AreEqual("", Engine.UseGeoClue("[[48.5, 2.25, 30.0, 120.0, 1700000000, 500000], [-33.875, 151.25, 8.0, -1.7976931348623157e308, 1700000060, 0]]"));
            NAssert.IsTrue(Input.location.isEnabledByUser);
            Input.location.Start(50.0f, 25.0f);
            NAssert.AreEqual(LocationServiceStatus.Initializing, Input.location.status);

            LocationInfo first = FramesUntilLocation(1700000000.5);
            NAssert.AreEqual(LocationServiceStatus.Running, Input.location.status);
            NAssert.AreEqual(48.5f, first.latitude);
            NAssert.AreEqual(2.25f, first.longitude);
            NAssert.AreEqual(120.0f, first.altitude);
            NAssert.AreEqual(30.0f, first.horizontalAccuracy);

            NAssert.AreEqual("", Engine.GeoClueReportNext());
            LocationInfo second = FramesUntilLocation(1700000060.0);
            NAssert.AreEqual(LocationServiceStatus.Running, Input.location.status);
            NAssert.AreEqual(-33.875f, second.latitude);
            NAssert.AreEqual(151.25f, second.longitude);
            NAssert.AreEqual(8.0f, second.horizontalAccuracy);
            NAssert.Less(second.verticalAccuracy, 0.0f, "no altitude known");

            // Starting again while running changes nothing.
            Input.location.Start(5.0f, 1.0f);
            NAssert.AreEqual(LocationServiceStatus.Running, Input.location.status);
            Input.location.Stop();
            NAssert.AreEqual(LocationServiceStatus.Stopped, Input.location.status);
        }

        [Test]
        public void WithoutGeoClueAStartFailsAtOnce()
        {
            NAssert.AreEqual("", Engine.UseGeoClue(null));
            NAssert.IsFalse(Input.location.isEnabledByUser);
            Input.location.Start();
            NAssert.AreEqual(LocationServiceStatus.Failed, Input.location.status);
            Input.location.Stop();
            NAssert.AreEqual(LocationServiceStatus.Stopped, Input.location.status);
        }
    }
}
