using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Plays a base controller with some clips replaced, keyed by the original clips' names.
    public sealed class AnimatorOverrideController : RuntimeAnimatorController
    {
        public AnimatorOverrideController()
        {
            Internal_CreateAnimationSet(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateAnimationSet([Writable] AnimatorOverrideController self);

        public extern RuntimeAnimatorController runtimeAnimatorController
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public AnimationClip this[string name]
        {
            get { return Internal_GetClipByName(name, true); }
            set { Internal_SetClipByName(name, value); }
        }

        public AnimationClip this[AnimationClip clip]
        {
            get { return Internal_GetClip(clip, true); }
            set { Internal_SetClip(clip, value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern AnimationClip Internal_GetClipByName(string name, bool returnEffectiveClip);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_SetClipByName(string name, AnimationClip clip);
        [MethodImpl(MethodImplOptions.InternalCall)] extern AnimationClip Internal_GetClip(AnimationClip originalClip, bool returnEffectiveClip);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_SetClip(AnimationClip originalClip, AnimationClip overrideClip);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern AnimationClip[] GetOriginalClips();
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern AnimationClip[] GetOverrideClips();

        // One pair per distinct original clip, in the order of first appearance.
        public AnimationClipPair[] clips
        {
            get
            {
                AnimationClip[] originals = GetOriginalClips();
                List<AnimationClip> distinct = new List<AnimationClip>();
                HashSet<AnimationClip> seen = new HashSet<AnimationClip>();
                foreach (AnimationClip original in originals)
                {
                    if (seen.Add(original))
                        distinct.Add(original);
                }
                AnimationClipPair[] pairs = new AnimationClipPair[distinct.Count];
                for (int i = 0; i < distinct.Count; i++)
                {
                    pairs[i] = new AnimationClipPair();
                    pairs[i].originalClip = distinct[i];
                    pairs[i].overrideClip = Internal_GetClip(distinct[i], false);
                }
                return pairs;
            }
            set
            {
                for (int i = 0; i < value.Length; i++)
                    Internal_SetClip(value[i].originalClip, value[i].overrideClip);
            }
        }
    }
}
