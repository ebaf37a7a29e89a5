using System;
using System.IO;
using TolvarTools;

namespace TolvarEngine.MultiSprites
{
    // Writes cells as the atlas file TextureAtlas reads: the stored border of versions up to 4
    // is added back, and version 6 stores the cells divided by its scale.
    public static class AtlasFileWriter
    {
        public static byte[] Write(ushort version, string name, bool optionFlag, ushort optionValue, float scale, Cell[] cells)
        {
            if (cells.Length > ushort.MaxValue)
                throw new ArgumentException("at most 65535 cells");
            MemoryStream stream = new MemoryStream();
            using (EndianBinaryWriter writer = new EndianBinaryWriter(EndianBitConverter.Little, stream))
            {
                writer.Write(TextureAtlas.Magic);
                writer.Write(version);
                writer.Write((ushort)name.Length);
                writer.Write((byte)1);
                if (version >= 2)
                    writer.Write((byte)(optionFlag ? 1 : 0));
                if (version >= 4)
                    writer.Write(optionValue);
                if (version >= 6)
                    writer.Write(scale);
                else
                    scale = 1f;
                writer.Write(System.Text.Encoding.UTF8.GetBytes(name));
                writer.Write((ushort)cells.Length);
                foreach (Cell cell in cells)
                    WriteCell(writer, version, scale, cell);
                writer.Flush();
                return stream.ToArray();
            }
        }

        static ushort Stored(ushort value, float scale)
        {
            return checked((ushort)Math.Round(value / scale));
        }

        static void WriteCell(EndianBinaryWriter writer, ushort version, float scale, Cell cell)
        {
            ushort x = Stored(cell.x, scale), y = Stored(cell.y, scale), width = Stored(cell.width, scale), height = Stored(cell.height, scale);
            if (version <= 4 && width != 0)
            {
                x = checked((ushort)(x - 1));
                y = checked((ushort)(y - 1));
                width = checked((ushort)(width + 2));
                height = checked((ushort)(height + 2));
            }
            writer.Write(cell.id);
            writer.Write(cell.rotated);
            writer.Write(cell.flag);
            writer.Write(x);
            writer.Write(y);
            writer.Write(cell.offsetX);
            writer.Write(cell.offsetY);
            writer.Write(width);
            writer.Write(cell.auxWidth);
            writer.Write(height);
            writer.Write(cell.auxHeight);
        }
    }
}
