using System.Diagnostics;
using System.IO;

namespace AppMovie
{
    // Reads a JPEG file's frame header and its EXIF directories into a JpegInfo. Damaged or
    // truncated data ends the reading of the part it is in; the record keeps what was read and
    // nothing is thrown. The segments are walked in the stream; each one is copied into a
    // buffer of its own, so every offset inside EXIF is bounded by that buffer.
    public class ExifReader
    {
        const int StartOfImage = 0xD8;
        const int EndOfImage = 0xD9;
        const int StartOfScan = 0xDA;
        const int App1 = 0xE1;
        // The TIFF header follows "Exif\0\0" after the two length bytes.
        const int TiffStart = 8;
        const int MaxDepth = 4;

        readonly JpegInfo info = new JpegInfo();
        bool littleEndian;
        byte[] block;

        public JpegInfo Info { get { return info; } }

        // A photo from the library: each segment's buffer is let go with a full collection before
        // the next one is read, so a large photo never holds its segments' copies at once.
        public static JpegInfo ReadJpeg(byte[] data, string fileName) { return Read(data, fileName, true); }

        // The same record without the collections: for the app's own frame pictures, which the
        // loaders, the preview and the export check many times a second, some on worker threads.
        public static JpegInfo ReadHeader(byte[] data, string fileName) { return Read(data, fileName, false); }

        static JpegInfo Read(byte[] data, string fileName, bool collectAfterSegments)
        {
            Stopwatch clock = Stopwatch.StartNew();
            ExifReader reader;
            using (MemoryStream stream = new MemoryStream(data ?? new byte[0], false))
                reader = new ExifReader(stream, collectAfterSegments);
            reader.info.FileSize = data == null ? 0 : data.Length;
            reader.info.FileName = fileName;
            reader.info.LoadTime = clock.Elapsed;
            return reader.info;
        }

        public ExifReader(Stream stream) : this(stream, true) { }

        ExifReader(Stream stream, bool collectAfterSegments)
        {
            if (stream.ReadByte() != 0xFF || stream.ReadByte() != StartOfImage)
                return;
            info.IsValid = true;
            while (ReadSegment(stream))
            {
                if (collectAfterSegments)
                    System.GC.Collect();
            }
        }

        // False when the reading ends: the end of the data, the end of the image, the start of
        // the pixels, or a segment that is shorter than its length says.
        bool ReadSegment(Stream stream)
        {
            int marker = NextMarker(stream);
            if (marker < 0 || marker == EndOfImage || marker == StartOfScan)
                return false;
            int high = stream.ReadByte(), low = stream.ReadByte();
            if (low < 0)
                return false;
            int length = high * 256 + low;
            // A length below 2 does not even count its own two bytes.
            if (length < 2)
                return false;
            byte[] buffer = new byte[length];
            buffer[0] = (byte)high;
            buffer[1] = (byte)low;
            if (!ReadFully(stream, buffer, 2, length - 2))
                return false;
            if (IsStartOfFrame(marker))
                ProcessSOF(buffer);
            else if (marker == App1 && IsExifSegment(buffer))
                ProcessExif(buffer);
            return true;
        }

        // Bytes up to a 0xFF, then past any fill 0xFF: the byte after them; -1 at the end.
        static int NextMarker(Stream stream)
        {
            int b;
            do
            {
                b = stream.ReadByte();
                if (b < 0)
                    return -1;
            }
            while (b != 0xFF);
            do
            {
                b = stream.ReadByte();
            }
            while (b == 0xFF);
            return b;
        }

        static bool ReadFully(Stream stream, byte[] buffer, int offset, int count)
        {
            while (count > 0)
            {
                int read = stream.Read(buffer, offset, count);
                if (read <= 0)
                    return false;
                offset += read;
                count -= read;
            }
            return true;
        }

        static bool IsStartOfFrame(int marker)
        {
            return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        }

        static bool IsExifSegment(byte[] buffer)
        {
            return buffer.Length >= 6 && buffer[2] == 'E' && buffer[3] == 'x' && buffer[4] == 'i' && buffer[5] == 'f';
        }

        public void ProcessSOF(byte[] buffer)
        {
            if (buffer.Length < 8)
                return;
            info.Precision = buffer[2];
            info.Height = buffer[3] * 256 + buffer[4];
            info.Width = buffer[5] * 256 + buffer[6];
            info.IsColor = buffer[7] == 3;
        }

        public void ProcessExif(byte[] buffer)
        {
            if (buffer.Length < TiffStart + 8 || buffer[6] != 0 || buffer[7] != 0)
                return;
            if (buffer[8] == 'I' && buffer[9] == 'I')
                littleEndian = true;
            else if (buffer[8] == 'M' && buffer[9] == 'M')
                littleEndian = false;
            else
                return;
            if (ExifIO.ReadUShort(buffer, 10, littleEndian) != 42)
                return;
            int first = ExifIO.ReadInt(buffer, 12, littleEndian);
            if (first < 8 || (first > 16 && first > buffer.Length - 16))
                return;
            block = buffer;
            ProcessExifDir(first + TiffStart, TiffStart, buffer.Length - TiffStart, 0, (int)ExifId.ExifPointer);
            CopyThumbnail(TiffStart);
        }

        public static int DirOffset(int dirStart, int index) { return dirStart + 2 + 12 * index; }

        public void ProcessExifDir(int dirStart, int offsetBase, int length, int depth, int directoryTag)
        {
            long end = (long)offsetBase + length;
            if (depth > MaxDepth || dirStart < 0 || dirStart + 2L > end)
                return;
            int count = ExifIO.ReadUShort(block, dirStart, littleEndian);
            // The whole directory must lie in the block, not only its size fit the block's.
            if (2 + 12 * count >= length || DirOffset(dirStart, count) > end)
                return;
            for (int i = 0; i < count; ++i)
                ProcessEntry(new ExifTag(block, DirOffset(dirStart, i), offsetBase, length, littleEndian), offsetBase, length, depth, directoryTag);
            if (dirStart + 12L * count + 6 <= end)
            {
                long next = ExifIO.ReadInt(block, DirOffset(dirStart, count), littleEndian);
                if (next >= 1 && offsetBase + next <= end)
                    ProcessExifDir((int)(offsetBase + next), offsetBase, length, depth + 1, directoryTag);
            }
            CopyThumbnail(offsetBase);
        }

        void ProcessEntry(ExifTag tag, int offsetBase, int length, int depth, int directoryTag)
        {
            if (!tag.IsValid)
                return;
            if (tag.Tag == (int)ExifId.GpsPointer || tag.Tag == (int)ExifId.ExifPointer)
            {
                double sub = offsetBase + tag.GetNumericValue(0);
                if (sub >= offsetBase && sub <= (long)offsetBase + length)
                    ProcessExifDir((int)sub, offsetBase, length, depth + 1, tag.Tag);
                return;
            }
            tag.Populate(info, directoryTag);
        }

        // Once, from the first directory that ends with offset and size both set, and only when
        // the whole thumbnail lies in the block.
        void CopyThumbnail(int offsetBase)
        {
            if (info.ThumbnailData != null || info.ThumbnailOffset < 1 || info.ThumbnailSize < 1)
                return;
            long start = (long)offsetBase + info.ThumbnailOffset;
            if (!ExifIO.Fits(block, start, info.ThumbnailSize))
                return;
            info.ThumbnailData = new byte[info.ThumbnailSize];
            System.Array.Copy(block, (int)start, info.ThumbnailData, 0, info.ThumbnailSize);
        }
    }
}
