using VuzerAroved;

namespace AppSound
{
    // Music read straight from its clip, looping: it never completes. Its own RawData stays the
    // placeholder of the default buffer; the clip keeps its own format.
    public class MusicInfo : RawSoundInfo
    {
        public AudioClip Clip;

        public MusicInfo(AudioClip clip)
        {
            ChannelCount = clip.channels;
            SampleRate = clip.frequency;
            Clip = clip;
            IsLooping = true;
        }

        public override int GetSampleCount() { return Clip.samples; }

        public override float[] GetData(int length, int startFrame)
        {
            float[] data = new float[length];
            Clip.GetData(data, startFrame);
            return data;
        }
    }
}
