using System.Collections;
using VuzerAroved;

namespace TolvarEngine
{
    // A screen animation over animator states: the intro (or outro) plays its state on the
    // animator and ends after the length of the controller's clip of the same name, waited for in
    // the animator's own time (game time, fixed steps, or real time when it ignores the time
    // scale). A missing animator or state name ends at once. Main thread.
    public class UIScreenAnimator : DerudBehaviour, IUIScreenAnimation
    {
        public string m_IntroState;
        public string m_OutroState;
        public Animator m_Animator;

        public IEnumerator PlayIntro() { return Play(m_IntroState); }
        public IEnumerator PlayOutro() { return Play(m_OutroState); }

        IEnumerator Play(string state)
        {
            if (m_Animator == null || string.IsNullOrEmpty(state))
                yield break;
            m_Animator.Play(state);
            yield return StartCoroutine(AnimationEndCheck(state));
        }

        // The length of the controller's first clip named `name`; 0 when it has none. An animator
        // without controller has nothing to wait for: 0, with a warning, rather than a screen whose
        // intro never ends.
        public float GetCurrentClipDuration(string name)
        {
            RuntimeAnimatorController controller = m_Animator != null ? m_Animator.runtimeAnimatorController : null;
            if (controller == null)
            {
                Debug.LogWarning("UIScreenAnimator on '" + gameObject.name + "': the animator has no controller, so state '"
                                 + name + "' lasts no time.");
                return 0f;
            }
            AnimationClip[] clips = controller.animationClips;
            if (clips == null)
                return 0f;
            foreach (AnimationClip clip in clips)
                if (clip != null && string.CompareOrdinal(clip.name, name) == 0)
                    return clip.length;
            return 0f;
        }

        public IEnumerator AnimationEndCheck(string name)
        {
            float duration = GetCurrentClipDuration(name);
            AnimatorUpdateMode mode = m_Animator != null ? m_Animator.updateMode : AnimatorUpdateMode.Normal;
            if (mode == AnimatorUpdateMode.Normal)
            {
                yield return new WaitForSeconds(duration);
            }
            else if (mode == AnimatorUpdateMode.AnimatePhysics)
            {
                // A fixed step that is not positive would never use the time up.
                float remaining = duration;
                while (remaining > 0f && Time.fixedDeltaTime > 0f)
                {
                    yield return new WaitForFixedUpdate();
                    remaining -= Time.fixedDeltaTime;
                }
            }
            else
            {
                float end = Time.realtimeSinceStartup + duration;
                while (Time.realtimeSinceStartup < end)
                    yield return null;
            }
        }
    }
}
