using DerudBuilding;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The hinged door's scene (build.json's scene 23), seen from the front right and above: a door (a
    // rigid body drawn by BoxView) hinged at its left edge on a vertical axis beside a post, its
    // hinge joint set up here (limits 0 to 90 degrees, a motor of 90 degrees a second), so the
    // frames show it swinging open to its stop over a floor. DoorMotor logs the hinge's angle.
    public class DoorScene : IContentBuilder
    {
        public const int Scene = 23;

        public int Order { get { return 0; } }

        public void Build()
        {
            SolidsScene.AddCamera(Scene, "Door Camera", new Vector3(3.6f, 3, -3.2f), new Vector3(-0.2f, 0.9f, -0.3f),
                                  new Color(0.2f, 0.24f, 0.3f, 1));

            // Drawn only: the door swings clear of both.
            SolidsScene.AddSolid(Scene, "Floor", new Vector3(0, -0.1f, -0.3f), new Vector3(3.5f, 0.1f, 3.5f), new Color(0.45f, 0.47f, 0.5f, 1));
            SolidsScene.AddSolid(Scene, "Post", new Vector3(-0.6f, 1.05f, 0), new Vector3(0.1f, 2.1f, 0.2f), new Color(0.3f, 0.22f, 0.15f, 1));

            GameObject door = ContentBuild.CreateRoot("Door");
            door.transform.position = new Vector3(0, 1, 0);
            door.transform.localScale = new Vector3(1, 2, 0.1f);
            door.AddComponent<BoxCollider>();
            door.AddComponent<Rigidbody>();
            HingeJoint hinge = door.AddComponent<HingeJoint>();
            hinge.axis = Vector3.up;
            hinge.anchor = new Vector3(-0.5f, 0, 0);
            // Open up to a right angle and stay there, as a door does against its stop.
            JointLimits limits = hinge.limits;
            limits.min = 0;
            limits.max = 90;
            hinge.limits = limits;
            hinge.useLimits = true;
            JointMotor motor = hinge.motor;
            motor.targetVelocity = 90;
            motor.force = 50;
            hinge.motor = motor;
            hinge.useMotor = true;
            door.AddComponent<BoxView>().color = new Color(0.85f, 0.6f, 0.3f, 1);
            door.AddComponent<DoorMotor>();
            ContentBuild.AddSceneRoot(Scene, door);
        }
    }
}
