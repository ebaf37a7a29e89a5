using System;
using System.Reflection;
using NUnit.Framework;
using VuzerAroved.Networking;
using VuzerAroved.Networking.Types;

namespace DerudTests.Networking
{
    // Access tokens and the identifiers the relay and matchmaking layers carry.
    [TestFixture]
    public class UtilityTests
    {
        static int StableHash(string text)
        {
            MethodInfo m = typeof(Utility).GetMethod("StableHash", BindingFlags.NonPublic | BindingFlags.Static);
            return (int)m.Invoke(null, new object[] { text });
        }

        static SourceID SourceIdFor(string device, int component)
        {
            MethodInfo m = typeof(Utility).GetMethod("SourceIdFor", BindingFlags.NonPublic | BindingFlags.Static);
            return (SourceID)m.Invoke(null, new object[] { device, component });
        }

        [Test]
        public void TokenValidity()
        {
            Assert.IsFalse(new NetworkAccessToken().IsValid());
            var one = new byte[64];
            one[63] = 1;
            Assert.IsTrue(new NetworkAccessToken(one).IsValid());
            var short63 = new byte[63];
            short63[0] = 1;
            Assert.IsFalse(new NetworkAccessToken(short63).IsValid());
            Assert.IsFalse(new NetworkAccessToken((byte[])null).IsValid());
            Assert.AreSame(one, new NetworkAccessToken(one).array);
        }

        [Test]
        public void TokenBase64RoundTrip()
        {
            var bytes = new byte[64];
            for (int i = 0; i < bytes.Length; ++i)
                bytes[i] = (byte)(i * 7 + 3);
            string text = Convert.ToBase64String(bytes);
            var token = new NetworkAccessToken(text);
            Assert.AreEqual(text, token.GetByteString());
            Assert.IsTrue(token.IsValid());
            Assert.Throws<FormatException>(() => new NetworkAccessToken("not base64!"));
        }

        [Test]
        public void TokensPerNetwork()
        {
            var network = (NetworkID)0x1234567890UL;
            Assert.IsFalse(Utility.GetAccessTokenForNetwork(network).IsValid());
            var bytes = new byte[64];
            bytes[0] = 9;
            var token = new NetworkAccessToken(bytes);
            Utility.SetAccessTokenForNetwork(network, token);
            Assert.AreSame(token, Utility.GetAccessTokenForNetwork(network));
            Assert.Throws<ArgumentException>(() => Utility.SetAccessTokenForNetwork(network, token));
        }

        [Test]
        public void SourceIdIsStable()
        {
            Assert.AreEqual(Utility.GetSourceID(), Utility.GetSourceID());
            // The hash is ours, so these values hold on every runtime.
            Assert.AreEqual(unchecked((int)2166136261u), StableHash(""));
            Assert.AreEqual(SourceIdFor("device", 0), SourceIdFor("device", 0));
            Assert.AreNotEqual(SourceIdFor("device", 0), SourceIdFor("device", 1));
            // A negative hash is sign-extended.
            SourceID id = SourceIdFor("device", 0);
            int hash = StableHash("device0");
            Assert.AreEqual((ulong)(long)hash, (ulong)id);
        }

        [Test]
        public void RandomSourceComponent()
        {
            Utility.useRandomSourceID = false;
            SourceID plain = Utility.GetSourceID();
            Utility.useRandomSourceID = true;
            SourceID first = Utility.GetSourceID();
            Utility.useRandomSourceID = true;
            Assert.AreEqual(first, Utility.GetSourceID());
            Utility.useRandomSourceID = false;
            Assert.AreEqual(plain, Utility.GetSourceID());
            Assert.IsFalse(Utility.useRandomSourceID);
        }

        [Test]
        public void AppIdAndInvalidValues()
        {
            AppID previous = Utility.GetAppID();
            Utility.SetAppID((AppID)42UL);
            Assert.AreEqual((AppID)42UL, Utility.GetAppID());
            Utility.SetAppID(previous);
            Assert.AreEqual(ulong.MaxValue, (ulong)NetworkID.Invalid);
            Assert.AreEqual(0, (int)NodeID.Invalid);
        }
    }
}
