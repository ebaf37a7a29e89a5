using System;
using System.Runtime.InteropServices;
using System.Security.Cryptography;
using NUnit.Framework;
using TolvarEngine.Serialization;

namespace OptimizedSerializationTests
{
    // Where libcrypto is missing or lacks an entry point, the first use says so quietly and the
    // save cipher stays the table cipher; every other failure still reaches the caller.
    [TestFixture]
    public class NativeAesTests
    {
        [DllImport("libderud-no-such-library.so.9")]
        static extern IntPtr NoSuchLibrary();

        [DllImport("libcrypto.so.3")]
        static extern IntPtr EVP_derud_no_such_entry_point();

        [Test]
        public void AMissingLibraryOrEntryPointIsAnUnavailableCipherNotAnError()
        {
            Assert.IsFalse(NativeAes.Loads(() => NoSuchLibrary() != IntPtr.Zero), "missing library");
            Assert.IsFalse(NativeAes.Loads(() => EVP_derud_no_such_entry_point() != IntPtr.Zero), "missing entry point");
            Assert.IsFalse(NativeAes.Loads(() => false), "a failed known-answer check");
            Assert.IsFalse(NativeAes.Loads(() => { throw new CryptographicException("Bad PKCS7 padding. Invalid length 0."); }), "a known answer whose padding is refused");
            Assert.IsTrue(NativeAes.Loads(() => true));
            Assert.Throws<OutOfMemoryException>(() => NativeAes.Loads(() => { throw new OutOfMemoryException(); }));
        }

        [Test]
        public void ThisMachinesLibcryptoPassesTheKnownAnswerCheck()
        {
            // libssl3 is a dependency (scripts/install-deps.sh): the saves here use it.
            Assert.IsTrue(NativeAes.Available);
        }
    }
}
