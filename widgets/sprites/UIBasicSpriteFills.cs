using VuzerAroved;

// Partial fills: a bar cut horizontally or vertically, or a pie growing around a corner, the
// centre of an edge or the middle (one, two or four quads, each cut to its slice).
public abstract partial class UIBasicSprite
{
    // Amounts below this draw nothing.
    const float SmallestFill = 0.001f;

    void FilledFill(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols)
    {
        if (mFillAmount < SmallestFill)
            return;
        Vector4 v = drawingDimensions;
        Vector4 u = drawingUVs;
        Color32 c = drawingColor;
        CutBar(ref v, ref u);
        SetQuad(tempPositions, v);
        SetQuad(tempUVs, u);
        if (mFillAmount < 1f)
        {
            if (mFillDirection == FillDirection.Radial90)
            {
                if (RadialCut(tempPositions, tempUVs, mFillAmount, mInvert, 0))
                    AddQuad(verts, uvs, cols, c);
                return;
            }
            if (mFillDirection == FillDirection.Radial180)
            {
                for (int side = 0; side < 2; ++side)
                    Radial180Half(verts, uvs, cols, v, u, c, side);
                return;
            }
            if (mFillDirection == FillDirection.Radial360)
            {
                for (int corner = 0; corner < 4; ++corner)
                    Radial360Quarter(verts, uvs, cols, v, u, c, corner);
                return;
            }
        }
        AddQuad(verts, uvs, cols, c);
    }

    // Horizontal and vertical fills keep the share of the amount; inverted, the right or top.
    void CutBar(ref Vector4 v, ref Vector4 u)
    {
        float f = mFillAmount;
        if (mFillDirection == FillDirection.Horizontal)
        {
            if (mInvert)
            {
                v.x = v.z - (v.z - v.x) * f;
                u.x = u.z - (u.z - u.x) * f;
            }
            else
            {
                v.z = v.x + (v.z - v.x) * f;
                u.z = u.x + (u.z - u.x) * f;
            }
        }
        else if (mFillDirection == FillDirection.Vertical)
        {
            if (mInvert)
            {
                v.y = v.w - (v.w - v.y) * f;
                u.y = u.w - (u.w - u.y) * f;
            }
            else
            {
                v.w = v.y + (v.w - v.y) * f;
                u.w = u.y + (u.w - u.y) * f;
            }
        }
    }

    static void SetQuad(Vector2[] corners, Vector4 r)
    {
        corners[0] = new Vector2(r.x, r.y);
        corners[1] = new Vector2(r.x, r.w);
        corners[2] = new Vector2(r.z, r.w);
        corners[3] = new Vector2(r.z, r.y);
    }

    // The part (fx0..fx1, fy0..fy1, as fractions) of the rectangle r, into the scratch corners.
    static void SetPart(Vector2[] corners, Vector4 r, float fx0, float fx1, float fy0, float fy1)
    {
        SetQuad(corners, new Vector4(Mathf.Lerp(r.x, r.z, fx0), Mathf.Lerp(r.y, r.w, fy0),
                                     Mathf.Lerp(r.x, r.z, fx1), Mathf.Lerp(r.y, r.w, fy1)));
    }

    void Radial180Half(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols,
                       Vector4 v, Vector4 u, Color32 c, int side)
    {
        float fx0 = (side == 0) ? 0f : 0.5f;
        float fx1 = (side == 0) ? 0.5f : 1f;
        SetPart(tempPositions, v, fx0, fx1, 0f, 1f);
        SetPart(tempUVs, u, fx0, fx1, 0f, 1f);
        float val = mInvert ? mFillAmount * 2f - (1 - side) : mFillAmount * 2f - side;
        if (RadialCut(tempPositions, tempUVs, Mathf.Clamp01(val), !mInvert, WidgetMath.RepeatIndex(side + 3, 4)))
            AddQuad(verts, uvs, cols, c);
    }

    // Quarters in the order bottom-left, top-left, top-right, bottom-right.
    void Radial360Quarter(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols,
                          Vector4 v, Vector4 u, Color32 c, int corner)
    {
        float fx0 = (corner < 2) ? 0f : 0.5f;
        float fx1 = (corner < 2) ? 0.5f : 1f;
        float fy0 = (corner == 0 || corner == 3) ? 0f : 0.5f;
        float fy1 = (corner == 0 || corner == 3) ? 0.5f : 1f;
        SetPart(tempPositions, v, fx0, fx1, fy0, fy1);
        SetPart(tempUVs, u, fx0, fx1, fy0, fy1);
        int k = WidgetMath.RepeatIndex(corner + 2, 4);
        float val = mInvert ? mFillAmount * 4f - k : mFillAmount * 4f - (3 - k);
        if (RadialCut(tempPositions, tempUVs, Mathf.Clamp01(val), mInvert, k))
            AddQuad(verts, uvs, cols, c);
    }

    // The scratch quad as it stands after the cuts.
    static void AddQuad(BetterList<Vector3> verts, BetterList<Vector2> uvs, BetterList<Color32> cols, Color32 c)
    {
        for (int i = 0; i < 4; ++i)
        {
            verts.Add(tempPositions[i]);
            uvs.Add(tempUVs[i]);
            cols.Add(c);
        }
    }

    // Cuts the quad (positions and UVs alike) to the pie slice of `fill` seen from `corner`;
    // returns whether anything is left to draw.
    public static bool RadialCut(Vector2[] xy, Vector2[] uv, float fill, bool invert, int corner)
    {
        return VuzerAroved.UI.RadialFill.Cut(xy, uv, fill, invert, corner);
    }

    public static void RadialCut(Vector2[] xy, float cos, float sin, bool invert, int corner)
    {
        VuzerAroved.UI.RadialFill.Cut(xy, cos, sin, invert, corner);
    }
}
