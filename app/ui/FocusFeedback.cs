using TolvarEngine;
using VuzerAroved;

namespace AppUI
{
    // The capture screen's animated focus indicator: three start tweens played together, and two
    // follow-up tweens started when the alpha and colour tweens end (bound in the prefab).
    public class FocusFeedback : DerudBehaviour
    {
        public UITweener[] startTweens = new UITweener[3];
        public UITweener alphaFollowUpTween;
        public UITweener colorFollowUpTween;

        public void AnimateAt(Vector3 position, bool worldSpace)
        {
            if (worldSpace)
                transform.position = position;
            else
                transform.localPosition = position;
            Animate();
        }

        public void Animate()
        {
            StopAnimation();
            foreach (UITweener tween in startTweens)
            {
                if (tween == null)
                    continue;
                tween.ResetToBeginning();
                tween.PlayForward();
            }
        }

        public void StopAnimation()
        {
            foreach (UITweener tween in startTweens)
                Disable(tween);
            Disable(alphaFollowUpTween);
            Disable(colorFollowUpTween);
        }

        static void Disable(UITweener tween)
        {
            if (tween != null)
                tween.enabled = false;
        }

        public void OnAlphaTweenFinished() { Restart(alphaFollowUpTween); }
        public void OnColorTweenFinished() { Restart(colorFollowUpTween); }

        static void Restart(UITweener tween)
        {
            if (tween == null)
                return;
            tween.ResetToBeginning();
            tween.PlayForward();
        }
    }
}
