using System;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

#pragma warning disable 618 // NetworkView.RPC is deprecated on purpose

namespace DerudTests.LegacyNetwork
{
    [TestFixture]
    public class RpcTests : ViewFixture
    {
        NetworkView m_ServerView;
        NetworkView m_ClientView;

        [SetUp]
        public void MakeViews()
        {
            Calls.Received.Clear();
            m_ServerView = MakeView(kServer, 7, typeof(RpcProbe));
            m_ClientView = MakeView(kClient, 7, typeof(RpcProbe));
        }

        bool Arrived(int count)
        {
            return PumpUntil(() => Calls.Received.Count >= count);
        }

        [Test]
        public void ModeAllRunsAtOnceOnTheCallerAndArrivesWithTheSendersInfo()
        {
            m_ServerView.RPC("Plain", RPCMode.All, 42, 2.5f, true, "grüße");
            Assert.AreEqual(new[] { "Plain 42 2.5 True grüße" }, Calls.Received.ToArray(), "the server's own call");
            Assert.AreEqual("-1", Calls.LastInfo.sender.ToString(), "its own address names no player");
            Assert.IsTrue(Arrived(2));
            Assert.AreEqual("Plain 42 2.5 True grüße", Calls.Received[1]);
            NetworkMessageInfo info = Calls.LastInfo;
            Assert.AreEqual("0", info.sender.ToString(), "from the server");
            Assert.Greater(info.timestamp, 0.0);
            Engine.NetworkUsePeer(kClient);
            Assert.AreSame(m_ClientView, info.networkView);
        }

        [Test]
        public void ValuesAndArraysArriveAsSent()
        {
            NetworkViewID id = SceneID(12);
            NetworkPlayer player = NetworkPlayer.unassigned;
            m_ClientView.RPC("Values", RPCMode.Server, new Vector3(1, -2, 3.5f), new Quaternion(0.5f, 0.5f, -0.5f, 0.5f), id, player);
            Assert.IsTrue(Arrived(1));
            Assert.AreEqual("Values", Calls.Received[0]);
            Assert.AreEqual(new Vector3(1, -2, 3.5f), Calls.LastArguments[0]);
            Assert.AreEqual(new Quaternion(0.5f, 0.5f, -0.5f, 0.5f), Calls.LastArguments[1]);
            Assert.IsTrue(id == (NetworkViewID)Calls.LastArguments[2]);
            Assert.IsTrue(NetworkPlayer.unassigned == (NetworkPlayer)Calls.LastArguments[3]);

            Calls.Received.Clear();
            int[] numbers = { 1, -7, int.MaxValue };
            Vector3[] points = { new Vector3(1, 2, 3), new Vector3(-4, 5, 0.25f) };
            byte[] bytes = { 0, 255, 17 };
            bool[] flags = { true, false, true };
            m_ClientView.RPC("Arrays", RPCMode.Server, numbers, points, bytes, flags);
            Assert.IsTrue(Arrived(1));
            Assert.AreEqual(numbers, Calls.LastArguments[0]);
            Assert.AreEqual(points, Calls.LastArguments[1]);
            Assert.AreEqual(bytes, Calls.LastArguments[2]);
            Assert.AreEqual(flags, Calls.LastArguments[3]);

            Calls.Received.Clear();
            m_ClientView.RPC("Arrays", RPCMode.Server, new int[0], new Vector3[0], new byte[0], new bool[0]);
            Assert.IsTrue(Arrived(1));
            Assert.AreEqual(0, ((int[])Calls.LastArguments[0]).Length);
        }

        [Test]
        public void AStringBeyondTheLimitIsCutWithItsError()
        {
            string longText = new string('x', 5000);
            string[] lines = Logged(() => m_ServerView.RPC("Text", RPCMode.Others, longText));
            Assert.IsTrue(AnyContains(lines, "Strings sent via RPC calls may not be larger than 4096 UTF8 characters"));
            Assert.IsTrue(Arrived(1), "the call is still sent");
            Assert.AreEqual(new string('x', 4095), Calls.LastArguments[0]);

            // A cut never splits a character.
            Calls.Received.Clear();
            string wide = new string('\u00e9', 2500);
            Logged(() => m_ServerView.RPC("Text", RPCMode.Others, wide));
            Assert.IsTrue(Arrived(1));
            Assert.AreEqual(new string('\u00e9', 2047), Calls.LastArguments[0]);
        }

        [Test]
        public void UnsupportedOrMismatchedArgumentsAreRefusedBeforeAnythingIsSent()
        {
            var cases = new[]
            {
                new { name = "TakesDouble", args = new object[] { 1.5 }, error = "parameter 0 (System.Double) is not supported." },
                new { name = "TakesLong", args = new object[] { 5L }, error = "parameter 0 (System.Int64) is not supported." },
                new { name = "TakesColor", args = new object[] { Color.red }, error = "parameter 0 (VuzerAroved.Color) is not supported." },
                new { name = "Text", args = new object[] { 5 }, error = "'Text' parameter 0 didn't match the RPC declaration. Expected 'System.String' but got 'System.Int32'" },
                new { name = "Text", args = new object[] { "a", "b" }, error = "Sending RPC 'Text' failed because the number of supplied parameters doesn't match the rpc declaration. Expected 1 but got 2 parameters." },
                new { name = "Text", args = new object[] { null }, error = "Sending RPC failed because 'Text' parameter 0 was null" },
                new { name = "Plain", args = new object[] { 1, 2f, true }, error = "doesn't match the rpc declaration. Expected 5 but got 3 parameters." },
                new { name = "Text", args = new object[0], error = "Sending RPC 'Text' failed because the number of supplied parameters doesn't match the RPC declaration. Expected 1 but got 0 parameters." },
                new { name = "NotMarked", args = new object[] { 1 }, error = "does not have the RPC attribute" },
                new { name = "Missing", args = new object[0], error = "RPC call failed because the function 'Missing' does not exist in the any script attached to'view7@0'" },
            };
            foreach (var c in cases)
            {
                string[] lines = Logged(() => m_ServerView.RPC(c.name, RPCMode.All, c.args));
                Assert.IsTrue(AnyContains(lines, c.error), c.name + ": " + string.Join(" | ", lines));
            }
            Engine.NetworkPump(50);
            Assert.AreEqual(0, Calls.Received.Count, string.Join(",", Calls.Received.ToArray()));
        }

        [Test]
        public void EveryScriptDeclaringTheCallIsInvoked()
        {
            NetworkView sender = MakeView(kServer, 8, typeof(RpcProbe));
            NetworkView receiver = MakeView(kClient, 8, typeof(RpcProbe), typeof(SecondRpcProbe));
            Assert.IsNotNull(receiver);
            sender.RPC("Text", RPCMode.Others, "both");
            Assert.IsTrue(Arrived(2));
            Assert.AreEqual(new[] { "Text", "Second Text" }, Calls.Received.ToArray());

            // Declarations that differ on the sending side refuse the call.
            NetworkView mixed = MakeView(kServer, 9, typeof(RpcProbe), typeof(DifferentRpcProbe));
            Calls.Received.Clear();
            string[] lines = Logged(() => mixed.RPC("Text", RPCMode.All, "x"));
            Assert.IsTrue(AnyContains(lines, "didn't match the RPC declaration"));
            Assert.AreEqual(0, Calls.Received.Count);
        }

        [Test]
        public void ArrivingArgumentsThatDoNotFitTheDeclarationAreRefused()
        {
            NetworkView sender = MakeView(kClient, 10, typeof(ShortSender));
            MakeView(kServer, 10, typeof(LongReceiver));
            string[] lines = Logged(() =>
            {
                sender.RPC("Mismatch", RPCMode.Server, 1);
                sender.RPC("Huge", RPCMode.Server, 1000000);
                Engine.NetworkPump(100);
            });
            Assert.AreEqual(2, lines.Count(l => l.Contains("Failed to invoke arriving RPC method because the parameters didn't match the function declaration.")),
                            string.Join(" | ", lines));
            Assert.AreEqual(0, Calls.Received.Count);

            // A later call is not affected.
            m_ClientView.RPC("Text", RPCMode.Server, "after");
            Assert.IsTrue(Arrived(1));
        }

        [Test]
        public void AStringThatDoesNotDecodeArrivesAsNull()
        {
            // The payload ends before the text: nothing decodes, and the call runs with null.
            string[] lines = Logged(() =>
            {
                Assert.IsTrue(Engine.NetworkSendRawCall(kClient, "Text", 7, 0, new byte[0], 0));
                Assert.IsTrue(Arrived(1));
            });
            Assert.AreEqual(new[] { "Text" }, Calls.Received.ToArray());
            Assert.IsNull(Calls.LastArguments[0]);
            Assert.IsFalse(AnyContains(lines, "Failed to invoke arriving RPC method"), string.Join(" | ", lines));
        }

        [Test]
        public void RandomAndCutArgumentsNeverBreakTheReceiver()
        {
            // Well-formed calls first, cut at every length, then random bytes of random lengths.
            var random = new System.Random(1234);
            string[] names = { "Plain", "Values", "Arrays", "Text" };
            int sent = 0;
            Logged(() =>
            {
                foreach (string name in names)
                {
                    byte[] bytes = new byte[64];
                    random.NextBytes(bytes);
                    for (int bits = 0; bits <= 200; bits += 7)
                        sent += Engine.NetworkSendRawCall(kClient, name, 7, 0, bytes, bits) ? 1 : 0;
                }
                for (int i = 0; i < 200; ++i)
                {
                    byte[] bytes = new byte[random.Next(0, 300)];
                    random.NextBytes(bytes);
                    sent += Engine.NetworkSendRawCall(kClient, names[i % names.Length], 7, random.Next(0, 8), bytes, bytes.Length * 8) ? 1 : 0;
                }
                Engine.NetworkPump(200);
            });
            Assert.Greater(sent, 300);
            // Whatever ran got arguments of its declared types; a proper call still arrives.
            Calls.Received.Clear();
            m_ClientView.RPC("Text", RPCMode.Server, "still here");
            Assert.IsTrue(Arrived(1));
            Assert.AreEqual("still here", Calls.LastArguments[0]);
        }

        [Test]
        public void ACallToOnePlayerReachesOnlyThatPlayer()
        {
            // The client's player as the server knows it: the sender of the client's call.
            m_ClientView.RPC("Plain", RPCMode.Server, 1, 1f, false, "me");
            Assert.IsTrue(Arrived(1));
            NetworkPlayer client = Calls.LastInfo.sender;
            Assert.AreEqual(Engine.NetworkPlayerOf(kClient).ToString(), client.ToString());
            Calls.Received.Clear();
            m_ServerView.RPC("Text", client, "only you");
            Assert.IsTrue(Arrived(1));
            Assert.AreEqual("only you", Calls.LastArguments[0]);
        }
    }

    [TestFixture]
    public class RpcRelayTests : ViewFixture
    {
        [Test]
        public void AClientsCallToAnotherClientGoesThroughTheServerWhichDoesNotRunIt()
        {
            const int kOther = 2;
            Assert.AreEqual(kOther, Engine.NetworkCreatePeer());
            Assert.IsTrue(Engine.NetworkConnect(kOther, kServer));
            Calls.Received.Clear();
            NetworkView sender = MakeView(kClient, 30, typeof(RpcProbe));
            MakeView(kServer, 30, typeof(RpcProbe));
            MakeView(kOther, 30, typeof(RpcProbe), typeof(SecondRpcProbe));
            // The other client's player as the server knows it.
            NetworkView other = MakeView(kOther, 31, typeof(RpcProbe));
            MakeView(kServer, 31, typeof(RpcProbe));
            other.RPC("Plain", RPCMode.Server, 0, 0f, false, "");
            Assert.IsTrue(PumpUntil(() => Calls.Received.Count >= 1));
            NetworkPlayer target = Calls.LastInfo.sender;
            Calls.Received.Clear();

            sender.RPC("Text", target, "relayed");
            Assert.IsTrue(PumpUntil(() => Calls.Received.Count >= 2));
            Engine.NetworkPump(30);
            // Only the target's two scripts ran it.
            Assert.AreEqual(new[] { "Text", "Second Text" }, Calls.Received.ToArray());
            Assert.AreEqual("relayed", Calls.LastArguments[0]);
        }
    }

    [TestFixture]
    public class RpcWithoutConnectionTests
    {
        [Test]
        public void ACallWithoutAConnectionIsRefused()
        {
            Engine.NetworkCreatePeer();
            Engine.NetworkUsePeer(0);
            GameObject go = Engine.CreateGameObject("alone");
            try
            {
                Engine.AddScriptComponent(go, typeof(RpcProbe));
                NetworkView view = go.AddComponent<NetworkView>();
                Calls.Received.Clear();
                Engine.BeginLogCapture();
                view.RPC("Text", RPCMode.All, "nobody");
                Engine.EndLogCapture();
                bool found = false;
                for (int i = 0; i < Engine.LogEntryCount(); ++i)
                    found |= Engine.LogEntryMessage(i).Contains("Can't send RPC function since no connection was started.");
                Assert.IsTrue(found);
                Assert.AreEqual(0, Calls.Received.Count);

                // A server without clients still runs an "All" call itself.
                Assert.Greater(Engine.NetworkStartServer(0, 4), 0);
                view.RPC("Text", RPCMode.All, "just me");
                Assert.AreEqual(new[] { "Text" }, Calls.Received.ToArray());
            }
            finally
            {
                Engine.DestroyImmediate(go.GetInstanceID());
                Engine.NetworkDestroyPeers();
            }
        }
    }
}
