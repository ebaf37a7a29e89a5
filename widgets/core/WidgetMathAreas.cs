using VuzerAroved;

// Keeping rectangles inside areas, distances on screen, and the interface's DPI scaling.
public static partial class WidgetMath
{
    // Platforms whose undeclared density is a phone's 160 dpi; all others are taken as 96.
    const float PhoneDpi = 160f;
    const float DesktopDpi = 96f;

    // The offset that moves the rectangle back inside the area. A content larger than the
    // area widens the area by the full excess on both sides first.
    public static Vector2 ConstrainRect(Vector2 minRect, Vector2 maxRect, Vector2 minArea, Vector2 maxArea)
    {
        Vector2 offset = Vector2.zero;
        float contentX = maxRect.x - minRect.x;
        float contentY = maxRect.y - minRect.y;
        float areaX = maxArea.x - minArea.x;
        float areaY = maxArea.y - minArea.y;
        if (contentX > areaX)
        {
            float diff = contentX - areaX;
            minArea.x -= diff;
            maxArea.x += diff;
        }
        if (contentY > areaY)
        {
            float diff = contentY - areaY;
            minArea.y -= diff;
            maxArea.y += diff;
        }
        if (minRect.x < minArea.x) offset.x += minArea.x - minRect.x;
        if (maxRect.x > maxArea.x) offset.x -= maxRect.x - maxArea.x;
        if (minRect.y < minArea.y) offset.y += minArea.y - minRect.y;
        if (maxRect.y > maxArea.y) offset.y -= maxRect.y - maxArea.y;
        return offset;
    }

    public static float DistancePointToLineSegment(Vector2 point, Vector2 a, Vector2 b)
    {
        Vector2 ab = b - a;
        float l2 = ab.sqrMagnitude;
        if (l2 == 0f)
            return (point - a).magnitude;
        float t = Vector2.Dot(point - a, ab) / l2;
        if (t < 0f)
            return (point - a).magnitude;
        if (t > 1f)
            return (point - b).magnitude;
        Vector2 projection = a + ab * t;
        return (point - projection).magnitude;
    }

    // 0 inside the quadrilateral (crossing test), else the distance to its nearest edge.
    public static float DistanceToRectangle(Vector2[] screenPoints, Vector2 mousePos)
    {
        bool odd = false;
        int j = 4;
        for (int i = 0; i < 5; ++i)
        {
            Vector2 pa = screenPoints[RepeatIndex(i, 4)];
            Vector2 pb = screenPoints[RepeatIndex(j, 4)];
            if ((pa.y > mousePos.y) != (pb.y > mousePos.y) &&
                mousePos.x < (pb.x - pa.x) * (mousePos.y - pa.y) / (pb.y - pa.y) + pa.x)
                odd = !odd;
            j = i;
        }
        if (odd)
            return 0f;
        float closest = -1f;
        for (int i = 0; i < 4; ++i)
        {
            float d = DistancePointToLineSegment(mousePos, screenPoints[i], screenPoints[RepeatIndex(i + 1, 4)]);
            if (d < closest || closest < 0f)
                closest = d;
        }
        return closest;
    }

    public static float DistanceToRectangle(Vector3[] worldPoints, Vector2 mousePos, Camera cam)
    {
        Vector2[] screenPoints = new Vector2[4];
        for (int i = 0; i < 4; ++i)
            screenPoints[i] = cam.WorldToScreenPoint(worldPoints[i]);
        return DistanceToRectangle(screenPoints, mousePos);
    }

    // Made even so that a centred widget of that height keeps whole-pixel edges.
    public static int AdjustByDPI(float height)
    {
        float dpi = Screen.dpi;
        if (dpi == 0f)
            dpi = IsPhonePlatform((int)Application.platform) ? PhoneDpi : DesktopDpi;
        int h = Mathf.RoundToInt(height * (DesktopDpi / dpi));
        if ((h & 1) == 1)
            ++h;
        return h;
    }

    static bool IsPhonePlatform(int platform)
    {
        return platform == 8 || platform == 11 || platform == 21 || platform == 22;
    }
}
