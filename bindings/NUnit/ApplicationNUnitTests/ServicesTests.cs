using System;
using System.Reflection;
using System.Security;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.ApplicationApi
{
    // Security of a player without a web sandbox, and the event queue it does not have.
    [TestFixture]
    public class ServicesTests
    {
        static object CallPrivate(string name, params object[] args)
        {
            MethodInfo method = typeof(Security).GetMethod(name, BindingFlags.Static | BindingFlags.NonPublic);
            try
            {
                return method.Invoke(null, args);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        [Test]
        public void SocketPoliciesAreAlwaysGranted()
        {
            NAssert.IsTrue(Security.PrefetchSocketPolicy("127.0.0.1", 843));
            NAssert.IsTrue(Security.PrefetchSocketPolicy("127.0.0.1", 843, 10));
        }

        // (token bytes, text): eight bytes at the least, only the first eight shown.
        [TestCase(null, "")]
        [TestCase(new byte[] { 1, 2, 3, 4, 5, 6, 7 }, "")]
        [TestCase(new byte[] { 0, 1, 0xab, 0xcd, 0x10, 0x20, 0x30, 0xff }, "0001abcd102030ff")]
        [TestCase(new byte[] { 0, 1, 0xab, 0xcd, 0x10, 0x20, 0x30, 0xff, 0x99 }, "0001abcd102030ff")]
        public void TokenToHex(byte[] token, string expected)
        {
            NAssert.AreEqual(expected, CallPrivate("TokenToHex", new object[] { token }));
        }

        [Test]
        public void MissingCrossDomainHelperRaisesSecurityException()
        {
            NAssert.Throws<SecurityException>(() => CallPrivate("GetDerudCrossDomainHelperMethod", "Check"));
            NAssert.IsNull(CallPrivate("LoadAndVerifyAssemblyInternal", new object[] { new byte[0] }));
        }

        [Test]
        public void EventQueueIsZeroAndIdsAreFresh()
        {
            NAssert.AreEqual(IntPtr.Zero, DerudEventQueueSystem.GetGlobalEventQueue());
            string a = DerudEventQueueSystem.GenerateEventIdForPayload("payload");
            string b = DerudEventQueueSystem.GenerateEventIdForPayload("payload");
            StringAssert.IsMatch("^[0-9A-F]{32}_payload$", a);
            NAssert.AreNotEqual(a, b);
        }
    }
}
