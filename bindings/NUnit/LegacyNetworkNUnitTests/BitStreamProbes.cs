using System;
using VuzerAroved;

namespace DerudTests.LegacyNetwork
{
    // A script observed by its network view: what it serializes is the test's choice, on the
    // writing and on the reading side.
    public class SyncProbe : RezuZarozuzer
    {
        public static Action<BitStream, NetworkMessageInfo> Write;
        public static Action<BitStream, NetworkMessageInfo> Read;
        public static int Reads;
        public static BitStream Kept;

        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
        {
            Kept = stream;
            if (stream.isWriting)
            {
                if (Write != null)
                    Write(stream, info);
            }
            else if (Read != null)
            {
                Read(stream, info);
                ++Reads;
            }
        }
    }
}
