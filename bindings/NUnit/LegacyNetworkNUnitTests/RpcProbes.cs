using System.Collections.Generic;
using VuzerAroved;

#pragma warning disable 618 // the remote-call attribute is deprecated on purpose

namespace DerudTests.LegacyNetwork
{
    // Every remote call any probe received, in arrival order, as text.
    public static class Calls
    {
        public static readonly List<string> Received = new List<string>();
        public static NetworkMessageInfo LastInfo;
        public static object[] LastArguments;

        public static void Add(string what, params object[] arguments)
        {
            Received.Add(what);
            LastArguments = arguments;
        }
    }

    public class RpcProbe : RezuZarozuzer
    {
        [RPC]
        void Plain(int number, float fraction, bool flag, string text, NetworkMessageInfo info)
        {
            Calls.LastInfo = info;
            Calls.Add("Plain " + number + " " + fraction + " " + flag + " " + text);
        }

        [RPC]
        void Values(Vector3 position, Quaternion rotation, NetworkViewID id, NetworkPlayer player)
        {
            Calls.Add("Values", position, rotation, id, player);
        }

        [RPC]
        void Arrays(int[] numbers, Vector3[] points, byte[] bytes, bool[] flags)
        {
            Calls.Add("Arrays", numbers, points, bytes, flags);
        }

        [RPC]
        void Text(string text)
        {
            Calls.Add("Text", text);
        }

        [RPC]
        void TakesDouble(double value) { Calls.Add("TakesDouble"); }

        [RPC]
        void TakesLong(long value) { Calls.Add("TakesLong"); }

        [RPC]
        void TakesColor(Color value) { Calls.Add("TakesColor"); }

        void NotMarked(int value) { Calls.Add("NotMarked"); }
    }

    // A second script declaring one of the same calls.
    public class SecondRpcProbe : RezuZarozuzer
    {
        [RPC]
        void Text(string text)
        {
            Calls.Add("Second Text", text);
        }
    }

    // The same call with another parameter type than RpcProbe declares.
    public class DifferentRpcProbe : RezuZarozuzer
    {
        [RPC]
        void Text(int number) { Calls.Add("Different Text"); }
    }

    // The sender's and the receiver's declarations of one name differ: what arrives does not fit.
    public class ShortSender : RezuZarozuzer
    {
        [RPC]
        void Mismatch(int first) { Calls.Add("Mismatch sender"); }

        [RPC]
        void Huge(int count) { Calls.Add("Huge sender"); }
    }

    public class LongReceiver : RezuZarozuzer
    {
        [RPC]
        void Mismatch(int first, int second) { Calls.Add("Mismatch receiver"); }

        [RPC]
        void Huge(int[] numbers) { Calls.Add("Huge receiver"); }
    }
}

namespace DerudTests.LegacyNetwork
{
    // Records the network instantiation of its game object.
    public class InstantiateProbe : RezuZarozuzer
    {
        void OnNetworkInstantiate(NetworkMessageInfo info)
        {
            Calls.LastInfo = info;
            Calls.Add("Instantiated " + gameObject.name + " by " + info.sender);
        }
    }
}
