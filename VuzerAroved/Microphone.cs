using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Recording into a clip. A null or unknown device name means the default microphone; without
    // the user's microphone authorization no device is listed and Start returns null. Main thread.
    public sealed class Microphone
    {
        // A new clip "Microphone" that the device records into, or null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AudioClip Start(string deviceName, bool loop, int lengthSec, int frequency);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void End(string deviceName);

        // A new array on every call; a repeated name gets " 1", " 2" ... appended.
        public static extern string[] devices
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsRecording(string deviceName);

        // The write position in the recording clip, in samples.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetPosition(string deviceName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GetDeviceCaps(string deviceName, out int minFreq, out int maxFreq);
    }
}
