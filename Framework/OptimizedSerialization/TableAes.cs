using System;
using System.Runtime.InteropServices;
using System.Security.Cryptography;

namespace TolvarEngine.Serialization
{
    // AES-256 in CBC mode with PKCS#7 padding (FIPS 197, SP 800-38A), written for the runtime's
    // JIT: the class library's provider takes about 2.4 ms for a 64 KiB save here, more than
    // writing and syncing the file. Each round is four lookups per column into precomputed
    // tables that hold SubBytes and MixColumns together (the four byte rotations of one table);
    // the fourteen rounds are written out, so that the state words of a block are the JIT's
    // short-lived values in registers rather than loop variables on the stack. Table entries and
    // state words are 64-bit with the upper half zero: an index then needs no widening before
    // it is added to the table's address, and the tables lie in one unmanaged block read through
    // a single pointer with the table's offset folded into the load. Blocks are read as
    // little-endian words (a column's row 0 is its low byte); callers use the class library on a
    // big-endian machine. Decryption uses the equivalent inverse cipher (InvMixColumns folded
    // into the round keys). Stateless and thread-safe: the tables are built once, then only read.
    internal static unsafe class TableAes
    {
        public const int BlockBytes = 16;
        public const int KeyBytes = 32;
        const int Rounds = 14;
        const int KeyWords = 4 * (Rounds + 1);

        // The four encryption tables, the four decryption tables (256 entries each), then the
        // inverse S-box and the S-box as bytes.
        const int DecryptTables = 4 * 256 * sizeof(ulong);
        const int InverseSBox = 2 * DecryptTables;
        const int SBox = InverseSBox + 256;
        static readonly byte* s_Tables;

        static TableAes()
        {
            byte[] sbox = new byte[256], inverse = new byte[256];
            BuildSBoxes(sbox, inverse);
            s_Tables = (byte*)Marshal.AllocHGlobal(SBox + 256);
            ulong* encrypt = (ulong*)s_Tables;
            ulong* decrypt = (ulong*)(s_Tables + DecryptTables);
            for (int x = 0; x < 256; x++)
            {
                uint s = sbox[x];
                uint e = Times(s, 2) | s << 8 | s << 16 | Times(s, 3) << 24;
                uint i = inverse[x];
                uint d = Times(i, 14) | Times(i, 9) << 8 | Times(i, 13) << 16 | Times(i, 11) << 24;
                for (int k = 0; k < 4; k++)
                {
                    encrypt[256 * k + x] = Rotate(e, 8 * k);
                    decrypt[256 * k + x] = Rotate(d, 8 * k);
                }
                s_Tables[InverseSBox + x] = inverse[x];
                s_Tables[SBox + x] = sbox[x];
            }
        }

        static uint Rotate(uint word, int bits)
        {
            return bits == 0 ? word : (word << bits) | (word >> (32 - bits));
        }

        // Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
        static uint Times(uint a, uint b)
        {
            uint product = 0;
            for (; b != 0; b >>= 1)
            {
                if ((b & 1) != 0)
                    product ^= a;
                a <<= 1;
                if ((a & 0x100) != 0)
                    a ^= 0x11b;
            }
            return product;
        }

        // The S-box is the multiplicative inverse followed by the affine map; 3 generates the
        // field's multiplicative group, so its powers pair each element with its inverse.
        static void BuildSBoxes(byte[] sbox, byte[] inverse)
        {
            uint[] power = new uint[255];
            uint[] log = new uint[256];
            uint p = 1;
            for (uint n = 0; n < 255; n++)
            {
                power[n] = p;
                log[p] = n;
                p = Times(p, 3);
            }
            for (int x = 0; x < 256; x++)
            {
                uint inv = x == 0 ? 0u : power[(255 - log[x]) % 255];
                uint s = inv;
                for (int r = 1; r < 5; r++)
                    s ^= ((inv << r) | (inv >> (8 - r))) & 0xff;
                s ^= 0x63;
                sbox[x] = (byte)s;
                inverse[s] = (byte)x;
            }
        }

        // The encryption round keys, one word per entry.
        static ulong[] ExpandKey(byte[] key)
        {
            const int nk = KeyBytes / 4;
            uint[] w = new uint[KeyWords];
            for (int i = 0; i < nk; i++)
                w[i] = (uint)(key[4 * i] | key[4 * i + 1] << 8 | key[4 * i + 2] << 16 | key[4 * i + 3] << 24);
            uint rcon = 1;
            for (int i = nk; i < KeyWords; i++)
            {
                uint t = w[i - 1];
                if (i % nk == 0)
                {
                    t = SubWord((t >> 8) | (t << 24)) ^ rcon;
                    rcon = Times(rcon, 2);
                }
                else if (i % nk == 4)
                    t = SubWord(t);
                w[i] = w[i - nk] ^ t;
            }
            ulong[] keys = new ulong[KeyWords];
            for (int i = 0; i < KeyWords; i++)
                keys[i] = w[i];
            return keys;
        }

        static uint SubWord(uint w)
        {
            byte* s = s_Tables + SBox;
            return s[w & 0xff] | (uint)s[(w >> 8) & 0xff] << 8 | (uint)s[(w >> 16) & 0xff] << 16 | (uint)s[w >> 24] << 24;
        }

        // The equivalent inverse cipher's keys: the encryption keys in reverse round order, the
        // inner rounds passed through InvMixColumns (the decryption tables over the S-box undo
        // the substitution they include).
        static ulong[] InverseKeys(ulong[] w)
        {
            ulong[] d = new ulong[KeyWords];
            byte* s = s_Tables + SBox;
            ulong* t = (ulong*)(s_Tables + DecryptTables);
            for (int r = 0; r <= Rounds; r++)
            {
                for (int c = 0; c < 4; c++)
                {
                    ulong k = w[4 * (Rounds - r) + c];
                    if (r > 0 && r < Rounds)
                        k = t[s[k & 0xff]] ^ t[256 + s[(k >> 8) & 0xff]] ^ t[512 + s[(k >> 16) & 0xff]] ^ t[768 + s[k >> 24]];
                    d[4 * r + c] = k;
                }
            }
            return d;
        }

        // The ciphertext into the start of a buffer of at least Pkcs7.CipherLength(length) bytes.
        public static void EncryptInto(byte[] plain, int length, byte[] key, byte[] vector, byte[] cipher)
        {
            int whole = length / BlockBytes * BlockBytes;
            byte pad = (byte)(BlockBytes - (length - whole));
            byte* last = stackalloc byte[BlockBytes];
            for (int i = 0; i < BlockBytes; i++)
                last[i] = i < length - whole ? plain[whole + i] : pad;
            ulong[] keys = ExpandKey(key);
            fixed (byte* input = plain, output = cipher, iv = vector)
            fixed (ulong* k = keys)
            {
                EncryptBlocks(input, output, whole / BlockBytes, k, iv);
                EncryptBlocks(last, output + whole, 1, k, whole == 0 ? iv : output + whole - BlockBytes);
            }
        }

        // The plaintext of whole blocks (at least one), its padding checked and removed, into the
        // start of `plain`, which is replaced by an array of the plaintext's size when null or too
        // small; returns the plaintext's length. A bad padding raises the class library's error,
        // word for word.
        public static int DecryptInto(byte[] cipher, int length, byte[] key, byte[] vector, ref byte[] plain)
        {
            ulong[] keys = InverseKeys(ExpandKey(key));
            byte* last = stackalloc byte[BlockBytes];
            int plainLength;
            fixed (byte* input = cipher, iv = vector)
            fixed (ulong* k = keys)
            {
                // The last block first: its padding gives the plaintext's length, so a new result
                // is made at its size once.
                byte* tail = input + length - BlockBytes;
                DecryptBlocks(tail, last, 1, k, length == BlockBytes ? iv : tail - BlockBytes);
                int pad = Pkcs7.CheckPadding(last);
                plainLength = length - pad;
                if (plain == null || plain.Length < plainLength)
                    plain = new byte[plainLength];
                fixed (byte* output = plain)
                {
                    DecryptBlocks(input, output, length / BlockBytes - 1, k, iv);
                    byte* end = output + length - BlockBytes;
                    for (int i = 0; i < BlockBytes - pad; i++)
                        end[i] = last[i];
                }
            }
            return plainLength;
        }

        // CBC encryption of whole blocks: each block is the plaintext XOR the previous ciphertext
        // block (the vector for the first). The rounds stay unrolled in one body: they are the
        // cipher's table look-ups written out, and a call per round would sit in the inner loop
        // of every save.
        static void EncryptBlocks(byte* input, byte* output, int count, ulong* k, byte* chain)
        {
            byte* e = s_Tables;
            uint* previous = (uint*)chain;
            uint* from = (uint*)input;
            uint* to = (uint*)output;
            uint* end = from + 4 * count;
            for (; from < end; from += 4, previous = to, to += 4)
            {
                ulong s0 = (from[0] ^ previous[0]) ^ k[0];
                ulong s1 = (from[1] ^ previous[1]) ^ k[1];
                ulong s2 = (from[2] ^ previous[2]) ^ k[2];
                ulong s3 = (from[3] ^ previous[3]) ^ k[3];
                ulong t0, t1, t2, t3;
                // Rounds 1 to 13, alternately into t and s.
                t0 = *(ulong*)(e + ((s0 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s3 >> 21) & 0x7f8) + 6144) ^ k[4];
                t1 = *(ulong*)(e + ((s1 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s0 >> 21) & 0x7f8) + 6144) ^ k[5];
                t2 = *(ulong*)(e + ((s2 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s1 >> 21) & 0x7f8) + 6144) ^ k[6];
                t3 = *(ulong*)(e + ((s3 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s2 >> 21) & 0x7f8) + 6144) ^ k[7];
                s0 = *(ulong*)(e + ((t0 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t3 >> 21) & 0x7f8) + 6144) ^ k[8];
                s1 = *(ulong*)(e + ((t1 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t0 >> 21) & 0x7f8) + 6144) ^ k[9];
                s2 = *(ulong*)(e + ((t2 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t1 >> 21) & 0x7f8) + 6144) ^ k[10];
                s3 = *(ulong*)(e + ((t3 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t2 >> 21) & 0x7f8) + 6144) ^ k[11];
                t0 = *(ulong*)(e + ((s0 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s3 >> 21) & 0x7f8) + 6144) ^ k[12];
                t1 = *(ulong*)(e + ((s1 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s0 >> 21) & 0x7f8) + 6144) ^ k[13];
                t2 = *(ulong*)(e + ((s2 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s1 >> 21) & 0x7f8) + 6144) ^ k[14];
                t3 = *(ulong*)(e + ((s3 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s2 >> 21) & 0x7f8) + 6144) ^ k[15];
                s0 = *(ulong*)(e + ((t0 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t3 >> 21) & 0x7f8) + 6144) ^ k[16];
                s1 = *(ulong*)(e + ((t1 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t0 >> 21) & 0x7f8) + 6144) ^ k[17];
                s2 = *(ulong*)(e + ((t2 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t1 >> 21) & 0x7f8) + 6144) ^ k[18];
                s3 = *(ulong*)(e + ((t3 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t2 >> 21) & 0x7f8) + 6144) ^ k[19];
                t0 = *(ulong*)(e + ((s0 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s3 >> 21) & 0x7f8) + 6144) ^ k[20];
                t1 = *(ulong*)(e + ((s1 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s0 >> 21) & 0x7f8) + 6144) ^ k[21];
                t2 = *(ulong*)(e + ((s2 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s1 >> 21) & 0x7f8) + 6144) ^ k[22];
                t3 = *(ulong*)(e + ((s3 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s2 >> 21) & 0x7f8) + 6144) ^ k[23];
                s0 = *(ulong*)(e + ((t0 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t3 >> 21) & 0x7f8) + 6144) ^ k[24];
                s1 = *(ulong*)(e + ((t1 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t0 >> 21) & 0x7f8) + 6144) ^ k[25];
                s2 = *(ulong*)(e + ((t2 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t1 >> 21) & 0x7f8) + 6144) ^ k[26];
                s3 = *(ulong*)(e + ((t3 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t2 >> 21) & 0x7f8) + 6144) ^ k[27];
                t0 = *(ulong*)(e + ((s0 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s3 >> 21) & 0x7f8) + 6144) ^ k[28];
                t1 = *(ulong*)(e + ((s1 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s0 >> 21) & 0x7f8) + 6144) ^ k[29];
                t2 = *(ulong*)(e + ((s2 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s1 >> 21) & 0x7f8) + 6144) ^ k[30];
                t3 = *(ulong*)(e + ((s3 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s2 >> 21) & 0x7f8) + 6144) ^ k[31];
                s0 = *(ulong*)(e + ((t0 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t3 >> 21) & 0x7f8) + 6144) ^ k[32];
                s1 = *(ulong*)(e + ((t1 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t0 >> 21) & 0x7f8) + 6144) ^ k[33];
                s2 = *(ulong*)(e + ((t2 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t1 >> 21) & 0x7f8) + 6144) ^ k[34];
                s3 = *(ulong*)(e + ((t3 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t2 >> 21) & 0x7f8) + 6144) ^ k[35];
                t0 = *(ulong*)(e + ((s0 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s3 >> 21) & 0x7f8) + 6144) ^ k[36];
                t1 = *(ulong*)(e + ((s1 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s0 >> 21) & 0x7f8) + 6144) ^ k[37];
                t2 = *(ulong*)(e + ((s2 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s1 >> 21) & 0x7f8) + 6144) ^ k[38];
                t3 = *(ulong*)(e + ((s3 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s2 >> 21) & 0x7f8) + 6144) ^ k[39];
                s0 = *(ulong*)(e + ((t0 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t3 >> 21) & 0x7f8) + 6144) ^ k[40];
                s1 = *(ulong*)(e + ((t1 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t0 >> 21) & 0x7f8) + 6144) ^ k[41];
                s2 = *(ulong*)(e + ((t2 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t1 >> 21) & 0x7f8) + 6144) ^ k[42];
                s3 = *(ulong*)(e + ((t3 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t2 >> 21) & 0x7f8) + 6144) ^ k[43];
                t0 = *(ulong*)(e + ((s0 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s3 >> 21) & 0x7f8) + 6144) ^ k[44];
                t1 = *(ulong*)(e + ((s1 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s0 >> 21) & 0x7f8) + 6144) ^ k[45];
                t2 = *(ulong*)(e + ((s2 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s1 >> 21) & 0x7f8) + 6144) ^ k[46];
                t3 = *(ulong*)(e + ((s3 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s2 >> 21) & 0x7f8) + 6144) ^ k[47];
                s0 = *(ulong*)(e + ((t0 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t3 >> 21) & 0x7f8) + 6144) ^ k[48];
                s1 = *(ulong*)(e + ((t1 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t0 >> 21) & 0x7f8) + 6144) ^ k[49];
                s2 = *(ulong*)(e + ((t2 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t1 >> 21) & 0x7f8) + 6144) ^ k[50];
                s3 = *(ulong*)(e + ((t3 << 3) & 0x7f8)) ^ *(ulong*)(e + ((t0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((t1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((t2 >> 21) & 0x7f8) + 6144) ^ k[51];
                t0 = *(ulong*)(e + ((s0 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s3 >> 21) & 0x7f8) + 6144) ^ k[52];
                t1 = *(ulong*)(e + ((s1 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s0 >> 21) & 0x7f8) + 6144) ^ k[53];
                t2 = *(ulong*)(e + ((s2 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s1 >> 21) & 0x7f8) + 6144) ^ k[54];
                t3 = *(ulong*)(e + ((s3 << 3) & 0x7f8)) ^ *(ulong*)(e + ((s0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(e + ((s1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(e + ((s2 >> 21) & 0x7f8) + 6144) ^ k[55];

                // The last round has no MixColumns: in the table for the row two further on, the
                // S-box value stands alone in the byte this row needs (its multiple 1), so a mask
                // picks it.
                to[0] = (uint)(((*(ulong*)(e + ((t0 << 3) & 0x7f8) + 4096) & 0xff) | (*(ulong*)(e + ((t1 >> 5) & 0x7f8) + 6144) & 0xff00)
                                 | (*(ulong*)(e + ((t2 >> 13) & 0x7f8)) & 0xff0000) | (*(ulong*)(e + ((t3 >> 21) & 0x7f8) + 2048) & 0xff000000)) ^ k[56]);
                to[1] = (uint)(((*(ulong*)(e + ((t1 << 3) & 0x7f8) + 4096) & 0xff) | (*(ulong*)(e + ((t2 >> 5) & 0x7f8) + 6144) & 0xff00)
                                 | (*(ulong*)(e + ((t3 >> 13) & 0x7f8)) & 0xff0000) | (*(ulong*)(e + ((t0 >> 21) & 0x7f8) + 2048) & 0xff000000)) ^ k[57]);
                to[2] = (uint)(((*(ulong*)(e + ((t2 << 3) & 0x7f8) + 4096) & 0xff) | (*(ulong*)(e + ((t3 >> 5) & 0x7f8) + 6144) & 0xff00)
                                 | (*(ulong*)(e + ((t0 >> 13) & 0x7f8)) & 0xff0000) | (*(ulong*)(e + ((t1 >> 21) & 0x7f8) + 2048) & 0xff000000)) ^ k[58]);
                to[3] = (uint)(((*(ulong*)(e + ((t3 << 3) & 0x7f8) + 4096) & 0xff) | (*(ulong*)(e + ((t0 >> 5) & 0x7f8) + 6144) & 0xff00)
                                 | (*(ulong*)(e + ((t1 >> 13) & 0x7f8)) & 0xff0000) | (*(ulong*)(e + ((t2 >> 21) & 0x7f8) + 2048) & 0xff000000)) ^ k[59]);
            }
        }

        // CBC decryption of whole blocks: each block's inverse cipher XOR the previous ciphertext
        // block (the vector for the first). The output must not overlap the input. Unrolled in
        // one body like EncryptBlocks.
        static void DecryptBlocks(byte* input, byte* output, int count, ulong* k, byte* chain)
        {
            byte* d = s_Tables + DecryptTables;
            byte* si = s_Tables + InverseSBox;
            uint* previous = (uint*)chain;
            uint* from = (uint*)input;
            uint* to = (uint*)output;
            uint* end = from + 4 * count;
            for (; from < end; previous = from, from += 4, to += 4)
            {
                ulong s0 = from[0] ^ k[0];
                ulong s1 = from[1] ^ k[1];
                ulong s2 = from[2] ^ k[2];
                ulong s3 = from[3] ^ k[3];
                ulong t0, t1, t2, t3;
                // Rounds 1 to 13, alternately into t and s.
                t0 = *(ulong*)(d + ((s0 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s1 >> 21) & 0x7f8) + 6144) ^ k[4];
                t1 = *(ulong*)(d + ((s1 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s2 >> 21) & 0x7f8) + 6144) ^ k[5];
                t2 = *(ulong*)(d + ((s2 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s3 >> 21) & 0x7f8) + 6144) ^ k[6];
                t3 = *(ulong*)(d + ((s3 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s0 >> 21) & 0x7f8) + 6144) ^ k[7];
                s0 = *(ulong*)(d + ((t0 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t1 >> 21) & 0x7f8) + 6144) ^ k[8];
                s1 = *(ulong*)(d + ((t1 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t2 >> 21) & 0x7f8) + 6144) ^ k[9];
                s2 = *(ulong*)(d + ((t2 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t3 >> 21) & 0x7f8) + 6144) ^ k[10];
                s3 = *(ulong*)(d + ((t3 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t0 >> 21) & 0x7f8) + 6144) ^ k[11];
                t0 = *(ulong*)(d + ((s0 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s1 >> 21) & 0x7f8) + 6144) ^ k[12];
                t1 = *(ulong*)(d + ((s1 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s2 >> 21) & 0x7f8) + 6144) ^ k[13];
                t2 = *(ulong*)(d + ((s2 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s3 >> 21) & 0x7f8) + 6144) ^ k[14];
                t3 = *(ulong*)(d + ((s3 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s0 >> 21) & 0x7f8) + 6144) ^ k[15];
                s0 = *(ulong*)(d + ((t0 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t1 >> 21) & 0x7f8) + 6144) ^ k[16];
                s1 = *(ulong*)(d + ((t1 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t2 >> 21) & 0x7f8) + 6144) ^ k[17];
                s2 = *(ulong*)(d + ((t2 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t3 >> 21) & 0x7f8) + 6144) ^ k[18];
                s3 = *(ulong*)(d + ((t3 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t0 >> 21) & 0x7f8) + 6144) ^ k[19];
                t0 = *(ulong*)(d + ((s0 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s1 >> 21) & 0x7f8) + 6144) ^ k[20];
                t1 = *(ulong*)(d + ((s1 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s2 >> 21) & 0x7f8) + 6144) ^ k[21];
                t2 = *(ulong*)(d + ((s2 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s3 >> 21) & 0x7f8) + 6144) ^ k[22];
                t3 = *(ulong*)(d + ((s3 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s0 >> 21) & 0x7f8) + 6144) ^ k[23];
                s0 = *(ulong*)(d + ((t0 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t1 >> 21) & 0x7f8) + 6144) ^ k[24];
                s1 = *(ulong*)(d + ((t1 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t2 >> 21) & 0x7f8) + 6144) ^ k[25];
                s2 = *(ulong*)(d + ((t2 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t3 >> 21) & 0x7f8) + 6144) ^ k[26];
                s3 = *(ulong*)(d + ((t3 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t0 >> 21) & 0x7f8) + 6144) ^ k[27];
                t0 = *(ulong*)(d + ((s0 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s1 >> 21) & 0x7f8) + 6144) ^ k[28];
                t1 = *(ulong*)(d + ((s1 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s2 >> 21) & 0x7f8) + 6144) ^ k[29];
                t2 = *(ulong*)(d + ((s2 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s3 >> 21) & 0x7f8) + 6144) ^ k[30];
                t3 = *(ulong*)(d + ((s3 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s0 >> 21) & 0x7f8) + 6144) ^ k[31];
                s0 = *(ulong*)(d + ((t0 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t1 >> 21) & 0x7f8) + 6144) ^ k[32];
                s1 = *(ulong*)(d + ((t1 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t2 >> 21) & 0x7f8) + 6144) ^ k[33];
                s2 = *(ulong*)(d + ((t2 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t3 >> 21) & 0x7f8) + 6144) ^ k[34];
                s3 = *(ulong*)(d + ((t3 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t0 >> 21) & 0x7f8) + 6144) ^ k[35];
                t0 = *(ulong*)(d + ((s0 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s1 >> 21) & 0x7f8) + 6144) ^ k[36];
                t1 = *(ulong*)(d + ((s1 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s2 >> 21) & 0x7f8) + 6144) ^ k[37];
                t2 = *(ulong*)(d + ((s2 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s3 >> 21) & 0x7f8) + 6144) ^ k[38];
                t3 = *(ulong*)(d + ((s3 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s0 >> 21) & 0x7f8) + 6144) ^ k[39];
                s0 = *(ulong*)(d + ((t0 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t1 >> 21) & 0x7f8) + 6144) ^ k[40];
                s1 = *(ulong*)(d + ((t1 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t2 >> 21) & 0x7f8) + 6144) ^ k[41];
                s2 = *(ulong*)(d + ((t2 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t3 >> 21) & 0x7f8) + 6144) ^ k[42];
                s3 = *(ulong*)(d + ((t3 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t0 >> 21) & 0x7f8) + 6144) ^ k[43];
                t0 = *(ulong*)(d + ((s0 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s1 >> 21) & 0x7f8) + 6144) ^ k[44];
                t1 = *(ulong*)(d + ((s1 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s2 >> 21) & 0x7f8) + 6144) ^ k[45];
                t2 = *(ulong*)(d + ((s2 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s3 >> 21) & 0x7f8) + 6144) ^ k[46];
                t3 = *(ulong*)(d + ((s3 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s0 >> 21) & 0x7f8) + 6144) ^ k[47];
                s0 = *(ulong*)(d + ((t0 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t1 >> 21) & 0x7f8) + 6144) ^ k[48];
                s1 = *(ulong*)(d + ((t1 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t2 >> 21) & 0x7f8) + 6144) ^ k[49];
                s2 = *(ulong*)(d + ((t2 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t3 >> 21) & 0x7f8) + 6144) ^ k[50];
                s3 = *(ulong*)(d + ((t3 << 3) & 0x7f8)) ^ *(ulong*)(d + ((t2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((t1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((t0 >> 21) & 0x7f8) + 6144) ^ k[51];
                t0 = *(ulong*)(d + ((s0 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s3 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s2 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s1 >> 21) & 0x7f8) + 6144) ^ k[52];
                t1 = *(ulong*)(d + ((s1 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s0 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s3 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s2 >> 21) & 0x7f8) + 6144) ^ k[53];
                t2 = *(ulong*)(d + ((s2 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s1 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s0 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s3 >> 21) & 0x7f8) + 6144) ^ k[54];
                t3 = *(ulong*)(d + ((s3 << 3) & 0x7f8)) ^ *(ulong*)(d + ((s2 >> 5) & 0x7f8) + 2048)
                     ^ *(ulong*)(d + ((s1 >> 13) & 0x7f8) + 4096) ^ *(ulong*)(d + ((s0 >> 21) & 0x7f8) + 6144) ^ k[55];

                to[0] = (uint)(((ulong)si[(t0 & 0xff)] | (ulong)si[((t3 >> 8) & 0xff)] << 8
                                 | (ulong)si[((t2 >> 16) & 0xff)] << 16 | (ulong)si[(t1 >> 24)] << 24) ^ k[56]) ^ previous[0];
                to[1] = (uint)(((ulong)si[(t1 & 0xff)] | (ulong)si[((t0 >> 8) & 0xff)] << 8
                                 | (ulong)si[((t3 >> 16) & 0xff)] << 16 | (ulong)si[(t2 >> 24)] << 24) ^ k[57]) ^ previous[1];
                to[2] = (uint)(((ulong)si[(t2 & 0xff)] | (ulong)si[((t1 >> 8) & 0xff)] << 8
                                 | (ulong)si[((t0 >> 16) & 0xff)] << 16 | (ulong)si[(t3 >> 24)] << 24) ^ k[58]) ^ previous[2];
                to[3] = (uint)(((ulong)si[(t3 & 0xff)] | (ulong)si[((t2 >> 8) & 0xff)] << 8
                                 | (ulong)si[((t1 >> 16) & 0xff)] << 16 | (ulong)si[(t0 >> 24)] << 24) ^ k[59]) ^ previous[3];
            }
        }
    }
}
