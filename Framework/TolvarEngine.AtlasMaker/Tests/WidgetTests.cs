using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.UI;
using Object = VuzerAroved.Object;
using Text = VuzerAroved.UI.Text;

namespace TolvarEngineAtlasMakerTests
{
    public class TestAtlasButton : AbstractButtonNimbalt<TestAtlas>
    {
        public TestAtlas m_Atlas;
        public override TestAtlas Atlas { get { return m_Atlas; } set { m_Atlas = value; } }
        public void ShowState(int state) { DoStateTransition(state, true); }
    }

    public class TestAtlasImage : AbstractImageNimbalt<TestAtlas>
    {
        public TestAtlas m_Atlas;
        public override TestAtlas Atlas { get { return m_Atlas; } set { m_Atlas = value; } }
    }

    public class TestLinkImage : AbstractLinkImageNimbalt<TestAtlas>
    {
        public TestAtlas m_Atlas;
        public override TestAtlas Atlas { get { return m_Atlas; } set { m_Atlas = value; } }
        public override List<IImageOverride> LinkedImages { get { return new List<IImageOverride>(); } }
    }

    public class TestSpriteRenderer : AbstractSpriteRendererNimbalt<TestAtlas>
    {
        public TestAtlas m_Atlas;
        public override TestAtlas Atlas { get { return m_Atlas; } set { m_Atlas = value; } }
    }

    public class WidgetTests : AtlasFixture
    {
        [SetUp]
        public void Types()
        {
            foreach (System.Type type in new[] { typeof(TestAtlasButton), typeof(TestAtlasImage), typeof(TestLinkImage), typeof(TestSpriteRenderer), typeof(TextColorLink) })
                Engine.EnsureScriptAsset(type);
        }

        T Widget<T>(string name, GameObject parent = null) where T : Component
        {
            GameObject gameObject = Keep(new GameObject(name, typeof(RectTransform)));
            if (parent != null)
                gameObject.transform.SetParent(parent.transform, false);
            return (T)Engine.AddScriptComponent(gameObject, typeof(T));
        }

        [Test]
        public void AnImageShowsItsNamedSpriteAndForgetsAnUnknownName()
        {
            TestAtlasImage image = Widget<TestAtlasImage>("image");
            image.SpriteName = "bordered";
            image.SetAtlas(atlas);
            FramesUntil(() => image.Sprite != null);
            Assert.AreEqual("bordered", image.Sprite.name);
            image.SpriteName = "absent";
            Assert.IsNull(image.Sprite);
            Assert.IsNull(image.SpriteName);
        }

        // From the first atlas image on, a graphic without a texture draws nothing.
        [Test]
        public void TheDefaultTextureOfSpritelessGraphicsTurnsInvisible()
        {
            Widget<TestAtlasImage>("first");
            Image plainImage = Keep(new GameObject("plain", typeof(RectTransform))).AddComponent<Image>();
            Texture2D fallback = (Texture2D)plainImage.mainTexture;
            Assert.AreEqual(4, fallback.width);
            Assert.AreEqual((HideFlags)61, fallback.hideFlags);
        }

        [Test]
        public void AButtonInBothModesTintsAndSwaps()
        {
            TestAtlasButton button = Widget<TestAtlasButton>("button");
            Image image = button.gameObject.AddComponent<Image>();
            button.targetGraphic = image;
            button.image = image;
            Sprite pressedSprite = Keep(ImageNimbaltUtils.CreateSprite(plain, texture, 100f, false, false));
            SpriteState state = new SpriteState();
            state.pressedSprite = pressedSprite;
            button.spriteState = state;
            ColorBlock colors = ColorBlock.defaultColorBlock;
            colors.pressedColor = new Color(0.5f, 0.25f, 1f, 1f);
            colors.colorMultiplier = 1f;
            button.colors = colors;
            button.transition = UGUITransitionState.ColorTintAndSpriteSwap;
            ((Selectable)button).transition = Selectable.Transition.Animation;
            List<int> states = new List<int>();
            button.StateUpdated += (s, instant) => states.Add(s);
            button.ShowState(2);
            Assert.AreSame(pressedSprite, image.overrideSprite);
            Assert.AreEqual(new Color(0.5f, 0.25f, 1f, 1f), image.canvasRenderer.GetColor());
            Assert.AreEqual(0, states[states.Count - 1], "the event carries the control's own state");
            button.OnBeforeSerialize();
            Assert.AreEqual(Selectable.Transition.Animation, ((Selectable)button).transition, "the engine cannot hold both modes");
        }

        [Test]
        public void DataWrittenBeforeTheOverrideKeepTheirMode()
        {
            TestAtlasButton button = Widget<TestAtlasButton>("old button");
            ((Selectable)button).transition = Selectable.Transition.SpriteSwap;
            button.OnAfterDeserialize();
            Assert.AreEqual(UGUITransitionState.SpriteSwap, button.transition);
        }

        [Test]
        public void ANonInteractableButtonReportsDisabled()
        {
            TestAtlasButton button = Widget<TestAtlasButton>("off");
            button.interactable = false;
            Assert.AreEqual(3, button.CurrentSelectionState);
        }

        [TestCase(9, 0.25f, 0.75f)]
        [TestCase(0, 0.5f, 0.5f)]
        [TestCase(3, 1f, 1f)]
        [TestCase(7, 0.5f, 0f)]
        public void AnAlignmentSetsThePivotAndACustomOneKeepsIt(int alignment, float x, float y)
        {
            Vector2 pivot = new Vector2(0.25f, 0.75f);
            TestSpriteRenderer.CalculatePivotFromAlignment(alignment, ref pivot);
            Assert.AreEqual(new Vector2(x, y), pivot);
        }

        // A destroyed colour link leaves its link's event, so the link never calls it again.
        [Test]
        public void ADestroyedColourLinkIsNoLongerCalled()
        {
            TestAtlasButton button = Widget<TestAtlasButton>("link");
            GameObject textObject = Keep(new GameObject("text", typeof(RectTransform)));
            textObject.AddComponent<Text>();
            textObject.SetActive(false);
            TextColorLink link = (TextColorLink)Engine.AddScriptComponent(textObject, typeof(TextColorLink));
            link.LinkObject = button.gameObject;
            textObject.SetActive(true);
            Assert.AreSame(button, link.Link);
            button.interactable = false;
            button.ShowState(3);
            Assert.AreEqual(link.Colors.disabledColor, link.CurrentColor);
            Object.DestroyImmediate(textObject);
            Assert.DoesNotThrow(() => button.ShowState(2));
        }

        [Test]
        public void ALinkImageAtTheRootHasNoLink()
        {
            TestLinkImage image = null;
            string[] logged = Logged(() => image = Widget<TestLinkImage>("root link"));
            Assert.IsNull(image.LinkOverride);
            Assert.AreEqual(0, image.LinkSelectionState);
            Assert.IsFalse(AnyContains(logged, "Exception"), string.Join("\n", logged));
        }
    }
}
