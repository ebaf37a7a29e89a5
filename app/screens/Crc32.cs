namespace AppScreens
{
    // The zip format's CRC-32 (reflected polynomial 0xEDB88320), fed piece by piece.
    public struct Crc32
    {
        static readonly uint[] table = MakeTable();
        uint state;

        static uint[] MakeTable()
        {
            uint[] made = new uint[256];
            for (uint n = 0; n < 256; ++n)
            {
                uint c = n;
                for (int k = 0; k < 8; ++k)
                    c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                made[n] = c;
            }
            return made;
        }

        // The register is kept inverted, so that a new value starts from all ones and needs no final inversion.
        public uint Value { get { return state; } }

        public void Add(byte[] buffer, int offset, int count)
        {
            uint c = ~state;
            for (int i = offset; i < offset + count; ++i)
                c = table[(c ^ buffer[i]) & 0xFF] ^ (c >> 8);
            state = ~c;
        }
    }
}
