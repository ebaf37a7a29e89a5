using System;
using System.IO;
using System.Text;
using DerudTesting;
using NUnit.Framework;
using TolvarTools;

namespace TolvarToolsTests
{
    [TestFixture]
    public class MD5HashTests
    {
        [TestCase("", "d41d8cd98f00b204e9800998ecf8427e")]
        [TestCase("a", "0cc175b9c0f1b6a831c399e269772661")]
        [TestCase("abc", "900150983cd24fb0d6963f7d28e17f72")]
        [TestCase("message digest", "f96b697d7cb7938d525a2f31aaf161d0")]
        [TestCase("abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b")]
        [TestCase("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f")]
        [TestCase("12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a")]
        public void PublishedVectors(string message, string digest)
        {
            byte[] bytes = Encoding.ASCII.GetBytes(message);
            Assert.AreEqual(digest, MD5Hash.GetHash(bytes));
            Assert.AreEqual(digest, MD5Hash.GetHash(new MemoryStream(bytes)));
        }

        [Test]
        public void TenMebibyteFileHashesAsMd5sumDoes()
        {
            using (TempFolder folder = new TempFolder())
            {
                string path = folder.File("big.bin");
                byte[] data = new byte[10 * 1024 * 1024];
                new Random(7).NextBytes(data);
                System.IO.File.WriteAllBytes(path, data);
                string output = ChildProcess.Run("md5sum", "\"" + path + "\"").Output;
                string expected = output.Split(' ')[0];
                Assert.AreEqual(32, expected.Length);
                Assert.AreEqual(expected, MD5Hash.GetHash(path));
                Assert.IsTrue(MD5Hash.CompareHashToFile(expected, path));
                Assert.IsFalse(MD5Hash.CompareHashToFile(expected.ToUpperInvariant(), path));
                Assert.IsTrue(MD5Hash.CompareHashes(path, data));
                Assert.IsTrue(MD5Hash.CompareHashes(new MemoryStream(data), path));
            }
        }

        // A stream that hands out at most a few bytes per read, so that the blocks of a message
        // arrive split at every offset.
        sealed class TricklingStream : MemoryStream
        {
            readonly Random random;

            public TricklingStream(byte[] data, int seed) : base(data) { random = new Random(seed); }

            public override int Read(byte[] buffer, int offset, int count)
            {
                return base.Read(buffer, offset, Math.Min(count, random.Next(1, 150)));
            }
        }

        static string RuntimeDigest(byte[] data)
        {
            using (System.Security.Cryptography.MD5 md5 = System.Security.Cryptography.MD5.Create())
                return MD5Hash.ConvertHashToString(md5.ComputeHash(data));
        }

        // Every length around the padding boundaries (55, 56, 63, 64 bytes and their multiples)
        // and larger messages fed whole and in pieces give the class library's digest.
        [Test]
        public void SameDigestsAsTheClassLibraryForEveryLengthAndSplit()
        {
            Random random = new Random(11);
            for (int length = 0; length <= 300; length++)
            {
                byte[] data = new byte[length];
                random.NextBytes(data);
                string expected = RuntimeDigest(data);
                Assert.AreEqual(expected, MD5Hash.GetHash(data), "length " + length);
                Assert.AreEqual(expected, MD5Hash.GetHash(new TricklingStream(data, length)), "split, length " + length);
            }
            foreach (int length in new[] { 4095, 65535, 65536, 65537, 200001 })
            {
                byte[] data = new byte[length];
                random.NextBytes(data);
                string expected = RuntimeDigest(data);
                Assert.AreEqual(expected, MD5Hash.GetHash(data), "length " + length);
                Assert.AreEqual(expected, MD5Hash.GetHash(new MemoryStream(data)), "stream, length " + length);
                Assert.AreEqual(expected, MD5Hash.GetHash(new TricklingStream(data, length)), "split, length " + length);
            }
        }

        [Test]
        public void StreamFromItsPositionToItsEnd()
        {
            MemoryStream stream = new MemoryStream(Encoding.ASCII.GetBytes("xyzabc"));
            stream.Position = 3;
            Assert.AreEqual("900150983cd24fb0d6963f7d28e17f72", MD5Hash.GetHash(stream));
            Assert.AreEqual(6, stream.Position);
        }

        [Test]
        public void UnreadableAndMissingInputs()
        {
            using (TempFolder folder = new TempFolder())
            {
                string path = folder.File("a.bin");
                System.IO.File.WriteAllBytes(path, new byte[] { 1 });
                using (FileStream writeOnly = new FileStream(folder.File("w.bin"), FileMode.Create, FileAccess.Write))
                {
                    Assert.IsNull(MD5Hash.GetHash(writeOnly));
                    Assert.IsFalse(MD5Hash.CompareHashes(path, writeOnly));
                }
                Assert.IsNull(MD5Hash.GetHash((Stream)null));
                Assert.Throws<FileNotFoundException>(() => MD5Hash.CompareHashToFile("d41d8cd98f00b204e9800998ecf8427e", folder.File("missing")));
                Assert.Throws<ArgumentNullException>(() => MD5Hash.GetHash((byte[])null));
                Assert.IsTrue(MD5Hash.CompareHashes(new byte[0], new byte[0]));
                Assert.IsFalse(MD5Hash.CompareHashes(new byte[0], new byte[1]));
            }
        }
    }
}
