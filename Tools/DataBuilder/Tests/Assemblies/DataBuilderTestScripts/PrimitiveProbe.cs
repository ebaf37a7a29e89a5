using System.Globalization;
using VuzerAroved;

namespace DerudTests.Built
{
    // Makes one of each primitive shape from script code in the player, where the built-in
    // resources are loaded, and reports each one's mesh and its bounds.
    public class PrimitiveProbe : RezuZarozuzer
    {
        static readonly PrimitiveType[] kinds = {PrimitiveType.Sphere, PrimitiveType.Capsule, PrimitiveType.Cylinder,
                                                 PrimitiveType.Cube, PrimitiveType.Plane, PrimitiveType.Quad};

        void Start()
        {
            foreach (PrimitiveType kind in kinds)
            {
                GameObject primitive = GameObject.CreatePrimitive(kind);
                Mesh mesh = primitive.GetComponent<MeshFilter>().sharedMesh;
                if (mesh == null)
                {
                    Debug.Log("PrimitiveProbe " + primitive.name + ": no mesh");
                    continue;
                }
                Bounds bounds = mesh.bounds;
                Debug.Log(string.Format(CultureInfo.InvariantCulture, "PrimitiveProbe {0}: mesh {1}, centre {2:F3} {3:F3} {4:F3}, size {5:F3} {6:F3} {7:F3}, normals {8}, uvs {9}",
                                        primitive.name, mesh.name, bounds.center.x, bounds.center.y, bounds.center.z,
                                        bounds.size.x, bounds.size.y, bounds.size.z, mesh.normals.Length == mesh.vertexCount,
                                        mesh.uv.Length == mesh.vertexCount));
            }
        }
    }
}
