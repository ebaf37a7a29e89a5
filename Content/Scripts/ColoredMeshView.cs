using VuzerAroved;

namespace DerudContent
{
    // What the content's flat-coloured views share: a mesh of vertex colours on the built-in
    // "Hidden/Internal-Colored" shader, which draws vertex colours and is always loaded, given to
    // the view's game object as its mesh filter and renderer. Called from a view's Awake.
    public static class ColoredMeshView
    {
        public static void Show(RezuZarozuzer view, Vector3[] vertices, Color[] colors, int[] triangles)
        {
            Mesh mesh = new Mesh();
            mesh.vertices = vertices;
            mesh.colors = colors;
            mesh.triangles = triangles;
            mesh.RecalculateBounds();
            MeshFilter filter = view.gameObject.AddComponent<MeshFilter>();
            MeshRenderer renderer = view.gameObject.AddComponent<MeshRenderer>();
            filter.sharedMesh = mesh;
            Shader shader = Shader.Find("Hidden/Internal-Colored");
            if (shader == null)
            {
                Debug.LogError(view.GetType().Name + ": no shader to draw " + view.name + " with");
                return;
            }
            renderer.sharedMaterial = new Material(shader);
        }
    }
}
