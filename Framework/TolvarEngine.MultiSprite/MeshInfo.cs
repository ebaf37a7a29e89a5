using System;
using VuzerAroved;

namespace TolvarEngine.MultiSprites
{
    // What one draw pass of a figure tree writes: vertex streams, one triangle list and one
    // material per sub-mesh. Lengths are reset each pass; capacities are kept.
    public class MeshInfo
    {
        public int vertexCount;
        public int subMeshCount;
        public OptiList<Vector3> vertices = new OptiList<Vector3>(true);
        public OptiList<Vector2> uvs = new OptiList<Vector2>(true);
        public OptiList<Color32> colors = new OptiList<Color32>(true);
        public OptiList<Vector4> tangents = new OptiList<Vector4>(true);
        public OptiList<OptiList<int>> subMeshTriangles = new OptiList<OptiList<int>>(true);
        public OptiList<Material> materials = new OptiList<Material>(false);

        public void Reset()
        {
            vertexCount = 0;
            subMeshCount = 0;
            vertices.Resize(0);
            uvs.Resize(0);
            colors.Resize(0);
            tangents.Resize(0);
            subMeshTriangles.Resize(0);
            materials.Resize(0);
        }

        // Room for n more vertices. The streams may end with unused zero entries, uploaded with
        // the rest and named by no triangle.
        public void Extend(int n)
        {
            vertices.Resize(vertices.Length + n + vertexCount);
            uvs.Resize(uvs.Length + n + vertexCount);
            colors.Resize(colors.Length + n + vertexCount);
            tangents.Resize(tangents.Length + n + vertexCount);
        }

        public void AddSubMesh(Material mat, int[] triangles, int count)
        {
            subMeshCount++;
            subMeshTriangles.Resize(subMeshCount);
            OptiList<int> list = subMeshTriangles[subMeshCount - 1];
            list.Resize(count);
            Array.Copy(triangles, list.ToArray(), count);
            materials.Resize(subMeshCount);
            materials[subMeshCount - 1] = mat;
        }
    }
}
