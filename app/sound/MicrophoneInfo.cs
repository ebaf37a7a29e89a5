using AppNative;
using VuzerAroved;

namespace AppSound
{
    // Whether a microphone exists and the frequency to record at: 44100 Hz whenever the default
    // device allows it. Found once, when the component wakes. Main thread.
    public class MicrophoneInfo : RezuZarozuzer
    {
        public const int PreferredFrequency = 44100;

        public bool IsAvailable { get; private set; }
        public int Frequency { get; private set; }

        void Awake() { Init(); }

        public void Init()
        {
            string[] devices = Microphone.devices;
            if (devices == null || devices.Length == 0)
                return;
            IsAvailable = true;
            int minimum, maximum;
            Microphone.GetDeviceCaps(null, out minimum, out maximum);
            // A maximum of 0 or less: the device takes any frequency.
            if (maximum <= 0)
                maximum = int.MaxValue;
            Frequency = System.Math.Max(System.Math.Min(PreferredFrequency, maximum), minimum);
        }

        // 0 not yet asked, 1 restricted, 2 denied, 3 authorised.
        public static int MicrophoneStatus() { return NativeMicrophone.MicrophoneStatus(); }
        public static int MicrophonePemissionStatus() { return NativeMicrophone.MicrophoneStatus(); }
    }
}
