using System.Runtime.InteropServices;
using VuzerAroved;

namespace AppNative
{
    // Routes sound to the built-in loudspeaker (unless a headset is plugged in). Only the phone
    // player has the route to change. Main thread.
    public class iPhoneSpeaker : RezuZarozuzer
    {
        public static void ForceToSpeaker()
        {
            if (Application.platform == RuntimePlatform.IPhonePlayer)
                _forceToSpeaker();
        }

        [DllImport("__Internal")]
        static extern void _forceToSpeaker();
    }
}
