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

    // Without vertices the normal and tangent keep their previous values.
    public void ApplyTransform(Matrix4x4 widgetToPanel)
    {
        panelVertices.Clear();
        if (vertices.size == 0)
            return;
        for (int i = 0; i < vertices.size; ++i)
            panelVertices.Add(widgetToPanel.MultiplyPoint3x4(vertices.buffer[i]));
        panelNormal = widgetToPanel.MultiplyVector(Vector3.back).normalized;
        Vector3 tangent = widgetToPanel.MultiplyVector(Vector3.right).normalized;
        panelTangent = new Vector4(tangent.x, tangent.y, tangent.z, -1f);
    }

    // Appends to a draw call's buffers; normals and tangents only when the panel asks for them
    // (both lists given).
    public void WriteToBuffers(BetterList<Vector3> v, BetterList<Vector2> u, BetterList<Color32> c,
                               BetterList<Vector3> n, BetterList<Vector4> t)
    {
        if (panelVertices.size == 0)
            return;
        for (int i = 0; i < panelVertices.size; ++i)
        {
            v.Add(panelVertices.buffer[i]);
            u.Add(texCoords.buffer[i]);
            c.Add(colors.buffer[i]);
            if (n != null)
            {
                n.Add(panelNormal);
                t.Add(panelTangent);
            }
        }
    }
}
