using System;
using System.Collections;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine
{
    // One clip of a screen's intro or outro: which legacy animation plays which clip, forward
    // from its start (direction 0) or backward from its end (any other direction).
    [Serializable]
    public class UIScreenAnimationInfos
    {
        public Animation m_Animation;
        public string m_ClipName;
        public int m_Direction;
    }

    // A screen animation over legacy clips: every entry of the intro (or outro) list starts in
    // the same frame, and the routine ends after the longest clip's length of game time. Entries
    // without an animation, a clip name or a state of that name are passed over. Main thread.
    public class UIScreenAnimation : DerudBehaviour, IUIScreenAnimation
    {
        public List<UIScreenAnimationInfos> m_IntroAnimations;
        public List<UIScreenAnimationInfos> m_OutroAnimations;

        public IEnumerator PlayIntro() { return Play(m_IntroAnimations); }
        public IEnumerator PlayOutro() { return Play(m_OutroAnimations); }

        static IEnumerator Play(List<UIScreenAnimationInfos> entries)
        {
            if (entries == null)
                yield break;
            float longest = 0f;
            foreach (UIScreenAnimationInfos entry in entries)
            {
                float length = Start(entry);
                if (length > longest)
                    longest = length;
            }
            yield return new WaitForSeconds(longest);
        }

        // Starts the entry's clip and gives its length; 0 for an entry passed over.
        static float Start(UIScreenAnimationInfos entry)
        {
            if (entry == null || entry.m_Animation == null || string.IsNullOrEmpty(entry.m_ClipName))
                return 0f;
            AnimationState state = entry.m_Animation[entry.m_ClipName];
            if (state == null)
                return 0f;
            bool backward = entry.m_Direction != 0;
            state.speed = backward ? -1f : 1f;
            state.time = backward ? state.length : 0f;
            entry.m_Animation.Play(entry.m_ClipName);
            return state.length;
        }
    }
}
