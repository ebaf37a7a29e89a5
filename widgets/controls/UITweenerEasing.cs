using VuzerAroved;

// The easing of the factor before it reaches the property. Single precision throughout: the
// tested values (BounceIn's peak above 1, EaseInOut's 0.5) rest on it.
public abstract partial class UITweener
{
    const float HalfPi = 1.5707964f;
    const float TwoPi = 6.2831855f;

    public void Sample(float factor, bool isFinished)
    {
        float val = Ease(Mathf.Clamp01(factor));
        if (animationCurve != null)
            val = animationCurve.Evaluate(val);
        OnUpdate(val, isFinished);
    }

    float Ease(float val)
    {
        switch (method)
        {
            case Method.EaseIn:
                return steeperCurves ? val * val : 1f - Mathf.Sin(HalfPi * (1f - val));
            case Method.EaseOut:
                if (steeperCurves)
                {
                    val = 1f - val;
                    return 1f - val * val;
                }
                return Mathf.Sin(HalfPi * val);
            case Method.EaseInOut:
                return steeperCurves ? SteepInOut(val) : val - Mathf.Sin(val * TwoPi) / TwoPi;
            case Method.BounceIn:
                return BounceLogic(val);
            case Method.BounceOut:
                return 1f - BounceLogic(1f - val);
            default:
                return val;
        }
    }

    static float SteepInOut(float val)
    {
        val = val * 2f - 1f;
        float sign = Mathf.Sign(val);
        val = 1f - Mathf.Abs(val);
        val = 1f - val * val;
        return sign * val * 0.5f + 0.5f;
    }

    // The first arc's 7.5685 (not 7.5625) lifts its peak slightly above 1.
    static float BounceLogic(float val)
    {
        if (val < 0.363636f)
            return 7.5685f * val * val;
        if (val < 0.727272f)
        {
            val -= 0.545454f;
            return 7.5625f * val * val + 0.75f;
        }
        if (val < 0.90909f)
        {
            val -= 0.818181f;
            return 7.5625f * val * val + 0.9375f;
        }
        val -= 0.9545454f;
        return 7.5625f * val * val + 0.984375f;
    }
}
