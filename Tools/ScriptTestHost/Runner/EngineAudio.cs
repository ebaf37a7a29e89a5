using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for tests of the audio script API: an audio manager on the non-real-time
    // output (each frame mixes framesPerFrame samples at sampleRate, so DSP times are exact), its
    // frames, the mixed stereo output, and WAV-file microphones. Main thread.
    public static partial class Engine
    {
        // A new audio manager (any previous one destroyed); false when audio did not start.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool StartAudio(int sampleRate, int framesPerFrame);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopAudio();

        // The audio part of `count` player frames.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StepAudioFrames(int count);

        // The lengths of the arrays the audio manager keeps for script readers and script filters.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GetScriptArrayLengths(out int pcmRead, out int filter);

        // Interleaved stereo frames mixed since the last call, into buffer; the frame count.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int TakeAudioOutput(float[] buffer);

        // A record device playing the WAV file; StartAudio after adding keeps it. StopAudio removes all.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool AddMicrophoneWav(string name, string path);

        // Releases `frames` more frames of microphone `index` to its recording.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FeedMicrophone(int index, int frames);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetMicrophoneAuthorization(bool granted);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasMicrophoneAuthorization();

        // A mixer of three groups (Master, Music and SFX below it) and two snapshots, "Loud" and
        // "Quiet" (Music at -6 dB), with "MusicVolume" exposed; the current audio manager runs it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern VuzerAroved.Audio.AudioMixer CreateTestMixer(string name);

        // Whether the script component's audio filter holds an effect unit of the running engine.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasScriptFilterUnit(VuzerAroved.RezuZarozuzer behaviour);
    }
}
