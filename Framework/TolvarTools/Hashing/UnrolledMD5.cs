using System;
using System.Security.Cryptography;

namespace TolvarTools
{
    // An MD5 provider (RFC 1321) written for the runtime's JIT: the class library's provider
    // hashes at about half the speed of md5sum here, and bundle checks hash whole downloads.
    // The 64 steps are unrolled with the four state words as the only locals of the block loop
    // (the JIT keeps them in registers then), the message words are read in place through a
    // pointer, and each step adds the message word and constant before the round function, so
    // that only the function, the rotation and one addition wait for the previous step.
    // One instance hashes one message at a time, as every HashAlgorithm does.
    internal sealed unsafe class UnrolledMD5 : MD5
    {
        const int BlockSize = 64;

        uint m_A, m_B, m_C, m_D;
        readonly byte[] m_Pending = new byte[BlockSize];
        int m_PendingLength;
        long m_Length;

        public UnrolledMD5()
        {
            Initialize();
        }

        public override void Initialize()
        {
            m_A = 0x67452301;
            m_B = 0xefcdab89;
            m_C = 0x98badcfe;
            m_D = 0x10325476;
            m_PendingLength = 0;
            m_Length = 0;
        }

        protected override void HashCore(byte[] array, int start, int size)
        {
            m_Length += size;
            if (m_PendingLength > 0)
            {
                int take = Math.Min(BlockSize - m_PendingLength, size);
                Buffer.BlockCopy(array, start, m_Pending, m_PendingLength, take);
                m_PendingLength += take;
                start += take;
                size -= take;
                if (m_PendingLength < BlockSize)
                    return;
                fixed (byte* pending = m_Pending)
                    Blocks(pending, 1);
                m_PendingLength = 0;
            }
            int blocks = size / BlockSize;
            if (blocks > 0)
            {
                fixed (byte* data = array)
                    Blocks(data + start, blocks);
            }
            int rest = size - blocks * BlockSize;
            if (rest > 0)
            {
                Buffer.BlockCopy(array, start + blocks * BlockSize, m_Pending, 0, rest);
                m_PendingLength = rest;
            }
        }

        protected override byte[] HashFinal()
        {
            long bits = m_Length * 8;
            byte[] padding = new byte[(m_PendingLength < BlockSize - 8 ? BlockSize : 2 * BlockSize) - m_PendingLength];
            padding[0] = 0x80;
            for (int i = 0; i < 8; i++)
                padding[padding.Length - 8 + i] = (byte)(bits >> (8 * i));
            HashCore(padding, 0, padding.Length);
            byte[] digest = new byte[16];
            Store(digest, 0, m_A);
            Store(digest, 4, m_B);
            Store(digest, 8, m_C);
            Store(digest, 12, m_D);
            return digest;
        }

        static void Store(byte[] digest, int offset, uint word)
        {
            digest[offset] = (byte)word;
            digest[offset + 1] = (byte)(word >> 8);
            digest[offset + 2] = (byte)(word >> 16);
            digest[offset + 3] = (byte)(word >> 24);
        }

        // The message words are little-endian; on a big-endian machine each block is turned
        // around in a copy first.
        void Blocks(byte* bytes, int count)
        {
            if (!BitConverter.IsLittleEndian)
            {
                uint* words = stackalloc uint[16];
                for (int n = 0; n < count; n++, bytes += BlockSize)
                {
                    for (int i = 0; i < 16; i++)
                        words[i] = (uint)(bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 | bytes[4 * i + 3] << 24);
                    LittleEndianBlocks(words, 1);
                }
                return;
            }
            LittleEndianBlocks((uint*)bytes, count);
        }

        void LittleEndianBlocks(uint* p, int count)
        {
            uint* end = p + 16 * count;
            for (; p < end; p += 16)
            {
                uint a = m_A, b = m_B, c = m_C, d = m_D;

                a += p[0] + 0xd76aa478u; a += ((c ^ d) & b) ^ d; a = ((a << 7) | (a >> 25)) + b;
                d += p[1] + 0xe8c7b756u; d += ((b ^ c) & a) ^ c; d = ((d << 12) | (d >> 20)) + a;
                c += p[2] + 0x242070dbu; c += ((a ^ b) & d) ^ b; c = ((c << 17) | (c >> 15)) + d;
                b += p[3] + 0xc1bdceeeu; b += ((d ^ a) & c) ^ a; b = ((b << 22) | (b >> 10)) + c;
                a += p[4] + 0xf57c0fafu; a += ((c ^ d) & b) ^ d; a = ((a << 7) | (a >> 25)) + b;
                d += p[5] + 0x4787c62au; d += ((b ^ c) & a) ^ c; d = ((d << 12) | (d >> 20)) + a;
                c += p[6] + 0xa8304613u; c += ((a ^ b) & d) ^ b; c = ((c << 17) | (c >> 15)) + d;
                b += p[7] + 0xfd469501u; b += ((d ^ a) & c) ^ a; b = ((b << 22) | (b >> 10)) + c;
                a += p[8] + 0x698098d8u; a += ((c ^ d) & b) ^ d; a = ((a << 7) | (a >> 25)) + b;
                d += p[9] + 0x8b44f7afu; d += ((b ^ c) & a) ^ c; d = ((d << 12) | (d >> 20)) + a;
                c += p[10] + 0xffff5bb1u; c += ((a ^ b) & d) ^ b; c = ((c << 17) | (c >> 15)) + d;
                b += p[11] + 0x895cd7beu; b += ((d ^ a) & c) ^ a; b = ((b << 22) | (b >> 10)) + c;
                a += p[12] + 0x6b901122u; a += ((c ^ d) & b) ^ d; a = ((a << 7) | (a >> 25)) + b;
                d += p[13] + 0xfd987193u; d += ((b ^ c) & a) ^ c; d = ((d << 12) | (d >> 20)) + a;
                c += p[14] + 0xa679438eu; c += ((a ^ b) & d) ^ b; c = ((c << 17) | (c >> 15)) + d;
                b += p[15] + 0x49b40821u; b += ((d ^ a) & c) ^ a; b = ((b << 22) | (b >> 10)) + c;

                // G(b, c, d) = (b & d) | (c & ~d): the half without b is added first.
                a += p[1] + 0xf61e2562u + (~d & c); a += d & b; a = ((a << 5) | (a >> 27)) + b;
                d += p[6] + 0xc040b340u + (~c & b); d += c & a; d = ((d << 9) | (d >> 23)) + a;
                c += p[11] + 0x265e5a51u + (~b & a); c += b & d; c = ((c << 14) | (c >> 18)) + d;
                b += p[0] + 0xe9b6c7aau + (~a & d); b += a & c; b = ((b << 20) | (b >> 12)) + c;
                a += p[5] + 0xd62f105du + (~d & c); a += d & b; a = ((a << 5) | (a >> 27)) + b;
                d += p[10] + 0x02441453u + (~c & b); d += c & a; d = ((d << 9) | (d >> 23)) + a;
                c += p[15] + 0xd8a1e681u + (~b & a); c += b & d; c = ((c << 14) | (c >> 18)) + d;
                b += p[4] + 0xe7d3fbc8u + (~a & d); b += a & c; b = ((b << 20) | (b >> 12)) + c;
                a += p[9] + 0x21e1cde6u + (~d & c); a += d & b; a = ((a << 5) | (a >> 27)) + b;
                d += p[14] + 0xc33707d6u + (~c & b); d += c & a; d = ((d << 9) | (d >> 23)) + a;
                c += p[3] + 0xf4d50d87u + (~b & a); c += b & d; c = ((c << 14) | (c >> 18)) + d;
                b += p[8] + 0x455a14edu + (~a & d); b += a & c; b = ((b << 20) | (b >> 12)) + c;
                a += p[13] + 0xa9e3e905u + (~d & c); a += d & b; a = ((a << 5) | (a >> 27)) + b;
                d += p[2] + 0xfcefa3f8u + (~c & b); d += c & a; d = ((d << 9) | (d >> 23)) + a;
                c += p[7] + 0x676f02d9u + (~b & a); c += b & d; c = ((c << 14) | (c >> 18)) + d;
                b += p[12] + 0x8d2a4c8au + (~a & d); b += a & c; b = ((b << 20) | (b >> 12)) + c;

                a += p[5] + 0xfffa3942u; a += (c ^ d) ^ b; a = ((a << 4) | (a >> 28)) + b;
                d += p[8] + 0x8771f681u; d += (b ^ c) ^ a; d = ((d << 11) | (d >> 21)) + a;
                c += p[11] + 0x6d9d6122u; c += (a ^ b) ^ d; c = ((c << 16) | (c >> 16)) + d;
                b += p[14] + 0xfde5380cu; b += (d ^ a) ^ c; b = ((b << 23) | (b >> 9)) + c;
                a += p[1] + 0xa4beea44u; a += (c ^ d) ^ b; a = ((a << 4) | (a >> 28)) + b;
                d += p[4] + 0x4bdecfa9u; d += (b ^ c) ^ a; d = ((d << 11) | (d >> 21)) + a;
                c += p[7] + 0xf6bb4b60u; c += (a ^ b) ^ d; c = ((c << 16) | (c >> 16)) + d;
                b += p[10] + 0xbebfbc70u; b += (d ^ a) ^ c; b = ((b << 23) | (b >> 9)) + c;
                a += p[13] + 0x289b7ec6u; a += (c ^ d) ^ b; a = ((a << 4) | (a >> 28)) + b;
                d += p[0] + 0xeaa127fau; d += (b ^ c) ^ a; d = ((d << 11) | (d >> 21)) + a;
                c += p[3] + 0xd4ef3085u; c += (a ^ b) ^ d; c = ((c << 16) | (c >> 16)) + d;
                b += p[6] + 0x04881d05u; b += (d ^ a) ^ c; b = ((b << 23) | (b >> 9)) + c;
                a += p[9] + 0xd9d4d039u; a += (c ^ d) ^ b; a = ((a << 4) | (a >> 28)) + b;
                d += p[12] + 0xe6db99e5u; d += (b ^ c) ^ a; d = ((d << 11) | (d >> 21)) + a;
                c += p[15] + 0x1fa27cf8u; c += (a ^ b) ^ d; c = ((c << 16) | (c >> 16)) + d;
                b += p[2] + 0xc4ac5665u; b += (d ^ a) ^ c; b = ((b << 23) | (b >> 9)) + c;

                a += p[0] + 0xf4292244u; a += c ^ (b | ~d); a = ((a << 6) | (a >> 26)) + b;
                d += p[7] + 0x432aff97u; d += b ^ (a | ~c); d = ((d << 10) | (d >> 22)) + a;
                c += p[14] + 0xab9423a7u; c += a ^ (d | ~b); c = ((c << 15) | (c >> 17)) + d;
                b += p[5] + 0xfc93a039u; b += d ^ (c | ~a); b = ((b << 21) | (b >> 11)) + c;
                a += p[12] + 0x655b59c3u; a += c ^ (b | ~d); a = ((a << 6) | (a >> 26)) + b;
                d += p[3] + 0x8f0ccc92u; d += b ^ (a | ~c); d = ((d << 10) | (d >> 22)) + a;
                c += p[10] + 0xffeff47du; c += a ^ (d | ~b); c = ((c << 15) | (c >> 17)) + d;
                b += p[1] + 0x85845dd1u; b += d ^ (c | ~a); b = ((b << 21) | (b >> 11)) + c;
                a += p[8] + 0x6fa87e4fu; a += c ^ (b | ~d); a = ((a << 6) | (a >> 26)) + b;
                d += p[15] + 0xfe2ce6e0u; d += b ^ (a | ~c); d = ((d << 10) | (d >> 22)) + a;
                c += p[6] + 0xa3014314u; c += a ^ (d | ~b); c = ((c << 15) | (c >> 17)) + d;
                b += p[13] + 0x4e0811a1u; b += d ^ (c | ~a); b = ((b << 21) | (b >> 11)) + c;
                a += p[4] + 0xf7537e82u; a += c ^ (b | ~d); a = ((a << 6) | (a >> 26)) + b;
                d += p[11] + 0xbd3af235u; d += b ^ (a | ~c); d = ((d << 10) | (d >> 22)) + a;
                c += p[2] + 0x2ad7d2bbu; c += a ^ (d | ~b); c = ((c << 15) | (c >> 17)) + d;
                b += p[9] + 0xeb86d391u; b += d ^ (c | ~a); b = ((b << 21) | (b >> 11)) + c;

                m_A += a;
                m_B += b;
                m_C += c;
                m_D += d;
            }
        }
    }
}
