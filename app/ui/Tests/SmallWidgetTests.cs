using AppUI;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppUiTests
{
    [TestFixture]
    public class SmallWidgetTests : UiKitFixture
    {
        [Test]
        public void AStretchedWidgetFollowsItsPanelFromThe720pLayout()
        {
            GameObject panelObject = Make("panel");
            Engine.EnsureScriptAsset(typeof(UIPanel));
            Engine.EnsureScriptAsset(typeof(UIWidget));
            Engine.EnsureScriptAsset(typeof(UIWidgetStretch));
            UIPanel panel = Add<UIPanel>(panelObject);
            panel.clipping = UIPanel.Clipping.SoftClip;
            panel.baseClipRegion = new Vector4(0f, 0f, 1920f, 1080f);
            GameObject widgetObject = new GameObject("widget");
            Engine.SetParentOfGameObject(widgetObject, panelObject);
            UIWidget widget = Add<UIWidget>(widgetObject);
            UIWidgetStretch stretch = Add<UIWidgetStretch>(widgetObject);
            stretch.m_Panel = panel;
            stretch.m_Widget = widget;
            stretch.m_Size = new Vector2(640f, 360f);
            Frames(1);
            Assert.AreEqual(960, widget.width);
            Assert.AreEqual(540, widget.height);
            Assert.IsFalse(stretch.enabled, "sized once");
        }

        // N steps give N − 2 marks on the inner steps, evenly along the bar's inner line.
        [TestCase(5, new[] { -100f, 0f, 100f })]
        [TestCase(2, new float[0])]
        public void ASteppedSliderMarksItsInnerSteps(int steps, float[] expected)
        {
            foreach (System.Type type in new[] { typeof(ZELSlider), typeof(UISprite), typeof(UIWidget), typeof(UIPanel) })
                Engine.EnsureScriptAsset(type);
            loader.Assets["Separator"] = Make("separator prefab");
            GameObject root = Make("slider");
            Add<UIPanel>(root);
            GameObject bar = new GameObject("bar");
            Engine.SetParentOfGameObject(bar, root);
            UIWidget background = Add<UISprite>(bar);
            background.width = 400;
            background.height = 20;
            GameObject container = new GameObject("marks");
            Engine.SetParentOfGameObject(container, bar);
            ZELSlider slider = Add<ZELSlider>(bar);
            slider.backgroundWidget = background;
            slider.stepCount = steps;
            slider.mSeparatorPrefab = Reference("Separator");
            slider.mSeparatorContainer = container.transform;
            Frames(2);
            Assert.AreEqual(System.Math.Max(0, steps - 2), slider.SeparatorCount < 0 ? 0 : slider.mSeparatorList.Count);
            for (int i = 0; i < expected.Length; i++)
                Assert.AreEqual(new Vector3(expected[i], 0f, 0f), slider.mSeparatorList[i].localPosition, "mark " + i);
            slider.IsEnabled = false;
            Assert.AreEqual(slider.mDisabledColor, background.color);
            slider.IsEnabled = true;
            Assert.AreEqual(Color.white, background.color);
        }
    }
}
