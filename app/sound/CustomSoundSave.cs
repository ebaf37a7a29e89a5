using System.IO;
using TolvarEngine.Serialization;

namespace AppSound
{
    // One recorded sound: its id in the project, the title the user typed and its samples
    // (floats in -1..1, interleaved by channel). Every version reads all six fields.
    public class CustomSoundSave : IVadaSerializable
    {
        public int Id { get; set; }
        public string Title { get; set; }
        public float[] Data { get; set; }
        public int ChannelCount { get; set; }
        public int BitPerSample { get; set; }
        public int SampleRate { get; set; }

        public int CurVersion { get { return 0; } }

        public CustomSoundSave()
        {
            Id = -1;
            Title = string.Empty;
            ChannelCount = 1;
            BitPerSample = 16;
            SampleRate = RawSoundInfo.kExportRate;
        }

        // A format the conversion cannot turn into the export's stereo 44100 Hz is corrupt: it
        // would divide by zero or misread the samples, so the whole record is refused.
        public object ReadBinary(BinaryReader reader, int version)
        {
            Id = reader.ReadInt32();
            Title = VadaSerializer<string>.Read(reader, out string title);
            Data = ReadFloats(reader);
            ChannelCount = reader.ReadInt32();
            BitPerSample = reader.ReadInt32();
            SampleRate = reader.ReadInt32();
            if (ChannelCount != 1 && ChannelCount != 2)
                throw new InvalidDataException(string.Format(AppSoundTexts.RecordFieldCorrupt, "ChannelCount", ChannelCount));
            if (SampleRate < 1)
                throw new InvalidDataException(string.Format(AppSoundTexts.RecordFieldCorrupt, "SampleRate", SampleRate));
            if (BitPerSample != 16)
                throw new InvalidDataException(string.Format(AppSoundTexts.RecordFieldCorrupt, "BitPerSample", BitPerSample));
            return this;
        }

        public void WriteBinary(BinaryWriter writer)
        {
            writer.Write(Id);
            VadaSerializer<string>.Write(writer, Title ?? string.Empty);
            WriteFloats(writer, Data);
            writer.Write(ChannelCount);
            writer.Write(BitPerSample);
            writer.Write(SampleRate);
        }

        // The list form of the record serializer (Int32 count, then the floats), read in one
        // block of little-endian floats (the machine's own order): a count past the bytes that follow is refused before anything is allocated.
        static float[] ReadFloats(BinaryReader reader)
        {
            int count = reader.ReadInt32();
            if (count <= 0)
                return new float[0];
            Stream stream = reader.BaseStream;
            if (stream.CanSeek && (long)count * 4 > stream.Length - stream.Position)
                throw new InvalidDataException(string.Format(AppSoundTexts.RecordFieldCorrupt, "Data", count));
            byte[] bytes = reader.ReadBytes(count * 4);
            if (bytes.Length != count * 4)
                throw new EndOfStreamException(string.Format(AppSoundTexts.RecordFieldCorrupt, "Data", count));
            float[] data = new float[count];
            System.Buffer.BlockCopy(bytes, 0, data, 0, bytes.Length);
            return data;
        }

        static void WriteFloats(BinaryWriter writer, float[] data)
        {
            int count = data == null ? 0 : data.Length;
            writer.Write(count);
            if (count == 0)
                return;
            byte[] bytes = new byte[count * 4];
            System.Buffer.BlockCopy(data, 0, bytes, 0, bytes.Length);
            writer.Write(bytes);
        }
    }
}
