using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;

namespace TolvarEngineVirtualScrollListTests
{
    // A row that paints itself by the index of the record it shows.
    public class RowItem : VirtualScrollItem
    {
        public override void UnPool(IVirtualScrollItemMetaData meta)
        {
            base.UnPool(meta);
            GetComponent<Image>().color = TouchRoadTests.RowColour(meta.Index);
        }
    }

    // Scripted touches flick a 200-entry list through the standalone input module: it glides
    // (momentum), passes its end into the elastic margin, snaps back onto its end, making only
    // a window's worth of display items. The overlay canvas is drawn over a 64 x 64 back
    // buffer mid-glide and at rest, against references in Goldens (tolerance 2).
    [TestFixture]
    public class TouchRoadTests : ListFixture
    {
        const int kSize = 64;
        const float kRow = 8f;
        const float kFrame = 1f / 30f;

        [TestFixtureSetUp]
        public void StartDevice()
        {
            Assert.IsTrue(Engine.StartGraphics(kSize, kSize), "the EGL surfaceless platform (Mesa llvmpipe) is required");
            Assert.AreEqual("", Engine.LoadShaders(Engine.ContentShadersFolder()));
        }

        [TearDown]
        public void RestoreInput()
        {
            Engine.ClearTouches();
            Engine.EndInputFrame();
            Engine.SetCanvasScreenSize(1024, 768);
            EventSystem.current = null;
        }

        static void Step()
        {
            Engine.UpdateCanvases();
            Frame(kFrame);
            Engine.EndInputFrame();
            Engine.ClearTouches();
        }

        static void CompareFrame(string golden)
        {
            RenderTexture.active = null;
            Engine.ClearBackBuffer(0.1f, 0.1f, 0.1f, 1f);
            Engine.UpdateCanvases();
            Engine.RenderCanvasOverlays(0);
            Color32[] pixels = new Color32[kSize * kSize];
            Assert.IsTrue(Engine.ReadBackBuffer(0, 0, kSize, kSize, pixels));
            string result = Engine.CompareWithGolden(pixels, kSize, kSize, golden);
            if (result != "")
                Engine.WritePixelsPNG(pixels, kSize, kSize, System.IO.Path.Combine(System.IO.Path.GetTempPath(), "actual-" + golden));
            Assert.AreEqual("", result);
        }

        Sprite WhiteSprite()
        {
            Texture2D white = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            Color32[] texels = new Color32[16];
            for (int i = 0; i < texels.Length; i++)
                texels[i] = new Color32(255, 255, 255, 255);
            white.SetPixels32(texels);
            white.Apply();
            return Sprite.Create(white, new Rect(0, 0, 4, 4), new Vector2(0.5f, 0.5f));
        }

        // Rows alternate two blues, every tenth is orange: the frames show where the list stands.
        public static Color RowColour(int index)
        {
            if (index % 10 == 9)
                return new Color(0.95f, 0.55f, 0.15f, 1f);
            return index % 2 == 0 ? new Color(0.25f, 0.45f, 0.85f, 1f) : new Color(0.55f, 0.75f, 1f, 1f);
        }

        [Test]
        public void AFlickGlidesPastTheEndAndSnapsBack()
        {
            Engine.ClearTouches();
            Engine.EndInputFrame();
            Engine.SetScreenSize(kSize, kSize);
            Engine.SetCanvasScreenSize(kSize, kSize);
            canvasObject.GetComponent<Canvas>();
            canvasObject.GetComponent<CanvasScaler>().referenceResolution = new Vector2(kSize, kSize);
            canvasObject.AddComponent<GraphicRaycaster>();
            GameObject system = Make("system");
            system.AddComponent<EventSystem>();
            system.AddComponent<StandaloneInputModule>().forceModuleActive = true;
            Sprite white = WhiteSprite();

            RData prefab = EntryPrefab("row", 40f, kRow - 1f, false, typeof(RowItem));
            GameObject row = loader.Assets[prefab.GUID] as GameObject;
            row.AddComponent<CanvasRenderer>();
            row.AddComponent<Image>().sprite = white;

            BeginList();
            ((RectTransform)mask.transform).sizeDelta = new Vector2(48f, 48f);
            mask.AddComponent<CanvasRenderer>();
            Image back = mask.AddComponent<Image>();
            back.sprite = white;
            back.color = new Color(0.2f, 0.2f, 0.2f, 1f);
            mask.AddComponent<RectMask2D>();
            mask.AddComponent<VirtualScrollDragInput>();
            config.PaddingBetweenItems = 1f;
            StandardParts();
            MomentumDragBehaviour drag = Part<MomentumDragBehaviour>();
            drag.MomentumVelocity = 80f;
            ElasticBoundsClampBehaviour clamp = Part<ElasticBoundsClampBehaviour>();
            clamp.Tolerance = 0.25f;
            clamp.ScrollBackVelocity = new Vector2(0f, 120f);
            Build();
            int made = 0;
            Controller.RendererInstanciated += instance => made++;
            Preload(prefab);
            AddEntries(prefab, 200);
            // Moved near the end before the first window is shown: only that window is made.
            float end = Container.MaxHeight - 48f + 24f;
            Assert.AreEqual(200 * kRow - 1f, Container.MaxHeight, 1e-3f);
            Scroller.ScrollTo(new Vector3(0f, end - 60f, 0f));
            for (int i = 0; i < 4; i++)
                Step();

            Engine.AddTouch(0, 32, 20, (int)TouchPhase.Began, 1);
            Step();
            for (int i = 1; i <= 4; i++)
            {
                Engine.AddTouch(0, 32, 20 + 6 * i, (int)TouchPhase.Moved, 1);
                Step();
            }
            Assert.IsTrue(drag.IsDragging, "the moves passed the drag threshold");
            Engine.AddTouch(0, 32, 44, (int)TouchPhase.Ended, 1);
            Step();
            Assert.IsTrue(drag.IsGliding, "released moving, the list glides on");
            float released = Container.LocalPosition.y;
            Step();
            Step();
            Assert.Greater(Container.LocalPosition.y, released, "gliding");
            CompareFrame("list-mid-glide.png");

            float furthest = Container.LocalPosition.y;
            for (int i = 0; i < 60 && (drag.IsMoving || clamp.IsSnappingBack); i++)
            {
                Step();
                furthest = System.Math.Max(furthest, Container.LocalPosition.y);
            }
            Assert.IsFalse(drag.IsMoving || clamp.IsSnappingBack, "at rest within 2 s");
            Assert.Greater(furthest, end + 1f, "the glide passed the list's end");
            Assert.LessOrEqual(furthest, end + 48f * 0.25f + 1e-3f, "within the elastic margin");
            Assert.AreEqual(end, Container.LocalPosition.y, 1e-3f, "snapped back onto the end");
            Assert.LessOrEqual(made, config.MaxDisplayCount + 2, "display items are recycled");
            Step();
            CompareFrame("list-at-rest.png");
        }
    }
}
