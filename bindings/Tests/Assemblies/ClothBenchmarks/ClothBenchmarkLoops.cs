using VuzerAroved;

namespace DerudTests
{
    // Reading a cloth's simulated vertices from script code, as a behaviour would each frame.
    public static class ClothBenchmarkLoops
    {
        public static int ReadVertices(Cloth cloth)
        {
            Vector3[] vertices = cloth.vertices;
            return vertices.Length;
        }
    }
}
