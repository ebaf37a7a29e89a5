using System;
using VuzerAroved;

namespace AppSound
{
    // A buffer of float samples in -1..1, interleaved by channel, with its format and a read
    // position, converted step by step into what the movie export mixes: stereo at 44100 Hz,
    // one slice per video frame. Every conversion replaces RawData with a new array. Main
    // thread only.
    public class RawSoundInfo
    {
        public const int kExportRate = 44100;

        public int BitPerSample = 16;
        public int ChannelCount = 2;
        public int SampleRate = kExportRate;
        public int ReadPosition;
        public bool IsLooping;
        protected float[] rawData = new float[2];
        protected int rawDataSize = 2;
        float[] rawDataFrame;
        int rawDataFrameSize;

        public RawSoundInfo() { }

        // A recorded sound's samples as stored: the record's own array (every conversion replaces
        // it rather than writing into it), with the record's format; none for a record without data.
        public RawSoundInfo(CustomSoundSave record)
        {
            SetSamples(record.Data, record.ChannelCount, record.SampleRate, record.BitPerSample);
        }

        public RawSoundInfo(AudioClip clip, bool removePadding)
        {
            ChannelCount = clip.channels;
            SampleRate = clip.frequency;
            SetRawData(GetClipData(clip));
            if (removePadding)
                RemovePadding();
        }

        public float[] RawData { get { return rawData; } }
        public int RawDataSize { get { return rawDataSize; } }
        public float[] RawDataFrame { get { return rawDataFrame; } }
        public int RawDataFrameSize { get { return rawDataFrameSize; } }

        protected void SetRawData(float[] data)
        {
            rawData = data;
            rawDataSize = data != null ? data.Length : 0;
        }

        // Samples kept as stored (a recorded sound's record): the array is shared, and every
        // conversion replaces it rather than writing into it.
        public void SetSamples(float[] data, int channels, int rate, int bits)
        {
            SetRawData(data);
            ChannelCount = channels;
            SampleRate = rate;
            BitPerSample = bits;
        }

        public virtual int GetSampleCount() { return rawDataSize / ChannelCount; }

        public virtual float[] GetData(int length, int startFrame)
        {
            float[] data = new float[length];
            Array.Copy(rawData, startFrame * ChannelCount, data, 0, length);
            return data;
        }

        // Every interleaved sample of the clip: sample frames times channels.
        public static float[] GetClipData(AudioClip clip)
        {
            float[] data = new float[clip.samples * clip.channels];
            clip.GetData(data, 0);
            return data;
        }

        // The samples of a recorded sound; null for a record without any.
        public static RawSoundInfo FromRecording(CustomSoundSave sound)
        {
            if (sound == null || sound.Data == null || sound.Data.Length == 0)
                return null;
            return new RawSoundInfo(sound);
        }

        // A clip's length counts sample frames, so the floats are divided by the channels.
        public AudioClip GetAudioClip()
        {
            if (rawDataSize <= 0)
                return null;
            AudioClip clip = AudioClip.Create(string.Empty, rawDataSize / ChannelCount, ChannelCount, SampleRate, false);
            clip.SetData(rawData, 0);
            return clip;
        }

        public bool IsCompleted { get { return !IsLooping && ReadPosition == GetSampleCount(); } }

        // ---- normalising to stereo 44100 Hz ----

        public void NormalizeData(float duration)
        {
            NormalizeChannelCount();
            NormalizeSampleRate();
            if (duration > 0)
                NormalizeDuration(duration);
        }

        // Halves go to the even neighbour, in single precision.
        static int Round(float value) { return (int)Math.Round(value, MidpointRounding.ToEven); }

        public int GetSampleRateRatio()
        {
            if (SampleRate < kExportRate)
                return Round((float)(44100.0 / SampleRate));
            if (SampleRate == kExportRate)
                return 0;
            return -Round((float)(SampleRate / 44100.0));
        }

        public int GetFrameDataSize(float frameDuration) { return Round(frameDuration * SampleRate) * ChannelCount; }

        public void NormalizeChannelCount()
        {
            if (ChannelCount == 2)
                return;
            if (ChannelCount == 1)
            {
                ConvertMonoToStereo();
                return;
            }
            AppSoundLog.Log.Debug(string.Format(AppSoundTexts.UnsupportedChannels, ChannelCount));
        }

        public void ConvertMonoToStereo()
        {
            float[] stereo = new float[rawDataSize * 2];
            for (int i = 0; i < rawDataSize; ++i)
                stereo[2 * i] = stereo[2 * i + 1] = rawData[i];
            SetRawData(stereo);
            ChannelCount = 2;
        }

        public void NormalizeSampleRate()
        {
            int ratio = GetSampleRateRatio();
            if (ratio > 0)
                UpSample(ratio);
            else if (ratio < 0)
                DownSample(-ratio);
        }

        // Sample repetition, no interpolation; the rate is relabelled whatever the exact ratio.
        public void UpSample(int factor)
        {
            float[] output = new float[factor * rawDataSize];
            int channels = ChannelCount;
            for (int d = 0; d < rawDataSize; d += channels)
                for (int i = 0; i < factor; ++i)
                    for (int j = 0; j < channels && d + j < rawDataSize; ++j)
                        output[factor * d + channels * i + j] = rawData[d + j];
            SetRawData(output);
            SampleRate = kExportRate;
        }

        public void DownSample(int factor)
        {
            float[] output = new float[rawDataSize / factor];
            int channels = ChannelCount;
            for (int d = 0; d < rawDataSize; d += factor * channels)
                for (int j = 0; j < channels && d + j < rawDataSize; ++j)
                {
                    int target = d / factor + j;
                    if (target < output.Length)
                        output[target] = rawData[d + j];
                }
            SetRawData(output);
            SampleRate = kExportRate;
        }

        public void NormalizeDuration(float seconds)
        {
            int n = Round(seconds * SampleRate) * ChannelCount;
            float[] output = new float[n];
            Array.Copy(rawData, output, Math.Min(rawDataSize, n));
            SetRawData(output);
        }

        // Keeps up to the last sample that is not exactly zero; all zeros are kept whole.
        public void RemovePadding()
        {
            int last = rawDataSize - 1;
            while (last >= 0 && rawData[last] == 0.0f)
                --last;
            if (last < 0)
                return;
            float[] kept = new float[last + 1];
            Array.Copy(rawData, kept, last + 1);
            SetRawData(kept);
        }

        // ---- slicing per video frame ----

        // floatCount: one video frame of the export's stereo 44100 Hz output. The frames read
        // are this buffer's share of that time in its own format, converted on their own into
        // the export's: the buffer (and a music's clip) keeps its format, so every slice is
        // read alike and the sound keeps its pitch and duration.
        public float[] InitFrameData(int floatCount)
        {
            int outputFrames = floatCount / 2;
            int ratio = GetSampleRateRatio();
            int frameCount = outputFrames;
            if (ratio > 0)
                frameCount = (outputFrames + ratio - 1) / ratio;
            else if (ratio < 0)
                frameCount = outputFrames * -ratio;
            RawSoundInfo part = new RawSoundInfo();
            part.SetSamples(GetClipDataFrame(frameCount), ChannelCount, SampleRate, BitPerSample);
            part.NormalizeChannelCount();
            part.NormalizeSampleRate();
            rawDataFrame = part.RawData;
            if (rawDataFrame.Length != floatCount)
                Array.Resize(ref rawDataFrame, floatCount);
            rawDataFrameSize = floatCount;
            return rawDataFrame;
        }

        public float[] GetClipDataFrame(int frameCount)
        {
            int total = GetSampleCount();
            int channels = ChannelCount;
            int left = total - ReadPosition;
            float[] slice;
            if (left >= frameCount)
            {
                slice = GetData(frameCount * channels, ReadPosition);
                ReadPosition += frameCount;
            }
            else
            {
                slice = new float[frameCount * channels];
                if (left > 0)
                    Array.Copy(GetData(channels * left, ReadPosition), slice, channels * left);
                int kept = Math.Max(left, 0);
                if (IsLooping)
                {
                    Array.Copy(GetData(channels * (frameCount - kept), 0), 0, slice, channels * kept, channels * (frameCount - kept));
                    ReadPosition = frameCount - kept;
                }
                else
                {
                    ReadPosition = total;
                }
            }
            return slice;
        }
    }
}
