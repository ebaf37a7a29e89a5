using System;
using System.IO;
using System.Security.Cryptography;

namespace TolvarEngine.Serialization
{
    // AES-256-CBC with PKCS#7 padding under one key and one initialisation vector for every save
    // file; the file is the bare ciphertext (no header, stored vector, length or tag), so a file
    // written under one pair reads back only under the same pair. The pair is a setting: the
    // profile manager hands its configured values to Configure at start-up; until then the
    // project's defaults below serve. Neither is ever logged. AES-256 is libcrypto's (the
    // processor's AES instructions) or, where libcrypto cannot be loaded, this assembly's own
    // table cipher; both give the class library's bytes (and raise its padding errors, word for
    // word). Other key sizes go to the class library. Thread-safe: every call keeps its state to itself.
    public static class EncryptData
    {
        // The project's defaults, chosen once and kept: saves written with them must stay readable.
        public const string DefaultSaveKeyHex = "a90c773dcf7c05caabf4d326a95d76f7cb4adfbf2e9898d8a2f37abfb5777238";
        public const string DefaultSaveVectorHex = "506bc2ecd973aee7192cf0f465409ab2";

        const int kBlockBytes = 4096;
        const int kAesBlockBytes = 16;
        const long kLargestTableInput = 1L << 30;

        static byte[] s_SaveKey = FromHex(DefaultSaveKeyHex);
        static byte[] s_SaveVector = FromHex(DefaultSaveVectorHex);

        // The configured pair (32 and 16 bytes). Call before the first save or load.
        public static void Configure(byte[] key, byte[] vector)
        {
            if (key == null || key.Length != 32)
                throw new ArgumentException("The save key must be 32 bytes.", "key");
            if (vector == null || vector.Length != 16)
                throw new ArgumentException("The save initialisation vector must be 16 bytes.", "vector");
            s_SaveKey = (byte[])key.Clone();
            s_SaveVector = (byte[])vector.Clone();
        }

        // Two hex digits per byte, as the settings store the pair.
        public static byte[] FromHex(string hex)
        {
            if (hex == null || hex.Length % 2 != 0)
                throw new ArgumentException("A hex setting needs an even number of digits.", "hex");
            var bytes = new byte[hex.Length / 2];
            for (int i = 0; i < bytes.Length; ++i)
                bytes[i] = Convert.ToByte(hex.Substring(2 * i, 2), 16);
            return bytes;
        }

        public static Stream Encrypt(Stream input, Stream output)
        {
            return WriteAndRewind(EncryptStreamToBytes_Aes(input, s_SaveKey, s_SaveVector), input, output);
        }

        public static Stream Decrypt(Stream input, Stream output)
        {
            return WriteAndRewind(DecryptStreamFromBytes_Aes(input, s_SaveKey, s_SaveVector), input, output);
        }

        // The save back end's own calls: the bytes under the configured pair, without the copy
        // into an output stream and the rewinding of both.
        internal static byte[] EncryptToBytes(Stream input)
        {
            return EncryptStreamToBytes_Aes(input, s_SaveKey, s_SaveVector);
        }

        // The ciphertext under the configured pair into the start of `buffer`, which is replaced
        // by a larger one when it is too small; returns the ciphertext's length. The bytes are
        // those of EncryptToBytes.
        internal static int EncryptToBuffer(Stream input, ref byte[] buffer)
        {
            byte[] key = s_SaveKey, vector = s_SaveVector;
            int length = 0;
            byte[] whole = input != null && input.Length > 0 && OwnCipherApplies(input.Length, key, vector) ? ReadWhole(input, out length) : null;
            if (whole == null)
            {
                byte[] bytes = EncryptStreamToBytes_Aes(input, key, vector);
                if (buffer == null || buffer.Length < bytes.Length)
                    buffer = bytes;
                else
                    Buffer.BlockCopy(bytes, 0, buffer, 0, bytes.Length);
                return bytes.Length;
            }
            int cipherLength = Pkcs7.CipherLength(length);
            if (buffer == null || buffer.Length < cipherLength)
                buffer = new byte[cipherLength];
            EncryptWhole(whole, length, key, vector, buffer);
            return cipherLength;
        }

        internal static byte[] DecryptToBytes(Stream input)
        {
            return DecryptStreamFromBytes_Aes(input, s_SaveKey, s_SaveVector);
        }

        // The plaintext under the configured pair of the ciphertext in the first `length` bytes
        // of `cipher`, into the start of `plain`, which is replaced by a larger array when null or
        // too small; returns the plaintext's length. Bytes and errors are those of DecryptToBytes
        // over a stream of those bytes.
        internal static int DecryptToBuffer(byte[] cipher, int length, ref byte[] plain)
        {
            byte[] key = s_SaveKey, vector = s_SaveVector;
            if (length == 0)
                return 0;
            CheckWholeBlocks(length);
            if (!OwnCipherApplies(length, key, vector))
            {
                byte[] bytes = ClassLibraryTransform(new MemoryStream(cipher, 0, length), key, vector, false);
                if (plain == null || plain.Length < bytes.Length)
                    plain = bytes;
                else
                    Buffer.BlockCopy(bytes, 0, plain, 0, bytes.Length);
                return bytes.Length;
            }
            return DecryptWhole(cipher, length, key, vector, ref plain);
        }

        public static byte[] EncryptStreamToBytes_Aes(Stream input, byte[] key, byte[] vector)
        {
            return Transform(input, key, vector, true);
        }

        public static byte[] DecryptStreamFromBytes_Aes(Stream input, byte[] key, byte[] vector)
        {
            return Transform(input, key, vector, false);
        }

        public static byte[] HashWithSHA256(byte[] bytes)
        {
            using (SHA256 sha = SHA256.Create())
                return sha.ComputeHash(bytes);
        }

        static Stream WriteAndRewind(byte[] bytes, Stream input, Stream output)
        {
            output.Write(bytes, 0, bytes.Length);
            input.Position = 0;
            output.Position = 0;
            return output;
        }

        // The whole input, from its start whatever its position; an empty input gives an empty
        // result in both directions (no padding block is made or expected).
        static byte[] Transform(Stream input, byte[] key, byte[] vector, bool encrypt)
        {
            if (input == null)
                throw new ArgumentNullException("input");
            if (key == null || key.Length == 0)
                throw new ArgumentNullException("key");
            if (vector == null || vector.Length == 0)
                throw new ArgumentNullException("vector");
            if (input.Length == 0)
                return new byte[0];
            if (!encrypt)
                CheckWholeBlocks(input.Length);

            if (!OwnCipherApplies(input.Length, key, vector))
                return ClassLibraryTransform(input, key, vector, encrypt);
            int length;
            byte[] whole = ReadWhole(input, out length);
            if (whole == null)
                return ClassLibraryTransform(input, key, vector, encrypt);
            if (!encrypt)
            {
                byte[] plain = null;
                DecryptWhole(whole, length, key, vector, ref plain);
                return plain;
            }
            byte[] cipher = new byte[Pkcs7.CipherLength(length)];
            EncryptWhole(whole, length, key, vector, cipher);
            return cipher;
        }

        // Set on a thread, its calls keep to the table cipher where libcrypto would serve (the
        // tests run both over the same tables).
        [ThreadStatic] internal static bool t_TableCipherOnly;

        internal static bool NativeCipherInUse { get { return NativeAes.Available && !t_TableCipherOnly; } }

        static void EncryptWhole(byte[] plain, int length, byte[] key, byte[] vector, byte[] cipher)
        {
            if (!NativeCipherInUse || !NativeAes.EncryptInto(plain, length, key, vector, cipher))
                TableAes.EncryptInto(plain, length, key, vector, cipher);
        }

        static int DecryptWhole(byte[] cipher, int length, byte[] key, byte[] vector, ref byte[] plain)
        {
            int plainLength = NativeCipherInUse ? NativeAes.DecryptInto(cipher, length, key, vector, ref plain) : -1;
            return plainLength >= 0 ? plainLength : TableAes.DecryptInto(cipher, length, key, vector, ref plain);
        }

        // Refused here, as a cryptographic error: the runtime's transform would raise an argument
        // error for a ragged last block, which callers would not take as damage.
        static void CheckWholeBlocks(long length)
        {
            if (length % kAesBlockBytes != 0)
                throw new CryptographicException("The ciphertext is " + length + " bytes, not whole 16-byte blocks.");
        }

        static bool OwnCipherApplies(long inputLength, byte[] key, byte[] vector)
        {
            return key.Length == TableAes.KeyBytes && vector.Length == TableAes.BlockBytes && inputLength <= kLargestTableInput
                   && BitConverter.IsLittleEndian;
        }

        // The input from its start, read to its end; a memory stream's own buffer is taken as it
        // stands. Null when a stream gave fewer or more bytes than its length said.
        static byte[] ReadWhole(Stream input, out int length)
        {
            input.Position = 0;
            MemoryStream memory = input as MemoryStream;
            ArraySegment<byte> held;
            if (memory != null && memory.TryGetBuffer(out held) && held.Offset == 0)
            {
                length = (int)memory.Length;
                // Where reading it to its end would have left it.
                memory.Position = length;
                return held.Array;
            }
            var bytes = new byte[input.Length];
            int filled = 0, read;
            while (filled < bytes.Length && (read = input.Read(bytes, filled, bytes.Length - filled)) > 0)
                filled += read;
            length = filled;
            var probe = new byte[1];
            return filled == bytes.Length && input.Read(probe, 0, 1) == 0 ? bytes : null;
        }

        // The class library's cipher, for what neither AES-256 above takes: other key sizes
        // (AES-128 and AES-192), vector sizes it refuses with its own errors, inputs past a
        // gigabyte, big-endian machines.
        internal static byte[] ClassLibraryTransform(Stream input, byte[] key, byte[] vector, bool encrypt)
        {
            using (Aes aes = Aes.Create())
            {
                aes.Key = key;
                aes.IV = vector;
                using (ICryptoTransform transform = encrypt ? aes.CreateEncryptor(aes.Key, aes.IV) : aes.CreateDecryptor(aes.Key, aes.IV))
                using (var collected = new MemoryStream())
                {
                    var crypto = new CryptoStream(collected, transform, CryptoStreamMode.Write);
                    try
                    {
                        input.Position = 0;
                        var buffer = new byte[kBlockBytes];
                        int read;
                        while ((read = input.Read(buffer, 0, buffer.Length)) > 0)
                            crypto.Write(buffer, 0, read);
                        crypto.FlushFinalBlock();
                        return collected.ToArray();
                    }
                    finally
                    {
                        // Disposed without a second flush: a refused final block raises once.
                        DisposeQuietly(crypto);
                    }
                }
            }
        }

        static void DisposeQuietly(CryptoStream crypto)
        {
            try
            {
                crypto.Dispose();
            }
            catch (CryptographicException)
            {
                // The final block was refused already, and that error is on its way to the caller.
            }
        }
    }
}
