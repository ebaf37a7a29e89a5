using System;
using System.IO;
using System.Linq;
using System.Security.Cryptography;
using System.Text;
using NUnit.Framework;
using TolvarEngine.Serialization;

namespace OptimizedSerializationTests
{
    [TestFixture]
    public class EncryptDataTests
    {
        // NIST SP 800-38A, F.2.5 CBC-AES256.Encrypt.
        static readonly byte[] s_NistKey = Bytes.Of("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
        static readonly byte[] s_NistVector = Bytes.Of("000102030405060708090a0b0c0d0e0f");
        static readonly byte[] s_NistPlain = Bytes.Of("6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51 30c81c46a35ce411e5fbc1191a0a52ef f69f2445df4f9b17ad2b417be66c3710");
        static readonly byte[] s_NistCipher = Bytes.Of("f58c4c04d6e5f1ba779eabfb5f7bfbd6 9cfc4e967edb808d679f777bc6702c7d 39f23369a9d9bacfa530e26304231461 b2eb05e2c39be9fcda6c19078c6a9d1b");

        [Test]
        public void MatchesThePublishedVectorPlusOnePaddingBlock()
        {
            byte[] cipher = EncryptData.EncryptStreamToBytes_Aes(new MemoryStream(s_NistPlain), s_NistKey, s_NistVector);
            Assert.AreEqual(80, cipher.Length);
            Assert.AreEqual(Bytes.Hex(s_NistCipher), Bytes.Hex(cipher.Take(64).ToArray()));
            byte[] plain = EncryptData.DecryptStreamFromBytes_Aes(new MemoryStream(cipher), s_NistKey, s_NistVector);
            Assert.AreEqual(Bytes.Hex(s_NistPlain), Bytes.Hex(plain));
        }

        [Test]
        public void CiphertextSizesFollowThePadding()
        {
            foreach (var c in new[] { new { Plain = 0, Cipher = 0 }, new { Plain = 1, Cipher = 16 }, new { Plain = 16, Cipher = 32 },
                                      new { Plain = 4096, Cipher = 4112 }, new { Plain = 5000, Cipher = 5008 } })
            {
                byte[] plain = Enumerable.Range(0, c.Plain).Select(i => (byte)(i * 7)).ToArray();
                var output = new MemoryStream();
                EncryptData.Encrypt(new MemoryStream(plain), output);
                Assert.AreEqual(c.Cipher, output.Length, "{0} bytes", c.Plain);
                var decrypted = new MemoryStream();
                EncryptData.Decrypt(output, decrypted);
                Assert.AreEqual(plain, decrypted.ToArray());
            }
        }

        [Test]
        public void TheWholeInputIsTakenAndBothStreamsEndAtTheStart()
        {
            var input = new MemoryStream(Encoding.UTF8.GetBytes("the same text"));
            input.Position = input.Length;
            var first = new MemoryStream();
            Assert.AreSame(first, EncryptData.Encrypt(input, first));
            Assert.AreEqual(0, input.Position);
            Assert.AreEqual(0, first.Position);
            Assert.AreEqual(16, first.Length);
            var second = new MemoryStream();
            EncryptData.Encrypt(input, second);
            Assert.AreEqual(first.ToArray(), second.ToArray(), "fixed key and vector");
        }

        [Test]
        public void DamagedOrForeignCiphertextFails()
        {
            byte[] cipher = EncryptData.EncryptStreamToBytes_Aes(new MemoryStream(s_NistPlain), s_NistKey, s_NistVector);
            byte[] damaged = (byte[])cipher.Clone();
            damaged[damaged.Length - 1] ^= 0x5A;
            Assert.Throws<CryptographicException>(() => EncryptData.DecryptStreamFromBytes_Aes(new MemoryStream(damaged), s_NistKey, s_NistVector));
            Assert.Throws<CryptographicException>(() => EncryptData.DecryptStreamFromBytes_Aes(new MemoryStream(cipher.Take(70).ToArray()), s_NistKey, s_NistVector));
            var output = new MemoryStream();
            Assert.Throws<CryptographicException>(() => EncryptData.Decrypt(new MemoryStream(cipher), output));
            Assert.AreEqual(0, output.Length, "nothing written on failure");
        }

        [Test]
        public void ArgumentsAreCheckedInOrder()
        {
            var input = new MemoryStream(new byte[] { 1 });
            Assert.AreEqual("input", Assert.Throws<ArgumentNullException>(() => EncryptData.EncryptStreamToBytes_Aes(null, null, null)).ParamName);
            Assert.AreEqual("key", Assert.Throws<ArgumentNullException>(() => EncryptData.EncryptStreamToBytes_Aes(input, new byte[0], null)).ParamName);
            Assert.AreEqual("vector", Assert.Throws<ArgumentNullException>(() => EncryptData.DecryptStreamFromBytes_Aes(input, s_NistKey, null)).ParamName);
            Assert.Throws<CryptographicException>(() => EncryptData.EncryptStreamToBytes_Aes(input, new byte[5], s_NistVector));
            Assert.Throws<NullReferenceException>(() => EncryptData.Encrypt(input, null));
        }

        [Test]
        public void TheConfiguredPairReplacesTheDefaults()
        {
            var plain = new MemoryStream(s_NistPlain);
            var withDefaults = new MemoryStream();
            EncryptData.Encrypt(plain, withDefaults);
            try
            {
                EncryptData.Configure(s_NistKey, s_NistVector);
                var configured = new MemoryStream();
                EncryptData.Encrypt(plain, configured);
                Assert.AreEqual(Bytes.Hex(s_NistCipher), Bytes.Hex(configured.ToArray().Take(64).ToArray()));
                Assert.Throws<CryptographicException>(() => EncryptData.Decrypt(withDefaults, new MemoryStream()));
                Assert.Throws<ArgumentException>(() => EncryptData.Configure(new byte[16], s_NistVector));
            }
            finally
            {
                EncryptData.Configure(EncryptData.FromHex(EncryptData.DefaultSaveKeyHex), EncryptData.FromHex(EncryptData.DefaultSaveVectorHex));
            }
        }

        [Test]
        public void HashesWithSha256()
        {
            Assert.AreEqual("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD".ToLowerInvariant(),
                            Bytes.Hex(EncryptData.HashWithSHA256(Encoding.ASCII.GetBytes("abc"))).Replace(" ", "").ToLowerInvariant());
        }
    }
}
