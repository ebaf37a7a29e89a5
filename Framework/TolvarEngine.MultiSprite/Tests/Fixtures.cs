using System;
using System.Collections.Generic;
using System.Text;

namespace TolvarEngineMultiSpriteTests
{
    // Little-endian bytes written by hand, so the readers are never tested only against the
    // kit's own writer.
    public class Bytes
    {
        readonly List<byte> m_Bytes = new List<byte>();

        public int Length { get { return m_Bytes.Count; } }
        public byte[] ToArray() { return m_Bytes.ToArray(); }

        public Bytes U8(int v) { m_Bytes.Add((byte)v); return this; }
        public Bytes U16(int v) { m_Bytes.Add((byte)v); m_Bytes.Add((byte)(v >> 8)); return this; }
        public Bytes I16(int v) { return U16((ushort)(short)v); }
        public Bytes U32(uint v) { for (int i = 0; i < 4; i++) m_Bytes.Add((byte)(v >> (8 * i))); return this; }
        public Bytes F32(float v) { m_Bytes.AddRange(BitConverter.GetBytes(v)); return this; }
        public Bytes Ascii(string s) { m_Bytes.AddRange(Encoding.UTF8.GetBytes(s)); return this; }
        public Bytes Str(string s) { byte[] b = Encoding.UTF8.GetBytes(s); U16(b.Length); m_Bytes.AddRange(b); return this; }
    }

    public static class Fixtures
    {
        // Version 7, fixed-point matrices, fps 10, 30 frames: key 0 at frame 0 with a plain
        // cell 2 at (1, 0, 0, 1, 10, -5) and a coloured attach point 0 ("hand"); key 1 at
        // frame 15 with cell 0x7FFF; key 2 at frame 20, no parts. Bounds x from 10 to 40.
        public static Bytes Iwa7()
        {
            Bytes b = new Bytes().Ascii("TIWA").U16(7).U8(1).U32(30).U8(10).U32(3);
            b.U16(0).U16(2).F32(10).F32(5).F32(40).F32(30);
            b.I16(2).I16(2048).I16(0).I16(0).I16(2048).I16(10).I16(-5).U8(1);
            b.I16(-1).I16(1024).I16(0).I16(0).I16(-2048).I16(3).I16(4).U8(0).U8(10).U8(20).U8(30).U8(40).U8(255).U8(0).U8(51);
            b.U16(15).U16(1).F32(12).F32(6).F32(20).F32(20);
            b.I16(0x7FFF).I16(2048).I16(0).I16(0).I16(2048).I16(0).I16(0).U8(1);
            b.U16(20).U16(0).F32(10).F32(10).F32(10).F32(10);
            b.U8(2);
            b.U16(4).Ascii("hand").I16(0).I16(7).I16(-3);
            b.U16(4).Ascii("head").I16(1).I16(0).I16(12);
            b.Ascii("TIWA");
            return b;
        }

        // Version 8, float matrices, an extra table of two entries, one key of one part.
        public static Bytes Iwa8(int extraEntries)
        {
            Bytes b = new Bytes().Ascii("TIWA").U16(8).U8(0).U32(4).U8(4).U32(1);
            b.U16(0).U16(1).F32(-8).F32(-9).F32(8).F32(9);
            b.I16(1).F32(0.5f).F32(0.25f).F32(-0.25f).F32(0.5f).F32(100).F32(-50).U8(1);
            b.U8(0);
            b.U16(extraEntries);
            for (int i = 0; i < extraEntries; i++)
                b.Str("entry" + i).U16(i);
            b.Ascii("TIWA");
            return b;
        }

        // An atlas header of the given version (flag, value and scale as that version stores
        // them) with the name "ab" and the cells given as (x, y, width, height, rotated).
        public static Bytes Atlas(int version, float scale, params int[][] cells)
        {
            Bytes b = new Bytes().Ascii("IWTA").U16(version).U16(2).U8(1);
            if (version >= 2)
                b.U8(1);
            if (version >= 4)
                b.U16(7);
            if (version >= 6)
                b.F32(scale);
            b.Ascii("ab").U16(cells.Length);
            foreach (int[] c in cells)
                b.U16(9).U8(c[4]).U8(0).U16(c[0]).U16(c[1]).I16(-1).I16(2).U16(c[2]).U16(77).U16(c[3]).U16(88);
            return b;
        }
    }
}
