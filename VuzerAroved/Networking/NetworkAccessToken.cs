using System;

namespace VuzerAroved.Networking.Types
{
    // The 64-byte token the relay and matchmaking service want for one network.
    public class NetworkAccessToken
    {
        const int kTokenLength = 64;

        public byte[] array;

        public NetworkAccessToken()
        {
            array = new byte[kTokenLength];
        }

        public NetworkAccessToken(byte[] array)
        {
            this.array = array;
        }

        public NetworkAccessToken(string strArray)
        {
            // Text that is not Base64 raises the runtime's FormatException.
            array = Convert.FromBase64String(strArray);
        }

        public string GetByteString()
        {
            return Convert.ToBase64String(array);
        }

        public bool IsValid()
        {
            if (array == null || array.Length != kTokenLength)
                return false;
            foreach (byte b in array)
                if (b != 0)
                    return true;
            return false;
        }
    }
}
