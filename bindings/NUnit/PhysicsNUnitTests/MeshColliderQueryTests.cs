using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace PhysicsNUnitTests
{
    // Casts, overlaps, body sweeps and character controllers against mesh colliders: where a cast
    // meets the mesh, the normal and triangle it reports, which overlaps find it, and a controller
    // standing on a mesh floor and stopped by a mesh wall.
    [TestFixture]
    public class MeshColliderQueryTests : PhysicsFixture
    {
        const int kCells = 8;
        const float kHalfRoot2 = 0.70710678f;
        static readonly Vector3 kSlantNormal = new Vector3(-kHalfRoot2, kHalfRoot2, 0);

        // A 20 x 20 floor at y = 0 facing up: kCells x kCells squares, two triangles each.
        static Mesh GridFloor()
        {
            Vector3[] vertices = new Vector3[(kCells + 1) * (kCells + 1)];
            float size = 20.0f / kCells;
            for (int i = 0; i <= kCells; i++)
                for (int j = 0; j <= kCells; j++)
                    vertices[i * (kCells + 1) + j] = new Vector3(-10 + size * i, 0, -10 + size * j);
            List<int> triangles = new List<int>();
            for (int i = 0; i < kCells; i++)
                for (int j = 0; j < kCells; j++)
                {
                    int a = i * (kCells + 1) + j;
                    triangles.AddRange(new[] { a, a + 1, a + kCells + 1 });
                    triangles.AddRange(new[] { a + kCells + 1, a + 1, a + kCells + 2 });
                }
            Mesh mesh = new Mesh();
            mesh.vertices = vertices;
            mesh.triangles = triangles.ToArray();
            return mesh;
        }

        // The floor's triangle over (x, z) of its own frame.
        static int FloorTriangle(float x, float z)
        {
            float size = 20.0f / kCells;
            float u = (x + 10) / size, w = (z + 10) / size;
            int i = Mathf.FloorToInt(u), j = Mathf.FloorToInt(w);
            return 2 * (i * kCells + j) + ((u - i) + (w - j) <= 1 ? 0 : 1);
        }

        // One large triangle in the plane y = x - 3, facing the origin.
        static Mesh Slant()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new[] { new Vector3(-7, -10, -20), new Vector3(-7, -10, 20), new Vector3(13, 10, 0) };
            mesh.triangles = new[] { 0, 1, 2 };
            return mesh;
        }

        // A unit cube's corners and faces.
        static Mesh Cube()
        {
            Mesh mesh = new Mesh();
            Vector3[] corners = new Vector3[8];
            for (int i = 0; i < 8; i++)
                corners[i] = new Vector3((i & 1) != 0 ? 0.5f : -0.5f, (i & 2) != 0 ? 0.5f : -0.5f, (i & 4) != 0 ? 0.5f : -0.5f);
            mesh.vertices = corners;
            mesh.triangles = new[] { 0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5 };
            return mesh;
        }

        MeshCollider MakeMesh(string name, Mesh mesh, Vector3 position, Quaternion rotation)
        {
            GameObject gameObject = MakeObject(name, position);
            gameObject.transform.rotation = rotation;
            MeshCollider collider = gameObject.AddComponent<MeshCollider>();
            collider.sharedMesh = Keep(mesh);
            return collider;
        }

        MeshCollider MakeFloor()
        {
            return MakeMesh("Floor", GridFloor(), Vector3.zero, Quaternion.identity);
        }

        [Test]
        public void CastsDownOntoAMeshFloorMeetItAtTheirDistanceWithItsNormal()
        {
            MeshCollider floor = MakeFloor();
            Vector3 from = new Vector3(0.3f, 3, 0.7f);
            Quaternion turned = Quaternion.AngleAxis(45, Vector3.forward);
            RaycastHit sphere, capsule, box;
            Assert.IsTrue(Physics.SphereCast(from, 0.5f, Vector3.down, out sphere), "sphere");
            Assert.IsTrue(Physics.CapsuleCast(from - Vector3.right, from + Vector3.right, 0.25f, Vector3.down, out capsule), "capsule");
            Assert.IsTrue(Physics.BoxCast(from, new Vector3(0.5f, 0.5f, 0.5f), Vector3.down, out box, turned), "box");
            var cases = new[] { new { name = "sphere", hit = sphere, distance = 2.5f },
                                new { name = "capsule", hit = capsule, distance = 2.75f },
                                new { name = "box", hit = box, distance = 3 - kHalfRoot2 } };
            foreach (var c in cases)
            {
                Assert.AreSame(floor, c.hit.collider, c.name);
                Assert.AreEqual(c.distance, c.hit.distance, 1e-3f, c.name);
                AreClose(Vector3.up, c.hit.normal, c.name + " normal");
                Assert.AreEqual(0, c.hit.point.y, 1e-3f, c.name + " on the floor");
            }
            AreClose(new Vector3(0.3f, 0, 0.7f), sphere.point, "the sphere's foot");
            Assert.AreEqual(FloorTriangle(0.3f, 0.7f), sphere.triangleIndex, "the triangle under the sphere");

            Assert.AreEqual(1, Physics.SphereCastAll(from, 0.5f, Vector3.down).Length);
            Assert.AreEqual(1, Physics.BoxCastAll(from, new Vector3(0.5f, 0.5f, 0.5f), Vector3.down, turned).Length);
            Assert.IsFalse(Physics.SphereCast(new Vector3(10.6f, 3, 0), 0.5f, Vector3.down, out sphere), "beside the floor");
            Assert.IsFalse(Physics.SphereCast(new Vector3(0.3f, -3, 0.7f), 0.5f, Vector3.up, out sphere), "from under the floor");
            Assert.AreEqual(1, Physics.SphereCastAll(new Vector3(0.3f, -3, 0.7f), 0.5f, Vector3.up).Length,
                            "the all forms meet both sides");
        }

        [Test]
        public void OverlapsFindTheMeshAtItsTrianglesAndNotBesideThem()
        {
            MeshCollider floor = MakeFloor();
            Quaternion turned = Quaternion.AngleAxis(45, Vector3.forward);
            Vector3 half = new Vector3(0.5f, 0.5f, 0.5f);
            var cases = new[] {
                new { name = "sphere on the floor", found = Physics.OverlapSphere(new Vector3(0.3f, 0.4f, 0.7f), 0.5f),
                      check = Physics.CheckSphere(new Vector3(0.3f, 0.4f, 0.7f), 0.5f), expected = true },
                new { name = "sphere above the floor", found = Physics.OverlapSphere(new Vector3(0.3f, 0.6f, 0.7f), 0.5f),
                      check = Physics.CheckSphere(new Vector3(0.3f, 0.6f, 0.7f), 0.5f), expected = false },
                new { name = "sphere beside the floor", found = Physics.OverlapSphere(new Vector3(10.6f, 0, 0), 0.5f),
                      check = Physics.CheckSphere(new Vector3(10.6f, 0, 0), 0.5f), expected = false },
                new { name = "turned box reaching the floor", found = Physics.OverlapBox(new Vector3(2, 0.7f, 2), half, turned),
                      check = Physics.CheckBox(new Vector3(2, 0.7f, 2), half, turned), expected = true },
                new { name = "turned box short of the floor", found = Physics.OverlapBox(new Vector3(2, 0.72f, 2), half, turned),
                      check = Physics.CheckBox(new Vector3(2, 0.72f, 2), half, turned), expected = false },
            };
            foreach (var c in cases)
            {
                Assert.AreEqual(c.expected, c.check, c.name + ": check");
                CollectionAssert.AreEqual(c.expected ? new Collider[] { floor } : new Collider[0], c.found, c.name + ": overlap");
            }
            Assert.IsTrue(Physics.CheckCapsule(new Vector3(-3, 0.2f, 4), new Vector3(-3, 2, 4), 0.25f), "capsule standing on the floor");
            Assert.IsFalse(Physics.CheckCapsule(new Vector3(-3, 0.3f, 4), new Vector3(-3, 2, 4), 0.25f), "capsule above the floor");
            Assert.IsFalse(Physics.CheckCapsule(new Vector3(-10.5f, 0.2f, 4), new Vector3(-10.5f, 2, 4), 0.25f), "capsule beside the floor");
        }

        [Test]
        public void CastsAtASlantedMeshMeetItWhereItsPlaneLies()
        {
            MeshCollider slant = MakeMesh("Slant", Slant(), Vector3.zero, Quaternion.identity);
            RaycastHit box, sphere, capsule;
            Assert.IsTrue(Physics.BoxCast(Vector3.zero, new Vector3(0.5f, 0.5f, 0.5f), Vector3.right, out box), "box");
            Assert.IsTrue(Physics.SphereCast(Vector3.zero, 0.5f, Vector3.right, out sphere), "sphere");
            Assert.IsTrue(Physics.CapsuleCast(Vector3.down, Vector3.up, 0.25f, Vector3.right, out capsule), "capsule");
            var cases = new[] { new { name = "box", hit = box, distance = 2.0f },
                                new { name = "sphere", hit = sphere, distance = 3 - kHalfRoot2 },
                                new { name = "capsule", hit = capsule, distance = 2 - 0.25f / kHalfRoot2 } };
            foreach (var c in cases)
            {
                Assert.AreSame(slant, c.hit.collider, c.name);
                Assert.AreEqual(c.distance, c.hit.distance, 1e-3f, c.name);
                AreClose(kSlantNormal, c.hit.normal, c.name + " normal");
                Assert.AreEqual(-3, c.hit.point.y - c.hit.point.x, 1e-3f, c.name + " on the slant");
                Assert.AreEqual(0, c.hit.triangleIndex, c.name + " its one triangle");
                AreClose(new Vector3(1, 0, 0), c.hit.barycentricCoordinate, c.name + " a sweep has no (u, v)");
            }
        }

        [Test]
        public void ACastStartingOnTheMeshIsDroppedByTheSingleFormsAndKeptByTheAllForms()
        {
            MeshCollider floor = MakeFloor();
            Vector3 resting = new Vector3(1, 0.4f, 1);
            RaycastHit hit;
            Assert.IsFalse(Physics.SphereCast(resting, 0.5f, Vector3.right, out hit));
            RaycastHit[] all = Physics.SphereCastAll(resting, 0.5f, Vector3.right);
            Assert.AreEqual(1, all.Length);
            Assert.AreSame(floor, all[0].collider);
            Assert.AreEqual(0, all[0].distance);
            Assert.AreEqual(Vector3.zero, all[0].point);
        }

        [Test]
        public void ABodySweepMeetsTheMeshFloorBelowIt()
        {
            MeshCollider floor = MakeMesh("Floor", GridFloor(), new Vector3(0, -1, 0), Quaternion.identity);
            Rigidbody body = FreeBody("Falling", new Vector3(2.1f, 3, -1.3f));
            RaycastHit hit;
            Assert.IsTrue(body.SweepTest(Vector3.down, out hit));
            Assert.AreSame(floor, hit.collider);
            Assert.AreEqual(3.5f, hit.distance, 1e-3f, "the unit box's underside to the floor");
            AreClose(Vector3.up, hit.normal, "normal");
            Assert.AreEqual(-1, hit.point.y, 1e-3f);
            Assert.IsFalse(body.SweepTest(Vector3.up, out hit), "nothing above");
            RaycastHit[] all = body.SweepTestAll(Vector3.down);
            Assert.AreEqual(1, all.Length);
            Assert.AreSame(floor, all[0].collider);
        }

        [Test]
        public void ABodyOfAConvexMeshSweepsOntoAMeshFloorAndABox()
        {
            MeshCollider floor = MakeMesh("Floor", GridFloor(), new Vector3(0, -1, 0), Quaternion.identity);
            BoxCollider side = MakeBox("Side", new Vector3(6.1f, 3, -1.3f));
            GameObject gameObject = MakeObject("Hull", new Vector3(2.1f, 3, -1.3f));
            MeshCollider hull = gameObject.AddComponent<MeshCollider>();
            hull.convex = true;
            hull.sharedMesh = Keep(Cube());
            Rigidbody body = gameObject.AddComponent<Rigidbody>();
            body.useGravity = false;
            RaycastHit hit;
            Assert.IsTrue(body.SweepTest(Vector3.down, out hit), "down");
            Assert.AreSame(floor, hit.collider);
            Assert.AreEqual(3.5f, hit.distance, 1e-3f, "the hull's underside to the floor");
            AreClose(Vector3.up, hit.normal, "the floor's normal");
            Assert.IsTrue(body.SweepTest(Vector3.right, out hit), "sideways");
            Assert.AreSame(side, hit.collider);
            Assert.AreEqual(3.0f, hit.distance, 1e-3f, "face to face");
            AreClose(Vector3.left, hit.normal, "the box's normal");
            Assert.IsFalse(body.SweepTest(Vector3.up, out hit), "nothing above");
        }

        // A kinematic body carrying a non-convex mesh collider of the cube, made kinematic first so
        // that the triangle shape may join it.
        Rigidbody KinematicMeshBody(string name, Mesh mesh, Vector3 position)
        {
            GameObject gameObject = MakeObject(name, position);
            Rigidbody body = gameObject.AddComponent<Rigidbody>();
            body.isKinematic = true;
            MeshCollider collider = gameObject.AddComponent<MeshCollider>();
            collider.sharedMesh = Keep(mesh);
            return body;
        }

        [Test]
        public void AKinematicBodyOfATriangleMeshSweepsOntoAMeshFloorAndABox()
        {
            MeshCollider floor = MakeMesh("Floor", GridFloor(), new Vector3(0, -1, 0), Quaternion.identity);
            BoxCollider side = MakeBox("Side", new Vector3(6.1f, 3, -1.3f));
            Rigidbody body = KinematicMeshBody("Platform", Cube(), new Vector3(2.1f, 3, -1.3f));
            RaycastHit hit;
            Assert.IsTrue(body.SweepTest(Vector3.down, out hit), "down");
            Assert.AreSame(floor, hit.collider);
            Assert.AreEqual(3.5f, hit.distance, 1e-3f, "the cube's underside to the floor");
            AreClose(Vector3.up, hit.normal, "the floor's normal");
            Assert.AreEqual(-1, hit.point.y, 1e-3f, "on the floor");
            Assert.GreaterOrEqual(hit.triangleIndex, 0, "a mesh floor names the triangle met");
            Assert.IsTrue(body.SweepTest(Vector3.right, out hit), "sideways");
            Assert.AreSame(side, hit.collider);
            Assert.AreEqual(3.0f, hit.distance, 1e-3f, "face to face");
            AreClose(Vector3.left, hit.normal, "the box's normal");
            Assert.IsFalse(body.SweepTest(Vector3.up, out hit), "nothing above");
            RaycastHit[] all = body.SweepTestAll(Vector3.down);
            Assert.AreEqual(1, all.Length);
            Assert.AreSame(floor, all[0].collider);

            // An open floor carried down leads with its back and meets nothing; turned over it
            // leads with its front.
            Rigidbody open = KinematicMeshBody("Open", GridFloor(), new Vector3(0, 2, 30));
            MakeMesh("Below", GridFloor(), new Vector3(0, 0, 30), Quaternion.identity);
            Assert.IsFalse(open.SweepTest(Vector3.down, out hit), "an open floor's back");
            open.transform.rotation = Quaternion.AngleAxis(180, Vector3.right);
            Assert.IsTrue(open.SweepTest(Vector3.down, out hit), "turned over");
            Assert.AreEqual(2, hit.distance, 1e-3f);
        }

        [Test]
        public void BodiesRestOnMeshFloorsAndKinematicMeshPlatforms()
        {
            MakeFloor();
            GameObject hullObject = MakeObject("Hull", new Vector3(-3, 2, 2));
            MeshCollider hull = hullObject.AddComponent<MeshCollider>();
            hull.convex = true;
            hull.sharedMesh = Keep(Cube());
            hullObject.AddComponent<Rigidbody>();
            KinematicMeshBody("Platform", GridFloor(), new Vector3(0, 3, 40));
            GameObject boxObject = MakeObject("Box", new Vector3(1, 5, 40));
            boxObject.AddComponent<BoxCollider>();
            boxObject.AddComponent<Rigidbody>();
            Step(150);
            Assert.AreEqual(0.5f, hullObject.transform.position.y, 2e-2f, "a hull resting on the mesh floor");
            Assert.AreEqual(3.5f, boxObject.transform.position.y, 2e-2f, "a box resting on the kinematic mesh");
        }

        [Test]
        public void AMovingBodyRefusesANonConvexMeshWithItsReason()
        {
            GameObject gameObject = MakeObject("Moving", new Vector3(0, 3, 50));
            gameObject.AddComponent<Rigidbody>();
            MeshCollider collider = null;
            List<string> logged = LoggedBy(() => {
                collider = gameObject.AddComponent<MeshCollider>();
                collider.sharedMesh = Keep(Cube());
                Step(1);
            });
            Assert.IsTrue(logged.Exists(m => m.StartsWith(
                              "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Derud 5.\n" +
                              "If you want to use a non-convex mesh either make the Rigidbody kinematic or remove the Rigidbody component.")),
                          string.Join(" | ", logged.ToArray()));
            Assert.IsFalse(Physics.CheckSphere(new Vector3(0, 3, 50), 0.1f), "the refused mesh has no shape");
            Assert.AreEqual(0, Physics.OverlapSphere(new Vector3(0, 3, 50), 1).Length);
        }

        [Test]
        public void AControllerStandsOnAMeshFloorAndStopsAtAMeshWall()
        {
            ControllerHitJournal.Hits.Clear();
            MeshCollider floor = MakeFloor();
            // The floor stood up at x = 3, facing the walker.
            MeshCollider wall = MakeMesh("Wall", GridFloor(), new Vector3(3, 0, 0), Quaternion.AngleAxis(90, Vector3.forward));
            GameObject walker = MakeObject("Walker", new Vector3(0, 1.2f, 0));
            CharacterController controller = walker.AddComponent<CharacterController>();
            Engine.AddScriptComponent(walker, typeof(ControllerHitJournal));

            CollisionFlags flags = controller.Move(new Vector3(0, -0.5f, 0));
            Assert.AreEqual(CollisionFlags.BelowFlag, flags & CollisionFlags.BelowFlag, "landed on the mesh");
            Assert.IsTrue(controller.isGrounded);
            Assert.AreEqual(1.0f + controller.skinWidth, walker.transform.position.y, 1e-2f, "standing its skin above the floor");

            flags = controller.Move(new Vector3(5, 0, 0));
            Assert.AreEqual(CollisionFlags.SidesFlag, flags & CollisionFlags.SidesFlag, "stopped by the mesh wall");
            Assert.Less(walker.transform.position.x, 3 - controller.radius + 1e-3f, "before the wall");
            Assert.Greater(walker.transform.position.x, 3 - controller.radius - 2 * controller.skinWidth, "at the wall");

            List<ControllerColliderHit> hits = ControllerHitJournal.Hits;
            Assert.AreSame(floor, hits[0].collider, "the landing");
            Assert.AreEqual(1, hits[0].normal.y, 1e-3f);
            ControllerColliderHit atWall = hits.Find(h => h.collider == wall);
            Assert.IsNotNull(atWall, "the wall was reported");
            Assert.AreEqual(-1, atWall.normal.x, 1e-3f, "the wall faces the walker");
            Assert.AreEqual(3, atWall.point.x, 1e-3f, "on the wall");
        }

        [Test]
        public void AConvexMeshColliderIsSolidAndNamesNoTriangle()
        {
            MeshCollider hull = MakeMesh("Hull", Cube(), new Vector3(0, 0, 5), Quaternion.identity);
            hull.convex = true;
            Assert.IsTrue(Physics.CheckSphere(new Vector3(0, 0, 5), 0.1f), "inside the hull");
            CollectionAssert.AreEqual(new Collider[] { hull }, Physics.OverlapSphere(new Vector3(0, 0, 5), 0.1f));
            Assert.IsFalse(Physics.CheckSphere(new Vector3(0, 0, 6.2f), 0.5f), "off its face");
            RaycastHit hit;
            Assert.IsTrue(Physics.SphereCast(Vector3.zero, 0.5f, Vector3.forward, out hit));
            Assert.AreSame(hull, hit.collider);
            Assert.AreEqual(4.0f, hit.distance, 1e-3f);
            AreClose(Vector3.back, hit.normal, "normal");
            Assert.AreEqual(-1, hit.triangleIndex, "a hull names no triangle");
        }
    }
}
