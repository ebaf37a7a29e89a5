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
                Rewind(record.tweener, record.playForward);
                record.tweener.Play(record.playForward);
            }
            return wait;
        }

        // The toolkit rewinds a tweener to the start of the way it last ran, so one that ran
        // forward (or never ran) would stand at its start for a reverse record and its play back
        // would end at once. The record's way decides: forward starts from the start, reverse
        // from the end.
        static void Rewind(UITweener tweener, bool forward)
        {
            tweener.ResetToBeginning();
            float start = forward ? 0f : 1f;
            if (tweener.tweenFactor != start)
            {
                tweener.tweenFactor = start;
                tweener.Sample(start, false);
            }
        }
    }
}
