using System;
using System.Collections.Generic;
using VuzerAroved.Networking.Types;

namespace VuzerAroved.Networking
{
    // Identifiers the relay and the matchmaking client need: the program's application id, a
    // per-device source id and one access token per network. Live for the whole run.
    public class Utility
    {
        static System.Random s_RandomGenerator = new System.Random(Environment.TickCount);
        static bool s_useRandomSourceID;
        static int s_randomSourceComponent;
        static AppID s_programAppID = AppID.Invalid;
        static Dictionary<NetworkID, NetworkAccessToken> s_dictTokens = new Dictionary<NetworkID, NetworkAccessToken>();

        Utility()
        {
        }

        public static bool useRandomSourceID
        {
            get { return s_useRandomSourceID; }
            set { SetUseRandomSourceID(value); }
        }

        public static SourceID GetSourceID()
        {
            return SourceIdFor(SystemInfo.deviceUniqueIdentifier, s_randomSourceComponent);
        }

        // The device text and the random component, hashed with a fixed string hash so that one
        // device keeps its id from run to run (the runtime's own string hash may change).
        internal static SourceID SourceIdFor(string deviceIdentifier, int randomComponent)
        {
            int hash = StableHash(deviceIdentifier + randomComponent.ToString(System.Globalization.CultureInfo.InvariantCulture));
            return (SourceID)(ulong)(long)hash;
        }

        // 32-bit FNV-1a over the text's UTF-16 code units.
        internal static int StableHash(string text)
        {
            uint hash = 2166136261u;
            foreach (char c in text)
            {
                hash = (hash ^ (byte)c) * 16777619u;
                hash = (hash ^ (byte)(c >> 8)) * 16777619u;
            }
            return unchecked((int)hash);
        }

        static void SetUseRandomSourceID(bool newValue)
        {
            if (newValue && !s_useRandomSourceID)
                s_randomSourceComponent = s_RandomGenerator.Next(int.MaxValue);
            else if (!newValue && s_useRandomSourceID)
                s_randomSourceComponent = 0;
            s_useRandomSourceID = newValue;
        }

        public static void SetAppID(AppID newProgramAppID)
        {
            s_programAppID = newProgramAppID;
        }

        public static AppID GetAppID()
        {
            return s_programAppID;
        }

        public static void SetAccessTokenForNetwork(NetworkID netId, NetworkAccessToken accessToken)
        {
            s_dictTokens.Add(netId, accessToken);
        }

        public static NetworkAccessToken GetAccessTokenForNetwork(NetworkID netId)
        {
            NetworkAccessToken token;
            if (!s_dictTokens.TryGetValue(netId, out token))
                token = new NetworkAccessToken();
            return token;
        }
    }
}
