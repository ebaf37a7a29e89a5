using DerudBuilding;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The terrain's scene (build.json's scene 26): the generated terrain data of TerrainAsset on a
    // Terrain with its TerrainCollider, a WindZone blowing across it, under the scene
    // description's sun and flat ambient. The camera stands low at the south-west edge looking
    // over the grass towards the rocky hill, the nearest firs drawn as meshes and the farther
    // ones as billboards; TerrainSceneProbe checks the collider against the sampled heights and
    // then lifts the camera over the corner for a view of the whole terrain.
    public class TerrainScene : IContentBuilder
    {
        public const int Scene = 26;
        // Mesh trees up to this distance, billboards beyond.
        const float BillboardDistance = 30;

        // After TerrainAsset, whose data it shows.
        public int Order { get { return 1; } }

        public void Build()
        {
            Camera camera = SolidsScene.AddCamera(Scene, "Terrain Camera", new Vector3(14, 11, 4), new Vector3(70, 8, 60),
                                                  new Color(0.55f, 0.7f, 0.88f, 1), 400);
            TerrainSceneProbe probe = camera.gameObject.AddComponent<TerrainSceneProbe>();
            probe.secondPosition = new Vector3(-18, 46, -18);
            probe.secondLookAt = new Vector3(60, 6, 60);

            GameObject ground = ContentBuild.CreateRoot("Terrain");
            Terrain terrain = ground.AddComponent<Terrain>();
            terrain.terrainData = TerrainAsset.Data;
            terrain.treeBillboardDistance = BillboardDistance;
            terrain.treeCrossFadeLength = 5;
            terrain.treeDistance = 400;
            terrain.detailObjectDistance = 60;
            terrain.heightmapPixelError = 4;
            terrain.basemapDistance = 1000;
            ground.AddComponent<TerrainCollider>().terrainData = TerrainAsset.Data;
            ContentBuild.AddSceneRoot(Scene, ground);

            GameObject wind = ContentBuild.CreateRoot("Wind");
            wind.transform.rotation = Quaternion.Euler(0, 30, 0);
            WindZone zone = wind.AddComponent<WindZone>();
            zone.windMain = 0.6f;
            zone.windTurbulence = 0.4f;
            ContentBuild.AddSceneRoot(Scene, wind);
        }
    }
}
