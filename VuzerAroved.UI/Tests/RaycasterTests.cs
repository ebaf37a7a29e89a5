using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    // Graphic and physics raycasters on the 64 x 64 headless screen.
    [TestFixture]
    public class RaycasterTests : UIFixture
    {
        const int kSize = 64;
        EventSystem m_System;

        [TestFixtureSetUp]
        public void StartDevice()
        {
            LoadContentShaders();
        }

        [SetUp]
        public void SizeScreen()
        {
            Engine.SetScreenSize(kSize, kSize);
            Engine.SetCanvasScreenSize(kSize, kSize);
            NAssert.IsTrue(Engine.ResetPhysics(), "the physics scene starts");
            m_System = MakeObject("system").AddComponent<EventSystem>();
        }

        [TearDown]
        public void RestoreScreen()
        {
            Engine.SetCanvasScreenSize(1024, 768);
            EventSystem.current = null;
        }

        Canvas MakeCanvas(RenderMode mode, Camera camera = null)
        {
            Canvas canvas = MakeObject("canvas").AddComponent<Canvas>();
            canvas.renderMode = mode;
            canvas.worldCamera = camera;
            canvas.gameObject.AddComponent<GraphicRaycaster>();
            return canvas;
        }

        TestGraphic MakeGraphic(string name, Canvas canvas, Vector2 size, Vector2 position = default(Vector2))
        {
            GameObject gameObject = MakeObject(name, canvas.transform);
            gameObject.AddComponent<CanvasRenderer>();
            TestGraphic graphic = gameObject.AddComponent<TestGraphic>();
            graphic.rectTransform.sizeDelta = size;
            graphic.rectTransform.anchoredPosition = position;
            return graphic;
        }

        // A camera at z -10 looking along +z, 60 degrees wide.
        Camera MakeCamera()
        {
            Camera camera = MakeObject("camera").AddComponent<Camera>();
            camera.transform.position = new Vector3(0, 0, -10);
            camera.nearClipPlane = 0.3f;
            camera.farClipPlane = 100;
            return camera;
        }

        List<RaycastResult> Cast(float x, float y)
        {
            Engine.UpdateCanvases();
            PointerEventData data = new PointerEventData(m_System) { position = new Vector2(x, y) };
            List<RaycastResult> results = new List<RaycastResult>();
            m_System.RaycastAll(data, results);
            return results;
        }

        static string Names(List<RaycastResult> results)
        {
            List<string> names = new List<string>();
            foreach (RaycastResult result in results)
                names.Add(result.gameObject.name + "@" + result.index);
            return string.Join(" ", names.ToArray());
        }

        [Test]
        public void TheDeeperOfTwoOverlappingGraphicsComesFirstAtDistanceZero()
        {
            Canvas canvas = MakeCanvas(RenderMode.ScreenSpaceOverlay);
            MakeGraphic("under", canvas, new Vector2(20, 20));
            MakeGraphic("over", canvas, new Vector2(20, 20));
            TestGraphic off = MakeGraphic("off", canvas, new Vector2(20, 20));
            off.raycastTarget = false;
            MakeGraphic("elsewhere", canvas, new Vector2(4, 4), new Vector2(-25, -25));
            List<RaycastResult> results = Cast(32, 32);
            NAssert.AreEqual("over@0 under@1", Names(results));
            NAssert.AreEqual(0f, results[0].distance);
            NAssert.AreEqual(new Vector2(32, 32), results[0].screenPosition);
        }

        [Test]
        public void AScriptFindsTheCanvasAndItsCandidatesThroughTheRaycaster()
        {
            Canvas canvas = MakeCanvas(RenderMode.ScreenSpaceOverlay);
            GraphicRaycaster raycaster = canvas.GetComponent<GraphicRaycaster>();
            NAssert.AreSame(canvas, raycaster.canvas);
            TestGraphic under = MakeGraphic("under", canvas, new Vector2(20, 20));
            TestGraphic over = MakeGraphic("over", canvas, new Vector2(20, 20));
            TestGraphic earlier = MakeGraphic("elsewhere", canvas, new Vector2(4, 4), new Vector2(-25, -25));
            Engine.UpdateCanvases();
            List<Graphic> found = new List<Graphic> { earlier };
            GraphicRaycaster.Raycast(canvas, null, new Vector2(32, 32), found);
            NAssert.AreEqual(new Graphic[] { earlier, over, under }, found.ToArray(), "appended, deepest first");
        }

        [TestCase(-1f, 32f)]
        [TestCase(32f, 65f)]
        [TestCase(float.NaN, 32f)]
        [TestCase(32f, float.NaN)]
        public void PositionsOffTheScreenOrNotANumberHitNothing(float x, float y)
        {
            Canvas canvas = MakeCanvas(RenderMode.ScreenSpaceOverlay);
            MakeGraphic("everywhere", canvas, new Vector2(1000, 1000));
            NAssert.AreEqual("", Names(Cast(x, y)));
            NAssert.AreEqual("everywhere@0", Names(Cast(32, 32)));
        }

        [Test]
        public void APointerOutsideTheCameraViewportFindsNothing()
        {
            Camera camera = MakeCamera();
            camera.rect = new Rect(0, 0, 0.5f, 1);
            Canvas canvas = MakeCanvas(RenderMode.ScreenSpaceCamera, camera);
            MakeGraphic("wide", canvas, new Vector2(1000, 1000));
            NAssert.AreEqual("", Names(Cast(48, 32)));
            NAssert.AreEqual("wide@0", Names(Cast(16, 32)));
        }

        [TestCase(true, "")]
        [TestCase(false, "back@0")]
        public void AReversedWorldCanvasIsHitOnlyWhenReversedGraphicsCount(bool ignoreReversed, string expected)
        {
            Camera camera = MakeCamera();
            Canvas canvas = MakeCanvas(RenderMode.WorldSpace, camera);
            canvas.transform.rotation = Quaternion.Euler(0, 180, 0);
            canvas.GetComponent<GraphicRaycaster>().ignoreReversedGraphics = ignoreReversed;
            MakeGraphic("back", canvas, new Vector2(4, 4));
            NAssert.AreEqual(expected, Names(Cast(32, 32)));
        }

        [TestCase(-5f, "")]
        [TestCase(0.5f, "")]
        [TestCase(5f, "front@0")]
        public void AColliderInFrontHidesTheGraphicAlsoAtTheSameDistance(float boxZ, string expected)
        {
            Camera camera = MakeCamera();
            Canvas canvas = MakeCanvas(RenderMode.WorldSpace, camera);
            canvas.GetComponent<GraphicRaycaster>().blockingObjects = GraphicRaycaster.BlockingObjects.ThreeD;
            MakeGraphic("front", canvas, new Vector2(4, 4));
            GameObject box = MakeObject("box");
            box.transform.position = new Vector3(0, 0, boxZ);
            box.AddComponent<BoxCollider>();
            List<RaycastResult> results = Cast(32, 32);
            NAssert.AreEqual(expected, Names(results));
            if (results.Count > 0)
                NAssert.AreEqual(9.7f, results[0].distance, 1e-4f, "from the near plane");
        }

        [Test]
        public void AnOverlayCanvasIgnoresBlockingObjects()
        {
            Canvas canvas = MakeCanvas(RenderMode.ScreenSpaceOverlay);
            canvas.GetComponent<GraphicRaycaster>().blockingObjects = GraphicRaycaster.BlockingObjects.All;
            MakeGraphic("top", canvas, new Vector2(20, 20));
            GameObject box = MakeObject("box");
            box.transform.position = new Vector3(0, 0, -5);
            box.AddComponent<BoxCollider>();
            List<RaycastResult> results = Cast(32, 32);
            NAssert.AreEqual("top@0", Names(results));
            NAssert.AreEqual(0f, results[0].distance);
        }

        [Test]
        public void APhysicsRaycasterFindsCollidersNearestFirst()
        {
            Camera camera = MakeCamera();
            camera.gameObject.AddComponent<PhysicsRaycaster>();
            GameObject far = MakeObject("far");
            far.transform.position = new Vector3(0, 0, 10);
            far.AddComponent<BoxCollider>();
            GameObject near = MakeObject("near");
            near.transform.position = new Vector3(0, 0, 0);
            near.AddComponent<BoxCollider>();
            List<RaycastResult> results = Cast(32, 32);
            NAssert.AreEqual("near@0 far@1", Names(results));
            NAssert.AreEqual(9.2f, results[0].distance, 1e-4f, "from the near plane");
            NAssert.AreEqual(new Vector3(0, 0, -1), results[0].worldNormal);
        }

        GameObject Box2D(string name, Vector3 position)
        {
            GameObject gameObject = Keep(new GameObject(name));
            gameObject.transform.position = position;
            gameObject.AddComponent<BoxCollider2D>();
            return gameObject;
        }

        // The 2D raycaster measures from the camera to each collider's transform and hands on
        // the sprite's sorting, which the event system's order puts before distance.
        [Test]
        public void APhysics2DRaycasterFindsCollidersUnderThePointerWithTheirSpritesSorting()
        {
            Engine.EnsurePhysics2D();
            Camera camera = MakeCamera();
            Physics2DRaycaster raycaster = camera.gameObject.AddComponent<Physics2DRaycaster>();
            GameObject near = Box2D("near", new Vector3(0, 0, -2));
            GameObject far = Box2D("far", new Vector3(0, 0, 3));
            Box2D("aside", new Vector3(4, 0, 0));
            List<RaycastResult> results = Cast(32, 32);
            NAssert.AreEqual("near@0 far@1", Names(results));
            NAssert.AreSame(raycaster, results[0].module);
            NAssert.AreEqual(8f, results[0].distance, 1e-4f);
            NAssert.AreEqual(13f, results[1].distance, 1e-4f);
            NAssert.AreEqual(new Vector2(32, 32), results[1].screenPosition);

            SpriteRenderer sprite = far.AddComponent<SpriteRenderer>();
            sprite.sortingOrder = 4;
            results = Cast(32, 32);
            NAssert.AreEqual("far@1 near@0", Names(results), "the higher sorting order first");
            NAssert.AreEqual(4, results[0].sortingOrder);
            NAssert.AreEqual(0, results[1].sortingOrder);

            near.layer = 8;
            raycaster.eventMask = ~(1 << 8);
            NAssert.AreEqual("far@0", Names(Cast(32, 32)), "a layer outside the event mask");
            camera.cullingMask = ~(1 << 8 | 1 << 0);
            NAssert.AreEqual("", Names(Cast(32, 32)), "nor one the camera does not see");
        }
    }
}
