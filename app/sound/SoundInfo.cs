using System;
using VuzerAroved;

namespace AppSound
{
    // A sample buffer with its 16-bit little-endian PCM encoding (built by InitEncodingData).
    public class SoundInfo : RawSoundInfo
    {
        byte[] data;
        int dataSize;
        public int BytesPerSample;
        int blockAlign;
        public int ByteRate;
        int sampleCount;
        float duration;

        public SoundInfo() { }
        public SoundInfo(AudioClip clip) : base(clip, false) { }
        public SoundInfo(CustomSoundSave record) : base(record) { }

        public byte[] Data { get { return data; } }
        public int DataSize { get { return dataSize; } }
        public int BlockAlign { get { return blockAlign; } }
        public int SampleCount { get { return sampleCount; } }
        public float Duration { get { return duration; } }

        public override int GetSampleCount() { return sampleCount; }

        void ComputeEncoding()
        {
            BytesPerSample = BitPerSample / 8;
            dataSize = BytesPerSample * RawDataSize;
            blockAlign = BytesPerSample * ChannelCount;
            sampleCount = blockAlign > 0 ? dataSize / blockAlign : 0;
            ByteRate = blockAlign * SampleRate;
            duration = ByteRate > 0 ? (float)dataSize / ByteRate : 0;
        }

        public void InitEncodingData(bool convert)
        {
            ComputeEncoding();
            if (convert)
                ConvertToByteArray16();
        }

        // How many video frames the sound lasts.
        public int GetFrameCountDuration(int frameRate)
        {
            ComputeEncoding();
            return (int)Math.Ceiling(duration * frameRate);
        }

        // Values beyond -1..1 saturate instead of wrapping round to the other sign.
        public void ConvertToByteArray16()
        {
            data = new byte[2 * RawDataSize];
            float[] samples = RawData;
            for (int i = 0; i < RawDataSize; ++i)
            {
                int v = (int)(samples[i] * 32767.0f);
                short clamped = (short)Math.Max(-32768, Math.Min(32767, v));
                data[2 * i] = (byte)(clamped & 0xFF);
                data[2 * i + 1] = (byte)((clamped >> 8) & 0xFF);
            }
        }
    }
}
