using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved.Experimental.Director
{
    // Mixes its inputs by their weights.
    public class AnimationMixerPlayable : AnimationPlayable
    {
        public AnimationMixerPlayable() : base(false)
        {
            m_Handle = IntPtr.Zero;
            InstantiateEnginePlayable();
        }

        public AnimationMixerPlayable(bool instantiate) : base(false)
        {
            m_Handle = IntPtr.Zero;
            if (instantiate)
                InstantiateEnginePlayable();
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InstantiateEnginePlayable();

        // Each clip in a new clip playable, in order.
        public bool SetInputs(AnimationClip[] clips)
        {
            if (clips == null)
                throw new NullReferenceException("Parameter clips was null. You need to pass in a valid array of clips.");
            AnimationPlayable[] playables = new AnimationPlayable[clips.Length];
            for (int i = 0; i < clips.Length; ++i)
                playables[i] = new AnimationClipPlayable(clips[i]);
            return SetInputs(playables);
        }
    }
}
