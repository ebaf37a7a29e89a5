using System.Runtime.CompilerServices;
using VuzerAroved;

// One widget's quads: what its fill wrote in the widget's local space (four vertices a quad,
// in the toolkit's one winding order) and a copy moved into the space of the panel that draws
// it. Owned by its widget; main thread only.
public class UIGeometry
{
    public BetterList<Vector3> vertices = new BetterList<Vector3>();
    public BetterList<Vector2> texCoords = new BetterList<Vector2>();
    public BetterList<Color32> colors = new BetterList<Color32>();

    // Empty, or as long as `vertices` after the last ApplyTransform.
    public BetterList<Vector3> panelVertices = new BetterList<Vector3>();

    // The widget's back axis and right axis (w = -1) in panel space, one per vertex of a batch.
    public Vector3 panelNormal;
    public Vector4 panelTangent;

    public bool hasVertices
    {
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        get { return vertices.size > 0; }
    }

    public bool hasTransformed
    {
        get { return panelVertices.size != 0 && panelVertices.size == vertices.size; }
    }

    public void Clear()
    {
        vertices.Clear();
        texCoords.Clear();
        colors.Clear();
        panelVertices.Clear();
    }

    // Without vertices the normal and tangent keep their previous values. The points are the
    // matrix's affine part applied while they are copied (no call a vertex: this runs for every
    // quad a fade or a move touches), and the back and right axes are its negated third and its
    // first column, normalized as Vector3.normalized does; they are normalized again only when
    // those columns changed (a refill in place keeps them).
    public void ApplyTransform(Matrix4x4 widgetToPanel)
    {
        ApplyTransform(ref widgetToPanel);
    }

    // The widget's own matrix, read where it is kept.
    internal void ApplyTransform(ref Matrix4x4 widgetToPanel)
    {
        panelVertices.Clear();
        int count = vertices.size;
        if (count == 0)
            return;
        float m00 = widgetToPanel.m00, m01 = widgetToPanel.m01, m02 = widgetToPanel.m02, m03 = widgetToPanel.m03;
        float m10 = widgetToPanel.m10, m11 = widgetToPanel.m11, m12 = widgetToPanel.m12, m13 = widgetToPanel.m13;
        float m20 = widgetToPanel.m20, m21 = widgetToPanel.m21, m22 = widgetToPanel.m22, m23 = widgetToPanel.m23;
        panelVertices.Extend(count);
        Vector3[] local = vertices.buffer;
        Vector3[] points = panelVertices.buffer;
        for (int i = 0; i < count; ++i)
        {
            float x = local[i].x, y = local[i].y, z = local[i].z;
            points[i].x = m00 * x + m01 * y + m02 * z + m03;
            points[i].y = m10 * x + m11 * y + m12 * z + m13;
            points[i].z = m20 * x + m21 * y + m22 * z + m23;
        }
        if (mAxesKnown && m02 == mAxes02 && m12 == mAxes12 && m22 == mAxes22 && m00 == mAxes00 && m10 == mAxes10 && m20 == mAxes20)
            return;
        panelNormal = Normalized(-m02, -m12, -m22);
        Vector3 tangent = Normalized(m00, m10, m20);
        panelTangent = new Vector4(tangent.x, tangent.y, tangent.z, -1f);
        mAxesKnown = true;
        mAxes00 = m00;
        mAxes10 = m10;
        mAxes20 = m20;
        mAxes02 = m02;
        mAxes12 = m12;
        mAxes22 = m22;
    }

    // The matrix columns the normal and tangent were last made from.
    bool mAxesKnown;
    float mAxes00, mAxes10, mAxes20, mAxes02, mAxes12, mAxes22;

    static Vector3 Normalized(float x, float y, float z)
    {
        float length = Mathf.Sqrt(x * x + y * y + z * z);
        if (length > NormalizeEpsilon)
            return new Vector3(x / length, y / length, z / length);
        return Vector3.zero;
    }

    // Vector3.normalized's: shorter vectors normalize to zero.
    const float NormalizeEpsilon = 1E-05f;

    // Appends to a draw call's buffers; normals and tangents only when the panel asks for them
    // (both lists given).
    public void WriteToBuffers(BetterList<Vector3> v, BetterList<Vector2> u, BetterList<Color32> c,
                               BetterList<Vector3> n, BetterList<Vector4> t)
    {
        int count = panelVertices.size;
        if (count == 0)
            return;
        v.Append(panelVertices.buffer, count);
        u.Append(texCoords.buffer, count);
        c.Append(colors.buffer, count);
        if (n == null)
            return;
        for (int i = 0; i < count; ++i)
        {
            n.Add(panelNormal);
            t.Add(panelTangent);
        }
    }
}
