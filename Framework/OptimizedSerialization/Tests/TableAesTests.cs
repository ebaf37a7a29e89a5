using System;
using System.Collections.Generic;
using System.IO;
using System.Security.Cryptography;
using NUnit.Framework;
using TolvarEngine.Serialization;

namespace OptimizedSerializationTests
{
    // The save ciphers (libcrypto's and the table cipher it falls back to) against the class
    // library's AES, which they replace: the same bytes both ways for every size of input and key,
    // the same errors for damaged ciphertext.
    [TestFixture(false)]
    [TestFixture(true)]
    public class TableAesTests
    {
        readonly bool m_TableOnly;

        public TableAesTests(bool tableOnly)
        {
            m_TableOnly = tableOnly;
        }

        [SetUp]
        public void ChooseCipher()
        {
            EncryptData.t_TableCipherOnly = m_TableOnly;
            // libssl3 is a dependency of this machine: the native run must not test the table
            // cipher twice.
            Assert.AreEqual(!m_TableOnly, EncryptData.NativeCipherInUse);
        }

        [TearDown]
        public void RestoreCipher()
        {
            EncryptData.t_TableCipherOnly = false;
        }

        static byte[] Random(Random random, int length)
        {
            var bytes = new byte[length];
            random.NextBytes(bytes);
            return bytes;
        }

        // The bytes or the error (type and message) of one call.
        static string Outcome(Func<byte[]> call)
        {
            try
            {
                return BitConverter.ToString(call());
            }
            catch (Exception e)
            {
                return e.GetType().FullName + ": " + e.Message;
            }
        }

        static IEnumerable<int> Lengths()
        {
            for (int n = 0; n <= 300; n++)
                yield return n;
            foreach (int n in new[] { 4095, 4096, 4097, 65536 - 64, 65536 + 13, (1 << 20) + 5 })
                yield return n;
        }

        [Test]
        public void EveryLengthAndKeySizeGivesTheClassLibrarysBytesWholeAndInPieces()
        {
            var random = new Random(35);
            foreach (int keySize in new[] { 16, 24, 32 })
            {
                byte[] key = Random(random, keySize), vector = Random(random, 16);
                foreach (int length in Lengths())
                {
                    byte[] plain = Random(random, length);
                    // An empty input stays empty (the save format's own rule, ahead of any cipher).
                    byte[] expected = length == 0 ? new byte[0] : EncryptData.ClassLibraryTransform(new MemoryStream(plain), key, vector, true);
                    string what = keySize + "-byte key, " + length + " bytes";
                    Assert.AreEqual(expected, EncryptData.EncryptStreamToBytes_Aes(new MemoryStream(plain), key, vector), what);
                    int piece = 1 + length % 149;
                    Assert.AreEqual(expected, EncryptData.EncryptStreamToBytes_Aes(new PieceStream(plain, piece, true, 0), key, vector), what + " in pieces");
                    if (length == 0)
                        continue;
                    Assert.AreEqual(plain, EncryptData.ClassLibraryTransform(new MemoryStream(expected), key, vector, false), what);
                    Assert.AreEqual(plain, EncryptData.DecryptStreamFromBytes_Aes(new MemoryStream(expected), key, vector), what);
                    Assert.AreEqual(plain, EncryptData.DecryptStreamFromBytes_Aes(new PieceStream(expected, piece, true, 0), key, vector), what + " in pieces");
                }
            }
        }

        [Test]
        public void StreamsOverPartOfABufferAndTheInputsPositionAreAsBefore()
        {
            var random = new Random(7);
            byte[] key = Random(random, 32), vector = Random(random, 16), buffer = Random(random, 100);
            foreach (bool encrypt in new[] { true, false })
            {
                var windowed = new MemoryStream(buffer, 4, 64);
                var reference = new MemoryStream(buffer, 4, 64);
                Assert.AreEqual(Outcome(() => EncryptData.ClassLibraryTransform(reference, key, vector, encrypt)),
                                Outcome(() => encrypt ? EncryptData.EncryptStreamToBytes_Aes(windowed, key, vector)
                                                      : EncryptData.DecryptStreamFromBytes_Aes(windowed, key, vector)));
                Assert.AreEqual(reference.Position, windowed.Position);
                var own = new MemoryStream();
                own.Write(buffer, 0, 48);
                own.Position = 5;
                EncryptData.EncryptStreamToBytes_Aes(own, key, vector);
                Assert.AreEqual(48, own.Position, "read to its end");
            }
        }

        [Test]
        public void DamagedTruncatedAndForeignCiphertextFailsAsTheClassLibraryDoes()
        {
            var random = new Random(25);
            byte[] key = Random(random, 32), vector = Random(random, 16), other = Random(random, 32);
            var cases = new List<byte[]>();
            // Whole blocks only: ragged lengths are refused before any cipher is made.
            foreach (int length in new[] { 1, 15, 16, 17, 31, 32, 100, 4096, 5000 })
            {
                byte[] cipher = EncryptData.EncryptStreamToBytes_Aes(new MemoryStream(Random(random, length)), key, vector);
                for (int flip = 0; flip < 40; flip++)
                {
                    byte[] damaged = (byte[])cipher.Clone();
                    // Mostly in the last two blocks, where the padding is.
                    int at = flip % 2 == 0 ? Math.Max(0, damaged.Length - 1 - random.Next(32)) : random.Next(damaged.Length);
                    damaged[at] ^= (byte)(1 + random.Next(255));
                    cases.Add(damaged);
                }
                for (int cut = 16; cut < cipher.Length; cut += 16)
                {
                    var truncated = new byte[cut];
                    Array.Copy(cipher, truncated, cut);
                    cases.Add(truncated);
                }
                cases.Add(Random(random, cipher.Length));
            }
            // Plaintext tails that end in a plausible padding length with wrong bytes before it.
            using (Aes raw = Aes.Create())
            {
                raw.Padding = PaddingMode.None;
                foreach (byte[] tail in new[] { new byte[] { 9, 5, 9, 5, 5 }, new byte[] { 5, 9, 5, 5, 5 }, new byte[] { 5, 5, 5, 9, 5 },
                                                new byte[] { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 },
                                                new byte[] { 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16 },
                                                new byte[] { 3, 2 }, new byte[] { 0 }, new byte[] { 17 }, new byte[] { 255 } })
                {
                    foreach (int blocks in new[] { 1, 2, 300 })
                    {
                        byte[] plain = Random(random, 16 * blocks);
                        Array.Copy(tail, 0, plain, plain.Length - tail.Length, tail.Length);
                        cases.Add(raw.CreateEncryptor(key, vector).TransformFinalBlock(plain, 0, plain.Length));
                    }
                }
            }
            int failures = 0;
            foreach (byte[] cipher in cases)
            {
                foreach (byte[] k in new[] { key, other })
                {
                    string expected = Outcome(() => EncryptData.ClassLibraryTransform(new MemoryStream(cipher), k, vector, false));
                    if (expected.StartsWith("System.Security"))
                        failures++;
                    Assert.AreEqual(expected, Outcome(() => EncryptData.DecryptStreamFromBytes_Aes(new MemoryStream(cipher), k, vector)), "{0} bytes", cipher.Length);
                }
            }
            Assert.Greater(failures, cases.Count / 2, "most damage is caught by the padding");
        }

        static byte[] Prefix(byte[] bytes, int count)
        {
            var prefix = new byte[count];
            Array.Copy(bytes, prefix, count);
            return prefix;
        }

        // The save back end encrypts into a buffer it keeps: the first bytes are the ciphertext
        // whatever the buffer held or how large it is, and a buffer too small is replaced.
        [Test]
        public void EncryptingIntoAKeptBufferGivesTheSameBytes()
        {
            var random = new Random(3);
            byte[] buffer = null;
            foreach (int length in new[] { 0, 1, 5000, 16, 100000, 31, 0 })
            {
                byte[] plain = Random(random, length);
                byte[] expected = EncryptData.EncryptToBytes(new MemoryStream(plain));
                byte[] before = buffer;
                int written = EncryptData.EncryptToBuffer(new MemoryStream(plain), ref buffer);
                Assert.AreEqual(expected.Length, written, "{0} bytes", length);
                Assert.AreEqual(expected, Prefix(buffer, written), "{0} bytes", length);
                if (before != null && before.Length >= written)
                    Assert.AreSame(before, buffer, "a buffer large enough is kept");
                var windowed = new MemoryStream();
                windowed.Write(plain, 0, plain.Length);
                Assert.AreEqual(expected.Length, EncryptData.EncryptToBuffer(windowed, ref buffer), "a stream read from its start");
                Assert.AreEqual(expected, Prefix(buffer, written));
            }
        }

        // The save back end deciphers into a buffer it keeps: the first bytes are the plaintext
        // whatever the buffer held, a buffer too small is replaced, and damage raises what the
        // stream call raises.
        [Test]
        public void DecryptingIntoAKeptBufferGivesTheSameBytesAndErrors()
        {
            var random = new Random(4);
            byte[] buffer = null;
            foreach (int length in new[] { 0, 1, 5000, 16, 100000, 31, 15, 0, 64 * 1024 - 64 })
            {
                byte[] cipher = EncryptData.EncryptToBytes(new MemoryStream(Random(random, length)));
                var inputs = new List<byte[]> { cipher };
                if (cipher.Length > 0)
                {
                    byte[] damaged = (byte[])cipher.Clone();
                    damaged[damaged.Length - 1 - random.Next(16)] ^= 0x41;
                    inputs.Add(damaged);
                    inputs.Add(Prefix(cipher, cipher.Length - 1));
                }
                foreach (byte[] input in inputs)
                {
                    // Held in a longer array, as a file read into a kept buffer is.
                    byte[] held = new byte[input.Length + 7];
                    Array.Copy(input, held, input.Length);
                    string expected = Outcome(() => EncryptData.DecryptToBytes(new MemoryStream(input)));
                    byte[] before = buffer;
                    string got = Outcome(() =>
                    {
                        int written = EncryptData.DecryptToBuffer(held, input.Length, ref buffer);
                        return written == 0 ? new byte[0] : Prefix(buffer, written);
                    });
                    Assert.AreEqual(expected, got, "{0} bytes", input.Length);
                    if (before != null && before.Length >= input.Length)
                        Assert.AreSame(before, buffer, "a buffer large enough is kept");
                }
            }
        }

        [Test]
        public void KeyAndVectorSizesTheCipherDoesNotTakeRaiseTheClassLibrarysErrors()
        {
            var input = new byte[32];
            foreach (int[] sizes in new[] { new[] { 5, 16 }, new[] { 33, 16 }, new[] { 32, 8 }, new[] { 32, 17 }, new[] { 5, 5 } })
            {
                byte[] key = new byte[sizes[0]], vector = new byte[sizes[1]];
                Exception e = Assert.Throws<CryptographicException>(() => EncryptData.EncryptStreamToBytes_Aes(new MemoryStream(input), key, vector));
                using (Aes aes = Aes.Create())
                {
                    Exception expected = Assert.Throws<CryptographicException>(() => { aes.Key = key; aes.IV = vector; });
                    Assert.AreEqual(expected.Message, e.Message);
                }
            }
        }
    }
}
