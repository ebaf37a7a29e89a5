using VuzerAroved;

// Index and angle wrapping. Stateless.
public static partial class WidgetMath
{
    // Not clamped: factors outside 0..1 extrapolate.
    public static float Lerp(float from, float to, float factor)
    {
        return from * (1f - factor) + to * factor;
    }

    public static int ClampIndex(int value, int max)
    {
        if (value < 0)
            return 0;
        return (value < max) ? value : max - 1;
    }

    public static int RepeatIndex(int value, int max)
    {
        if (max < 1)
            return 0;
        while (value < 0)
            value += max;
        while (value >= max)
            value -= max;
        return value;
    }

    public static float WrapAngle(float angle)
    {
        while (angle > 180f)
            angle -= 360f;
        while (angle < -180f)
            angle += 360f;
        return angle;
    }

    public static float Wrap01(float value)
    {
        return value - Mathf.FloorToInt(value);
    }

    public static float RotateTowards(float from, float to, float maxAngle)
    {
        float difference = WrapAngle(to - from);
        if (Mathf.Abs(difference) > maxAngle)
            difference = maxAngle * Mathf.Sign(difference);
        return from + difference;
    }
}
