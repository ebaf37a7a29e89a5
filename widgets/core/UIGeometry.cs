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

    public bool hasVertices { get { return vertices.size > 0; } }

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
    // matrix's affine part applied in place (no call a vertex: this runs for every quad a fade
    // or a move touches), and the back and right axes are its negated third and its first
    // column, normalized as Vector3.normalized does.
    public void ApplyTransform(Matrix4x4 widgetToPanel)
    {
        panelVertices.Clear();
        int count = vertices.size;
        if (count == 0)
            return;
        Matrix4x4 m = widgetToPanel;
        panelVertices.Append(vertices.buffer, count);
        Vector3[] points = panelVertices.buffer;
        for (int i = 0; i < count; ++i)
        {
            Vector3 v = points[i];
            points[i] = new Vector3(m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03,
                                    m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13,
                                    m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23);
        }
        panelNormal = Normalized(-m.m02, -m.m12, -m.m22);
        Vector3 tangent = Normalized(m.m00, m.m10, m.m20);
        panelTangent = new Vector4(tangent.x, tangent.y, tangent.z, -1f);
    }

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
