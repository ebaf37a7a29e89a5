using DerudBuilding;
using DerudContent;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The app's first scene (level0) gets a cube that falls under gravity from 4 m onto a pedestal
    // of its own and comes to rest there in view of the scene's camera: the cube a rigid body with
    // a box collider, the pedestal a static box collider, both drawn by BoxView. RestProbe logs
    // when the cube rests.
    public class FallingCube : IContentBuilder
    {
        const int Scene = 0;

        public int Order { get { return 0; } }

        public void Build()
        {
            GameObject pedestal = ContentBuild.CreateRoot("Pedestal");
            pedestal.transform.position = new Vector3(3, -0.25f, 0);
            pedestal.transform.localScale = new Vector3(2, 0.5f, 2);
            pedestal.AddComponent<BoxCollider>();
            pedestal.AddComponent<BoxView>().color = new Color(0.55f, 0.6f, 0.65f, 1);
            ContentBuild.AddSceneRoot(Scene, pedestal);

            GameObject cube = ContentBuild.CreateRoot("FallingCube");
            cube.transform.position = new Vector3(3, 4, 0);
            cube.transform.rotation = Quaternion.Euler(10, 30, 0);
            cube.AddComponent<BoxCollider>();
            cube.AddComponent<Rigidbody>();
            cube.AddComponent<BoxView>().color = new Color(0.95f, 0.45f, 0.2f, 1);
            cube.AddComponent<RestProbe>();
            ContentBuild.AddSceneRoot(Scene, cube);
        }
    }
}
