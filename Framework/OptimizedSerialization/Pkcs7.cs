using System.Security.Cryptography;

namespace TolvarEngine.Serialization
{
    // PKCS#7 padding of AES-256-CBC as both save ciphers apply it; kept apart from TableAes,
    // whose first use builds its tables, as libcrypto's path needs only these.
    internal static unsafe class Pkcs7
    {
        // The ciphertext's length for the plaintext's first length bytes: length / 16 + 1 blocks,
        // the last padded.
        public static int CipherLength(int plainLength)
        {
            return plainLength / TableAes.BlockBytes * TableAes.BlockBytes + TableAes.BlockBytes;
        }

        // The padding length the deciphered last block ends in; a bad padding raises the class
        // library's error, word for word.
        public static int CheckPadding(byte* last)
        {
            int pad = last[TableAes.BlockBytes - 1];
            if (pad == 0 || pad > TableAes.BlockBytes)
                throw new CryptographicException(string.Format("Bad PKCS7 padding. Invalid length {0}.", pad));
            for (int i = TableAes.BlockBytes - pad; i < TableAes.BlockBytes - 1; i++)
            {
                if (last[i] != pad)
                    throw new CryptographicException(string.Format("Bad PKCS7 padding. Error found at position {0}.", TableAes.BlockBytes - 1 - i));
            }
            return pad;
        }
    }
}
