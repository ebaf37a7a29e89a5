using System.Collections.Generic;
using System.IO;
using System.Text;
using AppScreens;

namespace AppScreensTests
{
    // Zip archives written byte by byte with stored entries, for what the zip tool will not make:
    // any name, a declared size or CRC that lies, a cut end.
    public class ZipBytes
    {
        class Entry
        {
            public string name;
            public byte[] data;
            public uint size;
            public uint crc;
            public uint offset;
        }

        readonly List<Entry> entries = new List<Entry>();

        public ZipBytes Add(string name, string text) { return Add(name, Encoding.UTF8.GetBytes(text)); }

        public ZipBytes Add(string name, byte[] data)
        {
            Crc32 crc = new Crc32();
            crc.Add(data, 0, data.Length);
            return Add(name, data, (uint)data.Length, crc.Value);
        }

        public ZipBytes Add(string name, byte[] data, uint declaredSize, uint declaredCrc)
        {
            entries.Add(new Entry { name = name, data = data, size = declaredSize, crc = declaredCrc });
            return this;
        }

        // The fields both headers share: version needed, UTF-8 names, stored, no time, the CRC and
        // sizes, the name's length and no extra field.
        static void WriteCommon(BinaryWriter writer, Entry entry, byte[] name)
        {
            writer.Write((ushort)20);
            writer.Write((ushort)0x0800);
            writer.Write((ushort)0);
            writer.Write(0u);
            writer.Write(entry.crc);
            writer.Write((uint)entry.data.Length);
            writer.Write(entry.size);
            writer.Write((ushort)name.Length);
            writer.Write((ushort)0);
        }

        public byte[] ToArray()
        {
            MemoryStream output = new MemoryStream();
            BinaryWriter writer = new BinaryWriter(output);
            foreach (Entry entry in entries)
            {
                entry.offset = (uint)output.Position;
                byte[] name = Encoding.UTF8.GetBytes(entry.name);
                writer.Write(0x04034b50u);
                WriteCommon(writer, entry, name);
                writer.Write(name);
                writer.Write(entry.data);
            }
            uint directory = (uint)output.Position;
            foreach (Entry entry in entries)
            {
                byte[] name = Encoding.UTF8.GetBytes(entry.name);
                writer.Write(0x02014b50u);
                writer.Write((ushort)20);
                WriteCommon(writer, entry, name);
                writer.Write((ushort)0);
                writer.Write((ushort)0);
                writer.Write((ushort)0);
                writer.Write(0u);
                writer.Write(entry.offset);
                writer.Write(name);
            }
            uint directorySize = (uint)output.Position - directory;
            writer.Write(0x06054b50u);
            writer.Write((ushort)0);
            writer.Write((ushort)0);
            writer.Write((ushort)entries.Count);
            writer.Write((ushort)entries.Count);
            writer.Write(directorySize);
            writer.Write(directory);
            writer.Write((ushort)0);
            writer.Flush();
            return output.ToArray();
        }
    }
}
