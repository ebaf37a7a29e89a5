using VuzerAroved;

namespace DerudTests
{
    // Loops of audio calls inside one invocation, so a benchmark measures the internal call and
    // not the invocation that starts the loop; and the PCM reader a created clip calls.
    public static class AudioBenchmarkLoops
    {
        public static int IsPlayingTimes(AudioSource source, int count)
        {
            int playing = 0;
            for (int i = 0; i < count; ++i)
                if (source.isPlaying)
                    ++playing;
            return playing;
        }

        public static void SetVolumeTimes(AudioSource source, int count)
        {
            for (int i = 0; i < count; ++i)
                source.volume = (i & 1) == 0 ? 0.5f : 0.25f;
        }

        // A clip whose reader fills each block with a ramp (what a synthesiser does per block).
        public static AudioClip CreateStreamedClip(int lengthSamples)
        {
            return AudioClip.Create("bench", lengthSamples, 1, 44100, true, data =>
            {
                for (int i = 0; i < data.Length; ++i)
                    data[i] = i * (1.0f / 4096.0f);
            });
        }
    }
}
