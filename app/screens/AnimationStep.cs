using System;
using VuzerAroved;

namespace AppScreens
{
    // One step of a looping waiting animation: a rotation reached over a duration, eased by the curve.
    [Serializable]
    public class AnimationStep
    {
        public float duration;
        public Vector3 rotation;
        public AnimationCurve curve;
    }
}
