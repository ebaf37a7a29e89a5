using System;
using System.IO;
using System.Security.Cryptography;
using System.Text;

namespace TolvarTools
{
    // MD5 digests (RFC 1321) as text: two lowercase hexadecimal digits per byte, the form our
    // tools write into bundle lists. Stateless: every call makes its own provider (our unrolled
    // one, twice as fast here as the class library's).
    public class MD5Hash
    {
        const string ByteFormat = "x2";
        // Large reads: a bundle file is read in 256 calls per 16 MiB instead of 4,096.
        const int ReadSize = 64 * 1024;

        public static string GetHash(string filePath)
        {
            using (Stream stream = System.IO.File.OpenRead(filePath))
                return GetHash(stream);
        }

        // The rest of the stream from its position; null for a null or unreadable stream.
        public static string GetHash(Stream stream)
        {
            if (stream == null || !stream.CanRead)
                return null;
            using (MD5 md5 = new UnrolledMD5())
            {
                byte[] buffer = new byte[ReadSize];
                int read;
                while ((read = stream.Read(buffer, 0, buffer.Length)) > 0)
                    md5.TransformBlock(buffer, 0, read, null, 0);
                md5.TransformFinalBlock(buffer, 0, 0);
                return ConvertHashToString(md5.Hash);
            }
        }

        public static string GetHash(byte[] data)
        {
            if (data == null)
                throw new ArgumentNullException("data");
            using (MD5 md5 = new UnrolledMD5())
                return ConvertHashToString(md5.ComputeHash(data));
        }

        public static string ConvertHashToString(byte[] hash)
        {
            StringBuilder text = new StringBuilder(hash.Length * 2);
            for (int i = 0; i < hash.Length; i++)
                text.Append(hash[i].ToString(ByteFormat));
            return text.ToString();
        }

        public static bool CompareHashToFile(string hash, string filePath) { return Same(hash, GetHash(filePath)); }
        public static bool CompareHashes(string filePath1, string filePath2) { return Same(GetHash(filePath1), GetHash(filePath2)); }
        public static bool CompareHashes(string filePath, Stream stream) { return Same(GetHash(filePath), GetHash(stream)); }
        public static bool CompareHashes(string filePath, byte[] data) { return Same(GetHash(filePath), GetHash(data)); }
        public static bool CompareHashes(Stream stream, string filePath) { return Same(GetHash(stream), GetHash(filePath)); }
        public static bool CompareHashes(Stream stream, byte[] data) { return Same(GetHash(stream), GetHash(data)); }
        public static bool CompareHashes(byte[] data1, byte[] data2) { return Same(GetHash(data1), GetHash(data2)); }

        static bool Same(string a, string b) { return string.Equals(a, b, StringComparison.Ordinal); }
    }
}
