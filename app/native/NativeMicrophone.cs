using System.Runtime.InteropServices;

namespace AppNative
{
    // The microphone plug-in's app side: the authorisation for audio capture (0 not determined,
    // 1 restricted, 2 denied, 3 authorised). Main thread.
    public static class NativeMicrophone
    {
        public static int MicrophoneStatus() { return NativeMicrophoneStatus(); }

        [DllImport("__Internal", EntryPoint = "MicrophoneStatus")]
        static extern int NativeMicrophoneStatus();
    }
}
