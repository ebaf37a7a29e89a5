using VuzerAroved;
using VuzerAroved.UI;

namespace VuzerArovedUITests
{
    // A plain quad graphic that records what its rebuilds upload.
    public class TestGraphic : Graphic
    {
        public int geometryUpdates;
        public int materialUpdates;
        public int lastVertexCount = -1;
        public Vector3[] lastVertices;

        public bool legacy
        {
            get { return useLegacyMeshGeneration; }
            set { useLegacyMeshGeneration = value; }
        }

        protected override void UpdateGeometry()
        {
            base.UpdateGeometry();
            geometryUpdates++;
            lastVertexCount = workerMesh.vertexCount;
            lastVertices = workerMesh.vertices;
        }

        protected override void UpdateMaterial()
        {
            base.UpdateMaterial();
            materialUpdates++;
        }
    }
}
