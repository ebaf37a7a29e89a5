using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // The shell's own sensors for tests: the motion manager over the IIO devices of a folder (a
    // fixture tree laid out as /sys/bus/iio/devices), behind the engine's input seam as in the
    // player, the gyroscope switch on and the accelerometer at 60 samples a second. Main thread.
    public static partial class Engine
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseShellSensors(string iioRoot);

        // Back to no sensors (the seam's defaults); the workers are stopped.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopShellSensors();

        // The interface orientation readings are turned to: 1 portrait, 2 upside down, 3 and 4
        // the landscapes.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetSensorOrientation(int orientation);

        // The shell's per-frame step: the gyroscope's and magnetometer's latest readings, the
        // location manager's reports.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SensorFrame();

        // The player's location manager over GeoClue on a private bus of the test's own; with
        // `locations` (a JSON list of [latitude, longitude, accuracy, altitude, seconds,
        // microseconds]) a GeoClue stand-in on it reports the first once started. Null: no GeoClue
        // on the bus. The empty text, or why it failed. StopShellSensors ends it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string UseGeoClue(string locations);

        // The stand-in reports its next location; the empty text, or the error.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GeoClueReportNext();
    }
}
