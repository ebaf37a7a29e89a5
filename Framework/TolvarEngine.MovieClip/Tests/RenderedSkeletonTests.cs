using DerudTesting;
using NUnit.Framework;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarEngineMovieClipTests
{
    // The default shader set drawn on llvmpipe: a hero with its nested pet, a colour-transformed
    // head in the additive blend mode over normal-blended quads, at frames 0, 10 and 30.
    [TestFixture]
    public class RenderedSkeletonTests : SkeletonFixture
    {
        const int Size = 64;

        [TestFixtureSetUp]
        public void LoadSkeletonShaders()
        {
            Assert.IsTrue(Engine.StartGraphics(16, 16), "the headless OpenGL ES device");
            Assert.AreEqual("", Engine.LoadShaders(Engine.ContentShadersFolder()));
        }

        // Four flat quadrants: red, green, blue, white (bottom-left first).
        Texture2D Quadrants()
        {
            Texture2D t = Keep(new Texture2D(64, 32, TextureFormat.ARGB32, false));
            Color[] colours = { new Color(1, 0.2f, 0.2f, 1), new Color(0.2f, 1, 0.2f, 1), new Color(0.3f, 0.3f, 1, 1), Color.white };
            for (int y = 0; y < 32; y++)
                for (int x = 0; x < 64; x++)
                    t.SetPixel(x, y, colours[(x / 16) % 4]);
            t.filterMode = FilterMode.Point;
            t.Apply();
            return t;
        }

        Camera MakeCamera(out RenderTexture target)
        {
            target = Keep(new RenderTexture(Size, Size, 24));
            return Engine.MakeTargetCamera(Keep(Engine.CreateGameObject("camera")), new Vector3(0.1f, -0.05f, -10f), 0.45f,
                                           new Color(0.1f, 0.1f, 0.1f, 1f), target);
        }

        void Compare(Camera camera, RenderTexture target, string golden)
        {
            Color32[] pixels = Engine.RenderAndReadBack(camera, target, new Rect(0, 0, Size, Size));
            Assert.AreEqual("", Engine.CompareDrawnWithGolden(pixels, Size, Size, golden));
        }

        [Test]
        public void AHeroWithItsPetDrawsThroughTheDefaultSet()
        {
            MovieClipSystem.shaderLookup = Engine.LoadedShader;
            system = NewSystem(2);
            texture = Quadrants();
            RenderTexture target;
            Camera camera = MakeCamera(out target);
            MovieClipSkeleton hero = Create(HeroLibrary());
            hero.GotoAndPlay(0, 0, -1, 0);
            system.FrameUpdate(0);
            // Draw order pet, head, arm: normal, additive, normal.
            Assert.AreEqual(3, system.GetMesh(hero.skeletonId).subMeshCount);
            Compare(camera, target, "Hero0.png");
            for (int frame = 1; frame <= 30; frame++)
            {
                system.FrameUpdate(1 / 30f);
                if (frame == 10)
                    Compare(camera, target, "Hero10.png");
            }
            Assert.IsTrue((system.GetFlags(hero.skeletonId) & SkeletonFlag.UsesColors) != 0);
            Material[] materials = system.GetRenderer(hero.skeletonId).sharedMaterials;
            StringAssert.StartsWith("MovieClip/Default/Z1T1", materials[0].shader.name);
            Compare(camera, target, "Hero30.png");
        }
    }
}
