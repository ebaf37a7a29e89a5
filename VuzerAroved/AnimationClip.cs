using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A clip of keyframed curves and events. Clips made here are not legacy until told so; a
    // legacy clip takes curves from SetCurve and plays on an Animation component. Main thread.
    public sealed class AnimationClip : Motion
    {
        public AnimationClip()
        {
            Internal_CreateAnimationClip(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateAnimationClip([Writable] AnimationClip self);

        // Poses the game object's hierarchy as the clip has it at `time`.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SampleAnimation(GameObject go, float time);

        public extern float length { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        internal extern float startTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        internal extern float stopTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float frameRate { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Sets the curve of one property; a null curve removes it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetCurve(string relativePath, Type type, string propertyName, AnimationCurve curve);

        public void EnsureQuaternionContinuity() { INTERNAL_CALL_EnsureQuaternionContinuity(this); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_EnsureQuaternionContinuity(AnimationClip self);

        public void ClearCurves() { INTERNAL_CALL_ClearCurves(this); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ClearCurves(AnimationClip self);

        // Declared again on Animation: each class binds its own native calls, and the API gives
        // the classes no common base for these members.
        public extern WrapMode wrapMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Bounds localBounds
        {
            get { Bounds value; INTERNAL_get_localBounds(out value); return value; }
            set { INTERNAL_set_localBounds(ref value); }
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localBounds(out Bounds value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_localBounds(ref Bounds value);

        public new extern bool legacy { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool humanMotion { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The event is copied into the clip's events, which stay sorted by time.
        public void AddEvent(AnimationEvent evt) { AddEventInternal(evt); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void AddEventInternal(object evt);

        public AnimationEvent[] events
        {
            get { return (AnimationEvent[])GetEventsInternal(); }
            set { SetEventsInternal(value); }
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetEventsInternal(Array value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Array GetEventsInternal();
    }
}
