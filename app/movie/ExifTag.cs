using System;
using System.Globalization;
using System.Text;

namespace AppMovie
{
    // One 12-byte entry of an EXIF directory with a copy of its value bytes. An entry whose
    // format is unknown, whose count is negative or above 65536, or whose value lies outside the
    // EXIF block is not valid and is skipped by the reader.
    public class ExifTag
    {
        // Bytes per component of the TIFF field types 1 to 12; entry 0 is never read.
        static readonly int[] s_BytesPerComponent = { 0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8 };
        const int MaxComponents = 65536;
        const int EntrySize = 12;
        // Padding and line ends that cameras leave around their texts.
        static readonly char[] s_Trimmed = { '\0', ' ', '\t', '\r', '\n' };
        const string RationalSeparator = "/";

        public ushort Tag { get; private set; }
        public int Format { get; private set; }
        public int Components { get; private set; }
        public byte[] Data { get; private set; }
        public bool LittleEndian { get; private set; }
        public bool IsValid { get; private set; }

        public bool IsNumeric { get { return Format != 2 && Format != 7; } }

        // entryOffset: the entry inside buffer; offsetBase: where the TIFF header starts; length:
        // the bytes of the block from offsetBase on.
        public ExifTag(byte[] buffer, int entryOffset, int offsetBase, int length, bool littleEndian)
        {
            LittleEndian = littleEndian;
            if (!ExifIO.Fits(buffer, entryOffset, EntrySize))
                return;
            Tag = ExifIO.ReadUShort(buffer, entryOffset, littleEndian);
            Format = ExifIO.ReadUShort(buffer, entryOffset + 2, littleEndian);
            if (Format < 1 || Format > 12)
                return;
            Components = ExifIO.ReadInt(buffer, entryOffset + 4, littleEndian);
            if (Components < 0 || Components > MaxComponents)
                return;
            // At most 65536 x 8 bytes: no overflow, and the offset sum is made in 64 bits.
            long byteCount = (long)Components * s_BytesPerComponent[Format];
            long start = entryOffset + 8;
            if (byteCount > 4)
            {
                long valueOffset = ExifIO.ReadInt(buffer, entryOffset + 8, littleEndian);
                if (valueOffset < 0 || valueOffset + byteCount > length)
                    return;
                start = offsetBase + valueOffset;
            }
            if (!ExifIO.Fits(buffer, start, byteCount))
                return;
            Data = new byte[byteCount];
            Array.Copy(buffer, (int)start, Data, 0, (int)byteCount);
            IsValid = true;
        }

        public short ReadShort(int position) { return ExifIO.ReadShort(Data, position, LittleEndian); }
        public ushort ReadUShort(int position) { return ExifIO.ReadUShort(Data, position, LittleEndian); }
        public int ReadInt(int position) { return ExifIO.ReadInt(Data, position, LittleEndian); }
        public uint ReadUInt(int position) { return ExifIO.ReadUInt(Data, position, LittleEndian); }
        public float ReadSingle(int position) { return ExifIO.ReadSingle(Data, position, LittleEndian); }
        public double ReadDouble(int position) { return ExifIO.ReadDouble(Data, position, LittleEndian); }

        // 0 for an index past the entry's components and for the text formats.
        public double GetNumericValue(int index)
        {
            if (!IsValid || index < 0 || index >= Components)
                return 0;
            switch (Format)
            {
                case 1: return Data[index];
                case 3: return ReadUShort(2 * index);
                case 4: return ReadUInt(4 * index);
                case 5: return (double)ReadUInt(8 * index) / ReadUInt(8 * index + 4);
                case 6: return (sbyte)Data[index];
                case 8: return ReadShort(2 * index);
                case 9: return ReadInt(4 * index);
                case 10: return (double)ReadInt(8 * index) / ReadInt(8 * index + 4);
                case 11: return ReadSingle(4 * index);
                case 12: return ReadDouble(8 * index);
                default: return 0;
            }
        }

        // Truncated toward zero; values beyond Int32 give 0 rather than an undefined cast.
        public int GetInt(int index)
        {
            double value = GetNumericValue(index);
            if (double.IsNaN(value) || value >= 2147483648.0 || value <= -2147483649.0)
                return 0;
            return (int)value;
        }

        public string GetStringValue() { return GetStringValue(0); }

        public string GetStringValue(int index)
        {
            if (!IsValid)
                return string.Empty;
            if (!IsNumeric)
                return Encoding.UTF8.GetString(Data).Trim(s_Trimmed);
            if (Format == 5 || Format == 10)
            {
                if (index < 0 || index >= Components)
                    return string.Empty;
                long numerator = Format == 5 ? (long)ReadUInt(8 * index) : ReadInt(8 * index);
                long denominator = Format == 5 ? (long)ReadUInt(8 * index + 4) : ReadInt(8 * index + 4);
                return numerator.ToString(CultureInfo.InvariantCulture) + RationalSeparator + denominator.ToString(CultureInfo.InvariantCulture);
            }
            return GetNumericValue(index).ToString(CultureInfo.InvariantCulture);
        }

        // Directory 34853 is the GPS directory; 34665 the main, EXIF and thumbnail ones.
        public void Populate(JpegInfo info, int directoryTag)
        {
            if (directoryTag == (int)ExifId.GpsPointer)
                PopulateGps(info);
            else if (directoryTag == (int)ExifId.ExifPointer)
                PopulateMain(info);
        }

        void PopulateGps(JpegInfo info)
        {
            switch ((ExifId)Tag)
            {
                case ExifId.GpsLatitudeRef:
                    info.GpsLatitudeRef = Reference(GetStringValue(), "N", "S", info.GpsLatitudeRef);
                    break;
                case ExifId.GpsLatitude:
                    if (Components == 3)
                        FillTriple(info.GpsLatitude);
                    break;
                case ExifId.GpsLongitudeRef:
                    info.GpsLongitudeRef = Reference(GetStringValue(), "E", "W", info.GpsLongitudeRef);
                    break;
                case ExifId.GpsLongitude:
                    if (Components == 3)
                        FillTriple(info.GpsLongitude);
                    break;
            }
        }

        static int Reference(string value, string first, string second, int unchanged)
        {
            if (value == first)
                return 1;
            return value == second ? 2 : unchanged;
        }

        void FillTriple(double[] target)
        {
            for (int i = 0; i < 3; ++i)
                target[i] = GetNumericValue(i);
        }

        void PopulateMain(JpegInfo info)
        {
            switch ((ExifId)Tag)
            {
                case ExifId.ImageWidth: info.Width = GetInt(0); break;
                case ExifId.ImageHeight: info.Height = GetInt(0); break;
                case ExifId.Orientation: info.Orientation = GetInt(0); break;
                case ExifId.XResolution: info.XResolution = GetNumericValue(0); break;
                case ExifId.YResolution: info.YResolution = GetNumericValue(0); break;
                case ExifId.ResolutionUnit: info.ResolutionUnit = GetInt(0); break;
                case ExifId.DateTime: info.DateTime = GetStringValue(); break;
                case ExifId.ImageDescription: info.Description = GetStringValue(); break;
                case ExifId.Make: info.Make = GetStringValue(); break;
                case ExifId.Model: info.Model = GetStringValue(); break;
                case ExifId.Software: info.Software = GetStringValue(); break;
                case ExifId.Artist: info.Artist = GetStringValue(); break;
                case ExifId.Copyright: info.RightsNotice = GetStringValue(); break;
                case ExifId.UserComment: info.UserComment = GetStringValue(); break;
                case ExifId.ExposureTime: info.ExposureTime = GetNumericValue(0); break;
                case ExifId.FNumber: info.FNumber = GetNumericValue(0); break;
                case ExifId.Flash: info.Flash = GetInt(0); break;
                case ExifId.ThumbnailOffset: info.ThumbnailOffset = GetInt(0); break;
                case ExifId.ThumbnailSize: info.ThumbnailSize = GetInt(0); break;
            }
        }

        public override string ToString()
        {
            StringBuilder text = new StringBuilder();
            text.Append("0x").Append(Tag.ToString("X4", CultureInfo.InvariantCulture)).Append(' ').Append(((ExifId)Tag).ToString()).Append(':');
            if (!IsNumeric)
                return text.Append(' ').Append(GetStringValue()).ToString();
            for (int i = 0; i < Components && i < 16; ++i)
                text.Append(' ').Append(GetStringValue(i));
            return text.ToString();
        }
    }
}
