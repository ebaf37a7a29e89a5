using System;
using System.Runtime.CompilerServices;
using System.Text;

namespace VuzerAroved
{
    // The engine's global event queue, which this platform does not have (its pointer is zero),
    // and event ids for payloads.
    public sealed class DerudEventQueueSystem
    {
        // A new random GUID's 16 bytes (in the GUID's byte-array order) in hexadecimal, "_", and
        // the payload name.
        public static string GenerateEventIdForPayload(string eventPayloadName)
        {
            byte[] bytes = Guid.NewGuid().ToByteArray();
            StringBuilder text = new StringBuilder(32 + 1 + (eventPayloadName != null ? eventPayloadName.Length : 0));
            foreach (byte b in bytes)
                text.Append(b.ToString("X2"));
            text.Append('_');
            text.Append(eventPayloadName);
            return text.ToString();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern IntPtr GetGlobalEventQueue();
    }
}
