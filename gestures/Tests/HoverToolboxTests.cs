using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // The hover behaviours, fed the hover detector's messages as they reach the object under
    // the finger.
    [TestFixture]
    public class HoverToolboxTests : GestureFixture
    {
        static FingerHoverEvent Hover(FingerHoverPhase phase)
        {
            FingerHoverEvent e = new FingerHoverEvent();
            e.Phase = phase;
            return e;
        }

        [Test]
        public void HoverScalesAndExitRestoresTheStartScale()
        {
            GameObject hovered = Make("Hovered");
            hovered.transform.localScale = new Vector3(1f, 2f, 3f);
            TBHoverChangeScale scaler = Add<TBHoverChangeScale>(hovered);
            scaler.hoverScaleScalar = 2f;
            Frame();
            hovered.SendMessage("OnFingerHover", Hover(FingerHoverPhase.Enter));
            Assert.AreEqual(new Vector3(2f, 4f, 6f), hovered.transform.localScale);
            hovered.transform.localScale = new Vector3(9f, 9f, 9f);
            hovered.SendMessage("OnFingerHover", Hover(FingerHoverPhase.Exit));
            Assert.AreEqual(new Vector3(1f, 2f, 3f), hovered.transform.localScale, "the start scale, not the changed one");
        }

        [Test]
        public void HoverSwapsTheMaterialAndExitRestoresTheStartOne()
        {
#pragma warning disable 618 // a material from source text needs no shader build
            Material normal = new Material("Shader \"Test/Hover Normal\" { SubShader { Pass { } } }");
#pragma warning restore 618
            Material hover = new Material(normal);
            Material other = new Material(normal);
            try
            {
                GameObject hovered = Make("Hovered");
                Renderer renderer = hovered.AddComponent<MeshRenderer>();
                renderer.sharedMaterial = normal;
                TBHoverChangeMaterial swapper = Add<TBHoverChangeMaterial>(hovered);
                swapper.hoverMaterial = hover;
                Frame();
                Assert.AreSame(renderer, swapper.Renderer);
                hovered.SendMessage("OnFingerHover", Hover(FingerHoverPhase.Enter));
                Assert.AreSame(hover, renderer.sharedMaterial);
                renderer.sharedMaterial = other;
                hovered.SendMessage("OnFingerHover", Hover(FingerHoverPhase.Exit));
                Assert.AreSame(normal, renderer.sharedMaterial, "the start material, not the changed one");
            }
            finally
            {
                Object.DestroyImmediate(other);
                Object.DestroyImmediate(hover);
                Object.DestroyImmediate(normal);
            }
        }

        [Test]
        public void WithoutARendererHoverChangesNothing()
        {
            GameObject hovered = Make("Hovered");
            Add<TBHoverChangeMaterial>(hovered);
            Frame();
            Assert.DoesNotThrow(() => hovered.SendMessage("OnFingerHover", Hover(FingerHoverPhase.Enter)));
        }
    }
}
