using System;
using System.IO;
using System.Text;

namespace AppSound
{
    // A RIFF/WAVE file parsed at the fixed offsets of the canonical 44-byte header, all
    // little-endian; the samples are found by the "data" tag. A file too short for a field, or
    // whose data size runs past its end, is refused with an InvalidDataException naming the
    // field, so no caller ever holds half a sound.
    public class WavSound
    {
        public readonly byte[] Bytes;
        public readonly int ChunkSize;
        public readonly int FormatChunkSize;
        public readonly short AudioFormat;
        public readonly short ChannelCount;
        public readonly int SampleRate;
        public readonly int ByteRate;
        public readonly short BlockAlign;
        public readonly short BitsPerSample;
        public readonly int DataSize;
        public readonly byte[] Data;
        public readonly int DataIndex;

        static readonly byte[] DataTag = Encoding.ASCII.GetBytes("data");

        public WavSound(byte[] bytes)
        {
            if (bytes == null)
                throw new InvalidDataException(string.Format(AppSoundTexts.WavFieldMissing, "Bytes"));
            Bytes = bytes;
            ChunkSize = Int32At(bytes, 4, "ChunkSize");
            FormatChunkSize = Int32At(bytes, 16, "FormatChunkSize");
            AudioFormat = Int16At(bytes, 20, "AudioFormat");
            ChannelCount = Int16At(bytes, 22, "ChannelCount");
            SampleRate = Int32At(bytes, 24, "SampleRate");
            ByteRate = Int32At(bytes, 28, "ByteRate");
            BlockAlign = Int16At(bytes, 32, "BlockAlign");
            BitsPerSample = Int16At(bytes, 34, "BitsPerSample");
            DataIndex = FindDataChunkIndex(bytes);
            if (DataIndex < 0)
                throw new InvalidDataException(string.Format(AppSoundTexts.WavFieldMissing, "DataIndex"));
            DataSize = Int32At(bytes, DataIndex - 4, "DataSize");
            if (DataSize < 0 || DataSize > bytes.Length - DataIndex)
                throw new InvalidDataException(string.Format(AppSoundTexts.WavDataPastEnd, DataSize, bytes.Length - DataIndex));
            Data = new byte[DataSize];
            Array.Copy(bytes, DataIndex, Data, 0, DataSize);
        }

        // The offset just past the tag and its size field, or -1.
        public static int FindDataChunkIndex(byte[] bytes)
        {
            if (bytes.Length < 5)
                return -1;
            for (int k = 0; k <= bytes.Length - 5; ++k)
                if (bytes[k] == DataTag[0] && bytes[k + 1] == DataTag[1] && bytes[k + 2] == DataTag[2] && bytes[k + 3] == DataTag[3])
                    return k + 8;
            return -1;
        }

        static int Int32At(byte[] bytes, int offset, string field)
        {
            if (offset < 0 || offset + 4 > bytes.Length)
                throw new InvalidDataException(string.Format(AppSoundTexts.WavFieldMissing, field));
            return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | bytes[offset + 3] << 24;
        }

        static short Int16At(byte[] bytes, int offset, string field)
        {
            if (offset + 2 > bytes.Length)
                throw new InvalidDataException(string.Format(AppSoundTexts.WavFieldMissing, field));
            return (short)(bytes[offset] | bytes[offset + 1] << 8);
        }
    }
}
