using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved.Audio
{
    // The script side of an audio mixer asset: its output group, group and snapshot lookups,
    // snapshot transitions and exposed parameters. Obtained from assets and lookups, never made by
    // script code. A destroyed mixer raises NullReferenceException from the native side.
    // Main thread.
    public class AudioMixer : Object
    {
        internal AudioMixer()
        {
        }

        public extern AudioMixerGroup outputAudioMixerGroup
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The groups whose path ("/Master/Music") contains subPath; an empty array when none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AudioMixerGroup[] FindMatchingGroups(string subPath);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AudioMixerSnapshot FindSnapshot(string name);

        // Checked here, before the engine: a null or destroyed snapshot, or one of another mixer,
        // raises ArgumentException.
        public void TransitionToSnapshot(AudioMixerSnapshot snapshot, float timeToReach)
        {
            if (snapshot == null)
                throw new ArgumentException("null Snapshot passed to AudioMixer.TransitionToSnapshot of AudioMixer '" + name + "'");
            if (snapshot.audioMixer != this)
                throw new ArgumentException("Snapshot '" + snapshot.name + "' passed to AudioMixer.TransitionToSnapshot is not a snapshot from AudioMixer '" + name + "'");
            snapshot.TransitionTo(timeToReach);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void TransitionToSnapshots(AudioMixerSnapshot[] snapshots, float[] weights, float timeToReach);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool SetFloat(string name, float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool ClearFloat(string name);

        // The value is written only when the result is true.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool GetFloat(string name, out float value);
    }
}
