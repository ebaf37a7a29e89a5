using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The animator's recorder, statistics and root queries.
    public sealed partial class Animator
    {
        // Recording keeps each written frame's pose: up to frameCount frames, the oldest dropped
        // first (0 keeps every frame). Refused while playing back, and without evaluation data.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void StartRecording(int frameCount);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void StopRecording();
        // The first and last recorded frame's time in seconds, -1 while nothing is recorded.
        // Setting them changes nothing.
        public extern float recorderStartTime { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float recorderStopTime { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Playback holds the state machines still and poses the hierarchy from the recorded frame
        // at or before playbackTime (-1 outside playback). Refused while recording.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void StartPlayback();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void StopPlayback();
        public extern float playbackTime { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The played clips' curve counts by kind and storage, as three lines of text.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern string GetStats();

        // The transform the avatar's skeleton starts from (the animator's own without one).
        public extern Transform avatarRoot { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isRootPositionOrRotationControlledByCurves { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Nothing else drives a transform here: always false.
        [Obsolete("use mask and layers to control subset of transfroms in a skeleton")]
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsControlled(Transform transform);
    }
}
