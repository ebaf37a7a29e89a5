using System.Collections.Generic;
using AppUI;
using VuzerAroved;

namespace AppMovie
{
    // One step of the saving animation: the orientation to reach, in Euler degrees, over its
    // duration along its easing curve.
    [System.Serializable]
    public class AnimationStep
    {
        public float Duration;
        public Vector3 Rotation;
        public AnimationCurve Curve;
    }

    // The screen the save manager shows while records are written: an object turning through a
    // loop of rotation steps. The step tween's finished notification is bound to
    // OnAnimationStepFinished in the prefab, so the steps play in an endless loop.
    public class SavingAnimationScreen : ZELScreen
    {
        public GameObject RotatingObject;
        public List<AnimationStep> Steps = new List<AnimationStep>();
        public TweenRotation CurrentTween;
        public int CurrentStep;

        protected override void Start()
        {
            base.Start();
            ProcessCurrentAnimationStep();
        }

        public void ProcessCurrentAnimationStep()
        {
            if (RotatingObject == null || Steps.Count == 0)
                return;
            AnimationStep step = Steps[CurrentStep];
            CurrentTween = TweenRotation.Begin(RotatingObject, step.Duration, Quaternion.Euler(step.Rotation));
            if (step.Curve != null)
                CurrentTween.animationCurve = step.Curve;
        }

        public void OnAnimationStepFinished()
        {
            if (Steps.Count == 0)
                return;
            CurrentStep = (CurrentStep + 1) % Steps.Count;
            ProcessCurrentAnimationStep();
        }
    }
}
