using VuzerAroved;

// Springs and damping that give the same motion at any frame rate: the elapsed time is cut
// into whole milliseconds (capped at one second a call) and one fixed step runs per
// millisecond with the factor strength * 0.001.
public static partial class WidgetMath
{
    const float StepPerStrength = 0.001f;
    // The damped distance is scaled to the units of a 60-steps-a-second velocity.
    const float DampedDistanceScale = 0.06f;

    // Whole milliseconds of the delta, halves to even: 0.0005 s gives no step, 0.0015 s two.
    public static int SpringSteps(float deltaTime)
    {
        if (deltaTime > 1f)
            deltaTime = 1f;
        return Mathf.RoundToInt(deltaTime * 1000f);
    }

    public static float SpringLerp(float strength, float deltaTime)
    {
        int ms = SpringSteps(deltaTime);
        float k = strength * StepPerStrength;
        float factor = 0f;
        for (int i = 0; i < ms; ++i)
            factor = Mathf.Lerp(factor, 1f, k);
        return factor;
    }

    public static float SpringLerp(float from, float to, float strength, float deltaTime)
    {
        int ms = SpringSteps(deltaTime);
        float k = strength * StepPerStrength;
        for (int i = 0; i < ms; ++i)
            from = Mathf.Lerp(from, to, k);
        return from;
    }

    public static Vector2 SpringLerp(Vector2 from, Vector2 to, float strength, float deltaTime)
    {
        return Vector2.Lerp(from, to, SpringLerp(strength, deltaTime));
    }

    public static Vector3 SpringLerp(Vector3 from, Vector3 to, float strength, float deltaTime)
    {
        return Vector3.Lerp(from, to, SpringLerp(strength, deltaTime));
    }

    public static Quaternion SpringLerp(Quaternion from, Quaternion to, float strength, float deltaTime)
    {
        return Quaternion.Slerp(from, to, SpringLerp(strength, deltaTime));
    }

    // Strength strictly between 0 and 1000 (the per-step factor must be positive and not 1);
    // callers pass such strengths. Returns the distance travelled while damping.
    public static Vector3 SpringDampen(ref Vector3 velocity, float strength, float deltaTime)
    {
        float total;
        float travel = DampedTravel(strength, deltaTime, out total);
        Vector3 distance = velocity * travel;
        velocity *= total;
        return distance;
    }

    public static Vector2 SpringDampen(ref Vector2 velocity, float strength, float deltaTime)
    {
        float total;
        float travel = DampedTravel(strength, deltaTime, out total);
        Vector2 distance = velocity * travel;
        velocity *= total;
        return distance;
    }

    // One power and one logarithm instead of a loop: the sum of d^i over the steps.
    static float DampedTravel(float strength, float deltaTime, out float total)
    {
        int ms = SpringSteps(deltaTime);
        float d = 1f - strength * StepPerStrength;
        total = Mathf.Pow(d, ms);
        return ((total - 1f) / Mathf.Log(d)) * DampedDistanceScale;
    }
}
