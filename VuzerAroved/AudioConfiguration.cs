using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // The output configuration: five 32-bit integers in this order, copied to and from native code
    // as they are (20 bytes).
    [StructLayout(LayoutKind.Sequential)]
    [UsedByNativeCode]
    public struct AudioConfiguration
    {
        public AudioSpeakerMode speakerMode;
        public int dspBufferSize;
        public int sampleRate;
        public int realVoiceCount;
        public int virtualVoiceCount;
    }
}
