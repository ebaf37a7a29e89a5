using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VuzerAroved.Experimental.Director
{
    // Plays one clip; it has no inputs, so every input member refuses with an error.
    public class AnimationClipPlayable : AnimationPlayable
    {
        // Made like AnimatorControllerPlayable: each binds its own native constructor for its own source.
        public AnimationClipPlayable(AnimationClip clip) : base(false)
        {
            m_Handle = IntPtr.Zero;
            InstantiateEnginePlayable(clip);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InstantiateEnginePlayable(AnimationClip clip);

        public extern AnimationClip clip { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float speed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        internal const string kCannotAdd = "AnimationClipPlayable doesn't support adding inputs";
        internal const string kCannotSet = "AnimationClipPlayable doesn't support setting inputs";
        internal const string kNothingToRemove = "AnimationClipPlayable doesn't support removing inputs";

        public override int AddInput(AnimationPlayable source) { Debug.LogError(kCannotAdd); return -1; }
        public override bool SetInput(AnimationPlayable source, int index) { Debug.LogError(kCannotSet); return false; }
        public override bool SetInputs(IEnumerable<AnimationPlayable> sources) { Debug.LogError(kCannotSet); return false; }
        public override bool RemoveInput(int index) { Debug.LogError(kNothingToRemove); return false; }
        public override bool RemoveInput(AnimationPlayable playable) { Debug.LogError(kNothingToRemove); return false; }
        public override bool RemoveAllInputs() { Debug.LogError(kNothingToRemove); return false; }
    }
}
