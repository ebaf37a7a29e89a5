using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    [TestFixture]
    public class ScalerFitterTests : UIFixture
    {
        [TearDown]
        public void RestoreScreen()
        {
            Engine.SetScreenSize(64, 64);
        }

        CanvasScaler MakeScaler(out Canvas canvas)
        {
            canvas = MakeObject("canvas").AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            CanvasScaler scaler = canvas.gameObject.AddComponent<CanvasScaler>();
            return scaler;
        }

        [TestCase(CanvasScaler.ScreenMatchMode.MatchWidthOrHeight, 0f, 2f)]
        [TestCase(CanvasScaler.ScreenMatchMode.MatchWidthOrHeight, 1f, 1f)]
        [TestCase(CanvasScaler.ScreenMatchMode.MatchWidthOrHeight, 0.5f, 1.41421354f)]
        [TestCase(CanvasScaler.ScreenMatchMode.Expand, 0f, 1f)]
        [TestCase(CanvasScaler.ScreenMatchMode.Shrink, 0f, 2f)]
        public void AWideScreenAgainstTheReferenceResolution(CanvasScaler.ScreenMatchMode mode, float match, float expected)
        {
            Engine.SetScreenSize(1600, 600);
            Canvas canvas;
            CanvasScaler scaler = MakeScaler(out canvas);
            scaler.uiScaleMode = CanvasScaler.ScaleMode.ScaleWithScreenSize;
            scaler.screenMatchMode = mode;
            scaler.matchWidthOrHeight = match;
            Frame(0.1f);
            NAssert.AreEqual(expected, canvas.scaleFactor, 1e-5f);
            scaler.enabled = false;
            NAssert.AreEqual(1f, canvas.scaleFactor, "disabling resets the canvas");
        }

        [Test]
        public void StoredValuesAreNeverZero()
        {
            Canvas canvas;
            CanvasScaler scaler = MakeScaler(out canvas);
            scaler.referenceResolution = new Vector2(0, 600);
            NAssert.AreEqual(0.00001f, scaler.referenceResolution.x);
            scaler.referenceResolution = new Vector2(-0.000001f, 600);
            NAssert.AreEqual(-0.00001f, scaler.referenceResolution.x);
            NAssert.AreEqual(600f, scaler.referenceResolution.y);
            scaler.scaleFactor = 0;
            NAssert.AreEqual(0.01f, scaler.scaleFactor);
        }

        [Test]
        public void APhysicalSizeInPointsWithoutAScreenDpiUsesTheFallback()
        {
            Canvas canvas;
            CanvasScaler scaler = MakeScaler(out canvas);
            scaler.uiScaleMode = CanvasScaler.ScaleMode.ConstantPhysicalSize;
            NAssert.AreEqual(0f, Screen.dpi, "the headless screen reports no DPI");
            Frame(0.1f);
            NAssert.AreEqual(96f / 72f, canvas.scaleFactor, 1e-5f);
            scaler.fallbackScreenDPI = 326;
            Frame(0.1f);
            NAssert.AreEqual(326f / 72f, canvas.scaleFactor, 1e-5f);
            NAssert.AreEqual(100f * 72f / 96f, canvas.referencePixelsPerUnit, 1e-3f);
        }

        [Test]
        public void ANestedCanvasIsNotTouched()
        {
            Canvas root;
            MakeScaler(out root);
            Canvas nested = MakeObject("nested", root.transform).AddComponent<Canvas>();
            CanvasScaler scaler = nested.gameObject.AddComponent<CanvasScaler>();
            scaler.scaleFactor = 3;
            Frame(0.1f);
            NAssert.AreNotEqual(3f, nested.scaleFactor);
        }

        [TestCase(AspectRatioFitter.AspectMode.FitInParent, 400f, 200f)]
        [TestCase(AspectRatioFitter.AspectMode.EnvelopeParent, 800f, 400f)]
        public void FitAndEnvelopeAParentAtRatioTwo(AspectRatioFitter.AspectMode mode, float width, float height)
        {
            RectTransform parent = (RectTransform)MakeObject("parent").transform;
            parent.sizeDelta = new Vector2(400, 400);
            GameObject child = MakeObject("child", parent);
            AspectRatioFitter fitter = child.AddComponent<AspectRatioFitter>();
            fitter.aspectRatio = 2;
            fitter.aspectMode = mode;
            RectTransform rect = (RectTransform)child.transform;
            NAssert.AreEqual(width, rect.rect.width, 1e-3f);
            NAssert.AreEqual(height, rect.rect.height, 1e-3f);
        }

        [Test]
        public void AnUnconstrainedContentFitterLeavesTheRect()
        {
            GameObject go = MakeObject("fitted");
            ((RectTransform)go.transform).sizeDelta = new Vector2(30, 20);
            go.AddComponent<ContentSizeFitter>();
            Canvas.ForceUpdateCanvases();
            NAssert.AreEqual(new Vector2(30, 20), ((RectTransform)go.transform).sizeDelta);
        }
    }
}
