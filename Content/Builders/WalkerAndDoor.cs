using DerudBuilding;
using DerudContent;
using VuzerAroved;

namespace DerudContent.Builders
{
    // level0 gets, out of the camera's view and away from the falling cube, a capsule that walks
    // along a floor and up a 15-degree ramp (a character controller moved by WalkingCapsule). It is
    // not drawn: the run's log shows it. The hinged door has a scene of its own (DoorScene).
    public class WalkerAndDoor : IContentBuilder
    {
        const int Scene = 0;

        public int Order { get { return 0; } }

        public void Build()
        {
            GameObject floor = ContentBuild.CreateRoot("WalkFloor");
            floor.transform.position = new Vector3(45, -0.5f, 40);
            floor.transform.localScale = new Vector3(20, 1, 6);
            floor.AddComponent<BoxCollider>();
            ContentBuild.AddSceneRoot(Scene, floor);

            GameObject ramp = ContentBuild.CreateRoot("Ramp");
            ramp.transform.position = new Vector3(46, 0.78f, 40);
            ramp.transform.rotation = Quaternion.Euler(0, 0, 15);
            ramp.transform.localScale = new Vector3(6, 0.2f, 4);
            ramp.AddComponent<BoxCollider>();
            ContentBuild.AddSceneRoot(Scene, ramp);

            GameObject walker = ContentBuild.CreateRoot("WalkingCapsule");
            walker.transform.position = new Vector3(40, 1.2f, 40);
            walker.AddComponent<CharacterController>();
            walker.AddComponent<WalkingCapsule>();
            ContentBuild.AddSceneRoot(Scene, walker);
        }
    }
}
