using System.Collections;
using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;

namespace AppUI
{
    // A screen's intro and outro as widget tweeners: all start in the same frame and the routine
    // ends after the longest duration of game time (delays are not added).
    public class WidgetScreenTween : DerudBehaviour, IUIScreenAnimation
    {
        public List<WidgetScreenTweenInfos> introTweens = new List<WidgetScreenTweenInfos>();
        public List<WidgetScreenTweenInfos> outroTweens = new List<WidgetScreenTweenInfos>();

        public IEnumerator PlayIntro() { return Play(introTweens); }
        public IEnumerator PlayOutro() { return Play(outroTweens); }

        static IEnumerator Play(List<WidgetScreenTweenInfos> tweens)
        {
            yield return new WaitForSeconds(StartAll(tweens));
        }

        // Starts every set tweener and answers the longest duration.
        public static float StartAll(List<WidgetScreenTweenInfos> tweens)
        {
            float wait = 0f;
            foreach (WidgetScreenTweenInfos record in tweens)
            {
                if (record == null || record.tweener == null)
                    continue;
                wait = Mathf.Max(wait, record.tweener.duration);
                record.tweener.ResetToBeginning();
                record.tweener.Play(record.playForward);
            }
            return wait;
        }
    }
}
