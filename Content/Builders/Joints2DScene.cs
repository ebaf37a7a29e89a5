using DerudBuilding;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The 2D joints and effectors scene (build.json's scene 22), seen by an orthographic camera 12
    // units high: a chain of hinged links let go level from a hook (top left), a car whose two
    // wheel joints carry it down into a valley of two slopes and up the other side (bottom left),
    // a box lifted by an area effector up through a one-way platform onto which it then falls
    // (top right), and a pool whose buoyancy effector holds up the boxes dropped into it (bottom
    // right). Every body is unscaled, its
    // collider sized, and drawn by a child view; Scripts/Joints2DDemo.cs logs what happens.
    public class Joints2DScene : IContentBuilder
    {
        public const int Scene = 22;

        const int ChainLinks = 6;
        const float LinkLength = 0.6f;
        static readonly Vector2 s_Hook = new Vector2(-6.5f, 5);

        // The valley's two slopes, their lower ends sunk to the floor's top.
        const float SlopeDegrees = -15;
        static readonly Vector2 s_SlopeCentre = new Vector2(-6, -4.4f);
        static readonly Vector2 s_RiseCentre = new Vector2(0, -4.4f);
        static readonly Vector2 s_SlopeSize = new Vector2(6, 0.4f);
        static readonly Vector2 s_CarSize = new Vector2(1.2f, 0.3f);
        const float WheelRadius = 0.3f;

        static readonly Vector2 s_BoxSize = new Vector2(0.5f, 0.5f);
        const float PlatformY = 2.6f;
        const float PlatformThickness = 0.25f;

        const float PoolLeft = 4.5f, PoolRight = 9.5f, PoolBottom = -5, WaterSurface = -3.2f;

        static readonly Color s_Stone = new Color(0.45f, 0.45f, 0.5f, 1);

        GameObject m_Root;

        public int Order { get { return 0; } }

        public void Build()
        {
            m_Root = ContentBuild.CreateRoot("Joints 2D");
            Joints2DDemo demo = m_Root.AddComponent<Joints2DDemo>();
            Solid("Floor", new Vector2(0, -5.4f), 0, new Vector2(21, 0.8f), s_Stone);
            BuildChain(demo);
            BuildCar(demo);
            BuildLift(demo);
            BuildPool(demo);
            ContentBuild.AddSceneRoot(Scene, m_Root);
        }

        // A collider of `size` at `position` turned by `degrees`, with a box view of that size.
        GameObject Solid(string name, Vector2 position, float degrees, Vector2 size, Color color, float depth = 0, float thickness = 0.4f)
        {
            GameObject solid = ContentBuild.CreateChild(m_Root, name);
            solid.transform.localPosition = new Vector3(position.x, position.y, depth);
            solid.transform.localRotation = Quaternion.Euler(0, 0, degrees);
            solid.AddComponent<BoxCollider2D>().size = size;
            GameObject view = ContentBuild.CreateChild(solid, "View");
            view.transform.localScale = new Vector3(size.x, size.y, thickness);
            view.AddComponent<BoxView>().color = color;
            return solid;
        }

        Rigidbody2D Body(GameObject solid, float mass)
        {
            Rigidbody2D body = solid.AddComponent<Rigidbody2D>();
            body.mass = mass;
            return body;
        }

        // Links laid level from the hook, each hinged at its left end to the one before (the first
        // to the world at the hook), so the chain swings down and on.
        void BuildChain(Joints2DDemo demo)
        {
            Solid("Hook", s_Hook + new Vector2(-0.15f, 0), 0, new Vector2(0.3f, 0.3f), s_Stone);
            Rigidbody2D previous = null;
            for (int i = 0; i < ChainLinks; ++i)
            {
                Vector2 centre = s_Hook + new Vector2(LinkLength * (i + 0.5f), 0);
                Color color = i % 2 == 0 ? new Color(0.85f, 0.55f, 0.15f, 1) : new Color(0.65f, 0.35f, 0.1f, 1);
                GameObject link = Solid("Link " + i, centre, 0, new Vector2(LinkLength, 0.15f), color, 0, 0.15f);
                Rigidbody2D body = Body(link, 0.5f);
                HingeJoint2D hinge = link.AddComponent<HingeJoint2D>();
                hinge.anchor = new Vector2(-LinkLength / 2, 0);
                hinge.autoConfigureConnectedAnchor = true;
                hinge.connectedBody = previous;
                if (i == 0)
                    demo.chainTop = hinge;
                previous = body;
            }
            demo.chainEnd = previous;
        }

        // A valley of two slopes on the floor and a car standing near the top of the first on two
        // wheels, each a circle on a body of its own held by a wheel joint on the car's body.
        void BuildCar(Joints2DDemo demo)
        {
            Color grass = new Color(0.4f, 0.6f, 0.3f, 1);
            Solid("Slope", s_SlopeCentre, SlopeDegrees, s_SlopeSize, grass);
            Solid("Rise", s_RiseCentre, -SlopeDegrees, s_SlopeSize, grass);
            Quaternion tilt = Quaternion.Euler(0, 0, SlopeDegrees);
            Vector2 along = tilt * Vector3.right;
            Vector2 up = tilt * Vector3.up;
            // On the slope's upper surface, a little in from its top end.
            Vector2 ground = s_SlopeCentre - along * (s_SlopeSize.x / 2 - 1) + up * (s_SlopeSize.y / 2);
            Vector2 carAt = ground + up * (WheelRadius + 0.45f);
            GameObject car = Solid("Car", carAt, SlopeDegrees, s_CarSize, new Color(0.8f, 0.15f, 0.15f, 1));
            demo.car = Body(car, 2);
            foreach (float side in new[] { -1.0f, 1.0f })
            {
                // The wheel's centre in the car's frame: towards each end, below the body.
                Vector2 local = new Vector2(side * 0.4f, -0.35f);
                Vector2 at = carAt + along * local.x + up * local.y;
                GameObject wheel = ContentBuild.CreateChild(m_Root, side < 0 ? "Rear Wheel" : "Front Wheel");
                wheel.transform.localPosition = new Vector3(at.x, at.y, -0.3f);
                wheel.AddComponent<CircleCollider2D>().radius = WheelRadius;
                Rigidbody2D wheelBody = Body(wheel, 0.5f);
                DiscView view = wheel.AddComponent<DiscView>();
                view.radius = WheelRadius;
                view.color = new Color(0.25f, 0.25f, 0.3f, 1);
                WheelJoint2D joint = car.AddComponent<WheelJoint2D>();
                joint.anchor = local;
                joint.autoConfigureConnectedAnchor = true;
                joint.connectedBody = wheelBody;
                joint.suspension = new JointSuspension2D { dampingRatio = 0.7f, frequency = 4, angle = 90 };
                if (side < 0)
                    demo.rearWheel = joint;
            }
        }

        // A ledge with a box on it inside an upward area effector's trigger, and above the field a
        // one-way platform: the box is pushed up through the platform, leaves the field and falls
        // back onto it.
        void BuildLift(Joints2DDemo demo)
        {
            const float x = 5.5f;
            Solid("Ledge", new Vector2(x, -0.2f), 0, new Vector2(1.6f, 0.3f), s_Stone);
            GameObject field = Solid("Lift Field", new Vector2(x, 0.95f), 0, new Vector2(1.2f, 2), new Color(0.75f, 0.85f, 0.6f, 1), 1, 0.1f);
            BoxCollider2D trigger = field.GetComponent<BoxCollider2D>();
            trigger.isTrigger = true;
            trigger.usedByEffector = true;
            AreaEffector2D lift = field.AddComponent<AreaEffector2D>();
            lift.useGlobalAngle = true;
            lift.forceAngle = 90;
            lift.forceMagnitude = 20;
            lift.forceVariation = 0;
            lift.drag = 0;

            GameObject platform = Solid("Platform", new Vector2(x, PlatformY), 0, new Vector2(3, PlatformThickness), new Color(0.3f, 0.45f, 0.75f, 1));
            platform.GetComponent<BoxCollider2D>().usedByEffector = true;
            PlatformEffector2D oneWay = platform.AddComponent<PlatformEffector2D>();
            oneWay.useOneWay = true;
            oneWay.surfaceArc = 180;
            demo.platformTop = PlatformY + PlatformThickness / 2;

            GameObject box = Solid("Lifted Box", new Vector2(x, 0.2f), 0, s_BoxSize, new Color(0.95f, 0.8f, 0.2f, 1));
            demo.liftedBox = Body(box, 1);
            demo.boxHalfHeight = s_BoxSize.y / 2;
        }

        // Walls on the floor and water between them up to the surface, a buoyancy effector's
        // trigger, with three boxes dropped from above it.
        void BuildPool(Joints2DDemo demo)
        {
            float wallHeight = WaterSurface - PoolBottom + 0.8f;
            Solid("Pool Left Wall", new Vector2(PoolLeft, PoolBottom + wallHeight / 2), 0, new Vector2(0.2f, wallHeight), s_Stone);
            Solid("Pool Right Wall", new Vector2(PoolRight, PoolBottom + wallHeight / 2), 0, new Vector2(0.2f, wallHeight), s_Stone);
            Vector2 waterSize = new Vector2(PoolRight - PoolLeft - 0.2f, WaterSurface - PoolBottom);
            Vector2 waterCentre = new Vector2((PoolLeft + PoolRight) / 2, PoolBottom + waterSize.y / 2);
            GameObject water = Solid("Water", waterCentre, 0, waterSize, new Color(0.35f, 0.55f, 0.9f, 1), 1, 0.1f);
            BoxCollider2D trigger = water.GetComponent<BoxCollider2D>();
            trigger.isTrigger = true;
            trigger.usedByEffector = true;
            BuoyancyEffector2D buoyancy = water.AddComponent<BuoyancyEffector2D>();
            buoyancy.surfaceLevel = waterSize.y / 2;
            buoyancy.density = 5;
            buoyancy.linearDrag = 20;
            buoyancy.angularDrag = 5;
            demo.waterSurface = WaterSurface;

            Rigidbody2D[] floaters = new Rigidbody2D[3];
            for (int i = 0; i < floaters.Length; ++i)
            {
                Vector2 at = new Vector2(PoolLeft + 1 + 1.5f * i, WaterSurface + 0.8f + 0.4f * i);
                GameObject box = Solid("Floating Box " + i, at, 10 * i, new Vector2(0.6f, 0.6f), new Color(0.6f, 0.4f, 0.25f, 1));
                floaters[i] = Body(box, 1);
            }
            demo.floaters = floaters;
        }
    }
}
