using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTests.LegacyNetwork
{
    [TestFixture]
    public class BitStreamTests : ViewFixture
    {
        [SetUp]
        public void ResetProbe()
        {
            SyncProbe.Write = null;
            SyncProbe.Read = null;
            SyncProbe.Reads = 0;
            SyncProbe.Kept = null;
        }

        // The server's view observes its probe script; the client's view of the same ID reads.
        void Observe(NetworkStateSynchronization mode)
        {
            NetworkView server = MakeView(kServer, 21, typeof(SyncProbe));
            server.observed = server.GetComponent<SyncProbe>();
            server.stateSynchronization = mode;
            NetworkView client = MakeView(kClient, 21, typeof(SyncProbe));
            client.observed = client.GetComponent<SyncProbe>();
            client.stateSynchronization = mode;
            // The mode takes effect at the next disable and enable.
            server.enabled = false;
            server.enabled = true;
            client.enabled = false;
            client.enabled = true;
        }

        bool ReadOnce()
        {
            return PumpUntil(() => SyncProbe.Reads > 0);
        }

        [Test]
        public void EveryValueKindTravelsToTheObservingClient()
        {
            SyncProbe.Write = (s, info) =>
            {
                bool flag = true;
                short small = -1234;
                int number = -5;
                float fraction = 0.75f;
                Vector3 point = new Vector3(1, 2, 3);
                Quaternion rotation = new Quaternion(0, 0, 0.6f, 0.8f);
                NetworkViewID id = SceneID(99);
                string text = "héllo";
                s.Serialize(ref flag);
                s.Serialize(ref small);
                s.Serialize(ref number);
                s.Serialize(ref fraction);
                s.Serialize(ref point);
                s.Serialize(ref rotation);
                s.Serialize(ref id);
                s.Serialize(ref text);
                Assert.IsTrue(flag);
                Assert.AreEqual("héllo", text);
            };
            string read = null;
            SyncProbe.Read = (s, info) =>
            {
                bool flag = false;
                short small = 0;
                int number = 0;
                float fraction = 0;
                Vector3 point = Vector3.zero;
                Quaternion rotation = Quaternion.identity;
                NetworkViewID id = NetworkViewID.unassigned;
                string text = null;
                s.Serialize(ref flag);
                s.Serialize(ref small);
                s.Serialize(ref number);
                s.Serialize(ref fraction);
                s.Serialize(ref point);
                s.Serialize(ref rotation);
                s.Serialize(ref id);
                s.Serialize(ref text);
                Assert.IsTrue(s.isReading);
                Assert.IsFalse(s.isWriting);
                read = flag + " " + small + " " + number + " " + fraction + " " + point + " " + rotation.z + " " +
                       (id == SceneID(99)) + " " + text + " from " + info.sender;
            };
            Observe(NetworkStateSynchronization.Unreliable);
            Assert.IsTrue(ReadOnce());
            Assert.AreEqual("True -1234 -5 0.75 (1.0, 2.0, 3.0) 0.6 True héllo from 0", read);
            // The stream a script kept is dead once the callback returned.
            var e = Assert.Throws<NullReferenceException>(() => { bool r = SyncProbe.Kept.isReading; });
            Assert.AreEqual("CHECK_PTR", e.Message);
        }

        [Test]
        public void ABoolFromAnIntOfFiveTravelsAsTrueAndLeavesOne()
        {
            MethodInfo serializeb = typeof(BitStream).GetMethod("Serializeb", BindingFlags.Instance | BindingFlags.NonPublic);
            Assert.IsNotNull(serializeb);
            object left = null;
            SyncProbe.Write = (s, info) =>
            {
                object[] args = { 5 };
                serializeb.Invoke(s, args);
                left = args[0];
            };
            object arrived = null;
            SyncProbe.Read = (s, info) =>
            {
                object[] args = { 7 };
                serializeb.Invoke(s, args);
                arrived = args[0];
            };
            Observe(NetworkStateSynchronization.Unreliable);
            Assert.IsTrue(ReadOnce());
            Assert.AreEqual(1, left);
            Assert.AreEqual(1, arrived);
        }

        [Test]
        public void OnlyACharactersLowByteTravelsAndTheReadersHighByteStays()
        {
            SyncProbe.Write = (s, info) =>
            {
                char c = '\u0141';
                s.Serialize(ref c);
            };
            char arrived = '\0';
            SyncProbe.Read = (s, info) =>
            {
                char c = '\u2200';
                s.Serialize(ref c);
                arrived = c;
            };
            Observe(NetworkStateSynchronization.Unreliable);
            Assert.IsTrue(ReadOnce());
            Assert.AreEqual(0x2241, (int)arrived);
        }

        class Holder
        {
            public string text;
        }

        static Holder s_Holder;

        // Made where no frame of the test keeps it, so that the collector promotes it rather than
        // pinning it where it was made.
        [MethodImpl(MethodImplOptions.NoInlining)]
        static void MakeOldHolder()
        {
            s_Holder = new Holder();
        }

        // A string read into a field of an object the collector has already promoted: young
        // collections must see the new string through that field.
        [Test]
        public void AStringReadIntoAnOldObjectSurvivesYoungCollections()
        {
            MakeOldHolder();
            GC.Collect();
            GC.Collect();
            const string sent = "kept across young collections";
            SyncProbe.Write = (s, info) =>
            {
                string text = sent;
                s.Serialize(ref text);
            };
            SyncProbe.Read = (s, info) => s.Serialize(ref s_Holder.text);
            Observe(NetworkStateSynchronization.Unreliable);
            Assert.IsTrue(ReadOnce());
            SyncProbe.Read = null;
            var churn = new object[64];
            for (int round = 0; round < 20; ++round)
            {
                for (int i = 0; i < 20000; ++i)
                    churn[i % churn.Length] = new string('x', 1 + i % 40);
                GC.Collect(0);
            }
            Assert.AreEqual(sent, s_Holder.text);
            s_Holder = null;
        }

        [Test]
        public void DeltaSynchronizationSendsOnlyWhenTheScriptWroteSomethingNew()
        {
            int value = 10;
            SyncProbe.Write = (s, info) => s.Serialize(ref value);
            int arrived = 0;
            SyncProbe.Read = (s, info) => s.Serialize(ref arrived);
            Observe(NetworkStateSynchronization.ReliableDeltaCompressed);
            Assert.IsTrue(ReadOnce(), "the initial state");
            Assert.AreEqual(10, arrived);
            int reads = SyncProbe.Reads;
            Engine.NetworkPump(30);
            Assert.AreEqual(reads, SyncProbe.Reads, "nothing for an unchanged value");
            value = 11;
            Assert.IsTrue(PumpUntil(() => arrived == 11));
        }
    }
}
