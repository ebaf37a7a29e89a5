using System;
using System.Collections.Generic;
using System.Text;

namespace AppMovieTests
{
    // JPEG files built byte by byte: start of image, an APP1 EXIF block in either byte order,
    // a baseline frame header, the start of scan and the end of image.
    public class ExifFixture
    {
        public class Entry
        {
            public ushort Tag;
            public ushort Format;
            public int Count;
            public byte[] Value;
            public Ifd Pointed;
        }

        public class Ifd
        {
            public readonly List<Entry> Entries = new List<Entry>();
            public Ifd Next;
            // Bytes placed after the directory's values, addressed from the TIFF header by the
            // thumbnail offset tag of this directory.
            public byte[] Thumbnail;

            public Ifd Short(int tag, int value) { return Add(tag, 3, 1, w => w.U16(value)); }
            public Ifd Long(int tag, uint value) { return Add(tag, 4, 1, w => w.U32(value)); }
            public Ifd Rational(int tag, uint numerator, uint denominator) { return Add(tag, 5, 1, w => { w.U32(numerator); w.U32(denominator); }); }
            public Ifd Rationals(int tag, params uint[] pairs) { return Add(tag, 5, pairs.Length / 2, w => { foreach (uint p in pairs) w.U32(p); }); }
            public Ifd Ascii(int tag, string text) { byte[] b = Encoding.UTF8.GetBytes(text + "\0"); return Add(tag, 2, b.Length, w => w.Bytes(b)); }
            public Ifd Pointer(int tag, Ifd sub) { Entries.Add(new Entry { Tag = (ushort)tag, Format = 4, Count = 1, Pointed = sub }); return this; }

            public Ifd Add(int tag, int format, int count, Action<Writer> value)
            {
                Writer w = new Writer(Order);
                value(w);
                Entries.Add(new Entry { Tag = (ushort)tag, Format = (ushort)format, Count = count, Value = w.ToArray() });
                return this;
            }

            // Values are encoded when added, so a directory is built for one byte order.
            public bool Order = true;
        }

        public class Writer
        {
            readonly List<byte> bytes = new List<byte>();
            readonly bool little;

            public Writer(bool littleEndian) { little = littleEndian; }
            public int Length { get { return bytes.Count; } }
            public byte[] ToArray() { return bytes.ToArray(); }
            public void Bytes(byte[] b) { bytes.AddRange(b); }
            public void U16(int v) { Put((uint)v, 2); }
            public void U32(uint v) { Put(v, 4); }

            public void Patch32(int at, uint v)
            {
                for (int i = 0; i < 4; ++i)
                    bytes[at + i] = (byte)(little ? v >> (8 * i) : v >> (8 * (3 - i)));
            }

            void Put(uint v, int size)
            {
                for (int i = 0; i < size; ++i)
                    bytes.Add((byte)(little ? v >> (8 * i) : v >> (8 * (size - 1 - i))));
            }
        }

        public static Ifd NewIfd(bool little) { return new Ifd { Order = little }; }

        // The TIFF block: header, then each directory followed by its long values and its
        // thumbnail; pointed and next directories after it.
        public static byte[] Tiff(bool little, Ifd first)
        {
            Writer w = new Writer(little);
            w.Bytes(little ? new byte[] { (byte)'I', (byte)'I' } : new byte[] { (byte)'M', (byte)'M' });
            w.U16(42);
            w.U32(8);
            WriteIfd(w, first);
            return w.ToArray();
        }

        static void WriteIfd(Writer w, Ifd ifd)
        {
            int start = w.Length;
            int valueArea = start + 2 + 12 * ifd.Entries.Count + 4;
            w.U16(ifd.Entries.Count);
            List<KeyValuePair<int, byte[]>> longValues = new List<KeyValuePair<int, byte[]>>();
            List<KeyValuePair<int, Ifd>> pointers = new List<KeyValuePair<int, Ifd>>();
            int offset = valueArea;
            foreach (Entry e in ifd.Entries)
            {
                w.U16(e.Tag);
                w.U16(e.Format);
                w.U32((uint)e.Count);
                if (e.Pointed != null)
                {
                    pointers.Add(new KeyValuePair<int, Ifd>(w.Length, e.Pointed));
                    w.U32(0);
                }
                else if (e.Value.Length > 4)
                {
                    longValues.Add(new KeyValuePair<int, byte[]>(w.Length, e.Value));
                    w.U32((uint)offset);
                    offset += e.Value.Length;
                }
                else
                {
                    byte[] padded = new byte[4];
                    Array.Copy(e.Value, padded, e.Value.Length);
                    w.Bytes(padded);
                }
            }
            int nextField = w.Length;
            w.U32(0);
            foreach (KeyValuePair<int, byte[]> value in longValues)
                w.Bytes(value.Value);
            if (ifd.Thumbnail != null)
                w.Bytes(ifd.Thumbnail);
            foreach (KeyValuePair<int, Ifd> pointer in pointers)
            {
                w.Patch32(pointer.Key, (uint)w.Length);
                WriteIfd(w, pointer.Value);
            }
            if (ifd.Next != null)
            {
                w.Patch32(nextField, (uint)w.Length);
                WriteIfd(w, ifd.Next);
            }
        }

        public static byte[] Jpeg(byte[] tiff, int width, int height, int components)
        {
            List<byte> b = new List<byte> { 0xFF, 0xD8 };
            if (tiff != null)
            {
                int length = 2 + 6 + tiff.Length;
                b.AddRange(new byte[] { 0xFF, 0xE1, (byte)(length >> 8), (byte)length, (byte)'E', (byte)'x', (byte)'i', (byte)'f', 0, 0 });
                b.AddRange(tiff);
            }
            int sofLength = 8 + 3 * components;
            b.AddRange(new byte[] { 0xFF, 0xC0, (byte)(sofLength >> 8), (byte)sofLength, 8, (byte)(height >> 8), (byte)height, (byte)(width >> 8), (byte)width, (byte)components });
            for (int i = 0; i < components; ++i)
                b.AddRange(new byte[] { (byte)(i + 1), 0x11, 0 });
            b.AddRange(new byte[] { 0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 0x3F, 0, 0x12, 0x34, 0xFF, 0xD9 });
            return b.ToArray();
        }
    }
}
