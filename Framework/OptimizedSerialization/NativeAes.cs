using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Security.Cryptography;

namespace TolvarEngine.Serialization
{
    // AES-256-CBC with PKCS#7 padding through libcrypto's EVP interface, which uses the
    // processor's AES instructions: a 64 KiB save's cipher takes some tens of microseconds here
    // instead of the table cipher's half millisecond (the runtime's JIT has no AES intrinsics).
    // The calls and their results are TableAes's, byte for byte; where libcrypto cannot be
    // loaded, lacks an entry point or fails a known-answer check at first use, Available is
    // false for the rest of the process and the callers keep to TableAes. Key and vector are
    // pinned for the call only; the context that holds the key schedule is freed (and cleared by
    // libcrypto) before the call returns. Thread-safe: each call has its own context.
    internal static unsafe class NativeAes
    {
        // As Debian 12's libssl3 ships it, found through the runtime's usual library search.
        const string Library = "libcrypto.so.3";

        [DllImport(Library)] static extern IntPtr EVP_CIPHER_CTX_new();
        [DllImport(Library)] static extern void EVP_CIPHER_CTX_free(IntPtr context);
        [DllImport(Library)] static extern IntPtr EVP_aes_256_cbc();
        [DllImport(Library)] static extern int EVP_CIPHER_CTX_set_padding(IntPtr context, int padding);
        [DllImport(Library)] static extern int EVP_EncryptInit_ex(IntPtr context, IntPtr cipher, IntPtr engine, byte* key, byte* vector);
        [DllImport(Library)] static extern int EVP_EncryptUpdate(IntPtr context, byte* output, out int written, byte* input, int length);
        [DllImport(Library)] static extern int EVP_EncryptFinal_ex(IntPtr context, byte* output, out int written);
        [DllImport(Library)] static extern int EVP_DecryptInit_ex(IntPtr context, IntPtr cipher, IntPtr engine, byte* key, byte* vector);
        [DllImport(Library)] static extern int EVP_DecryptUpdate(IntPtr context, byte* output, out int written, byte* input, int length);

        // NIST SP 800-38A F.2.5 (CBC-AES256), its first two blocks: no secret, only a check that
        // the library gives AES-256-CBC's bytes before any save is trusted to it. Two blocks, so
        // that deciphering also goes through the restart of the chain that keeps the key.
        static readonly byte[] s_CheckKey =
        {
            0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae, 0xf0, 0x85, 0x7d, 0x77, 0x81,
            0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61, 0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4,
        };
        static readonly byte[] s_CheckVector = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
        static readonly byte[] s_CheckPlain =
        {
            0x6b, 0xc1, 0xbe, 0xe2, 0x2e, 0x40, 0x9f, 0x96, 0xe9, 0x3d, 0x7e, 0x11, 0x73, 0x93, 0x17, 0x2a,
            0xae, 0x2d, 0x8a, 0x57, 0x1e, 0x03, 0xac, 0x9c, 0x9e, 0xb7, 0x6f, 0xac, 0x45, 0xaf, 0x8e, 0x51,
        };
        static readonly byte[] s_CheckCipher =
        {
            0xf5, 0x8c, 0x4c, 0x04, 0xd6, 0xe5, 0xf1, 0xba, 0x77, 0x9e, 0xab, 0xfb, 0x5f, 0x7b, 0xfb, 0xd6,
            0x9c, 0xfc, 0x4e, 0x96, 0x7e, 0xdb, 0x80, 0x8d, 0x67, 0x9f, 0x77, 0x7b, 0xc6, 0x70, 0x2c, 0x7d,
        };

        public static readonly bool Available = Loads(CheckKnownAnswer);

        // False where the probe finds the library or one of its entry points missing, or its
        // check fails (a wrong answer, or one whose padding is refused); any other error is the
        // caller's to see.
        internal static bool Loads(Func<bool> probe)
        {
            try
            {
                return probe();
            }
            catch (DllNotFoundException)
            {
                return false;
            }
            catch (EntryPointNotFoundException)
            {
                return false;
            }
            catch (CryptographicException)
            {
                return false;
            }
        }

        // Every entry point once, both ways, over the published vector.
        [MethodImpl(MethodImplOptions.NoInlining)]
        static bool CheckKnownAnswer()
        {
            byte[] cipher = new byte[Pkcs7.CipherLength(s_CheckPlain.Length)];
            if (!EncryptInto(s_CheckPlain, s_CheckPlain.Length, s_CheckKey, s_CheckVector, cipher))
                return false;
            for (int i = 0; i < s_CheckCipher.Length; i++)
            {
                if (cipher[i] != s_CheckCipher[i])
                    return false;
            }
            byte[] plain = null;
            if (DecryptInto(cipher, cipher.Length, s_CheckKey, s_CheckVector, ref plain) != s_CheckPlain.Length || plain.Length != s_CheckPlain.Length)
                return false;
            for (int i = 0; i < plain.Length; i++)
            {
                if (plain[i] != s_CheckPlain[i])
                    return false;
            }
            return true;
        }

        // The ciphertext of the plaintext's first length bytes into the start of a buffer of at
        // least Pkcs7.CipherLength(length) bytes; false when libcrypto refused a call (out of
        // memory), nothing then being promised of the buffer.
        public static bool EncryptInto(byte[] plain, int length, byte[] key, byte[] vector, byte[] cipher)
        {
            IntPtr context = EVP_CIPHER_CTX_new();
            if (context == IntPtr.Zero)
                return false;
            try
            {
                fixed (byte* input = plain, output = cipher, k = key, iv = vector)
                {
                    int body, tail;
                    return EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), IntPtr.Zero, k, iv) == 1
                           && EVP_EncryptUpdate(context, output, out body, input, length) == 1
                           && EVP_EncryptFinal_ex(context, output + body, out tail) == 1
                           && body + tail == Pkcs7.CipherLength(length);
                }
            }
            finally
            {
                EVP_CIPHER_CTX_free(context);
            }
        }

        // The plaintext of whole blocks (at least one), its padding checked and removed as
        // TableAes.DecryptInto does (the class library's errors, word for word, and the same use
        // of `plain`); -1 when libcrypto refused a call. libcrypto's own padding check says only
        // that it failed, so the blocks are deciphered with padding off: the last block first,
        // its padding giving the plaintext's length, then the rest straight into the result.
        public static int DecryptInto(byte[] cipher, int length, byte[] key, byte[] vector, ref byte[] plain)
        {
            IntPtr context = EVP_CIPHER_CTX_new();
            if (context == IntPtr.Zero)
                return -1;
            try
            {
                byte* last = stackalloc byte[TableAes.BlockBytes];
                fixed (byte* input = cipher, k = key, iv = vector)
                {
                    byte* tail = input + length - TableAes.BlockBytes;
                    int written;
                    if (EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), IntPtr.Zero, k, length == TableAes.BlockBytes ? iv : tail - TableAes.BlockBytes) != 1
                        || EVP_CIPHER_CTX_set_padding(context, 0) != 1
                        || EVP_DecryptUpdate(context, last, out written, tail, TableAes.BlockBytes) != 1 || written != TableAes.BlockBytes)
                        return -1;
                    int pad = Pkcs7.CheckPadding(last);
                    int plainLength = length - pad;
                    if (plain == null || plain.Length < plainLength)
                        plain = new byte[plainLength];
                    int front = length - TableAes.BlockBytes;
                    fixed (byte* output = plain)
                    {
                        // The key schedule stays; only the chain starts again from the vector.
                        if (front > 0
                            && (EVP_DecryptInit_ex(context, IntPtr.Zero, IntPtr.Zero, null, iv) != 1
                                || EVP_CIPHER_CTX_set_padding(context, 0) != 1
                                || EVP_DecryptUpdate(context, output, out written, input, front) != 1 || written != front))
                            return -1;
                        for (int i = 0; i < TableAes.BlockBytes - pad; i++)
                            output[front + i] = last[i];
                    }
                    return plainLength;
                }
            }
            finally
            {
                EVP_CIPHER_CTX_free(context);
            }
        }
    }
}
