using System.Collections;
using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;

namespace AppUI
{
    // A screen's intro and outro as named tweens of a tween component. The wait runs on real
    // time, so the game's time scale does not stretch a screen change. A tween's duration is in
    // seconds whichever clock advances it (the game's frame time or real time), so it is the
    // wait as it stands: scaled by the frame time, a half-second game-time intro would be
    // waited for one frame and the screen change would go on under it.
    public class UIScreenTolvarTween : DerudBehaviour, IUIScreenAnimation
    {
        public TolvarTween tween;
        public List<string> introTweenNames = new List<string>();
        public List<string> outroTweenNames = new List<string>();

        public IEnumerator PlayIntro() { return Play(introTweenNames); }
        public IEnumerator PlayOutro() { return Play(outroTweenNames); }

        IEnumerator Play(List<string> names)
        {
            float end = StartAll(names) + Time.realtimeSinceStartup;
            while (Time.realtimeSinceStartup < end)
                yield return null;
        }

        // Starts every known tween and answers the longest wait, in seconds.
        public float StartAll(List<string> names)
        {
            float longest = 0f;
            if (tween == null)
                return longest;
            foreach (string name in names)
            {
                if (!tween.Exist(name))
                    continue;
                longest = Mathf.Max(longest, tween.GetTweenDuration(name));
                tween.Play(name);
            }
            return longest;
        }
    }
}
