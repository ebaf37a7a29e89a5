using System.IO;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine.MultiSprites;
using VuzerAroved;
using PlayMode = TolvarEngine.MultiSprites.PlayMode;

namespace TolvarEngineMultiSpriteTests
{
    // A figure drawn by a camera into a 64 x 64 target on the host's headless device (llvmpipe,
    // "MultiSprite/Default"), against the PNG in Goldens (tolerance 2). One atlas pixel is one
    // target pixel (scale 1, a camera 64 units tall), the atlas point-sampled.
    public class FigureRenderTests : MultiSpriteFixture
    {
        const int Size = 64;

        Color32[] Render(MultiSpriteBehavior figure)
        {
            RenderTexture target = Keep(new RenderTexture(Size, Size, 24));
            GameObject holder = Keep(new GameObject("camera"));
            holder.transform.position = new Vector3(0, 0, -10);
            Camera camera = holder.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = Size / 2;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0.1f, 0.1f, 0.1f, 1f);
            camera.targetTexture = target;
            return Engine.RenderAndReadBack(camera, target, new Rect(0, 0, Size, Size));
        }

        [Test]
        public void AFigureWithAnAttachedSpriteARotatedAndAHiddenCell()
        {
            config.scale = 1f;
            Engine.EnsureScriptAsset(typeof(MultiSpriteBehavior));
            // Cell 0: 16 x 8 at the texture's bottom left; cell 1: 8 x 8 stored turned; cell 2:
            // 4 x 4, hidden by the swap table. Every cell is offset by (-1, 2).
            TextureAtlas atlas = MakeAtlas(32, 16, new[] { 0, 8, 16, 8, 0 }, new[] { 16, 8, 8, 8, 1 }, new[] { 0, 12, 4, 4, 0 });
            MatrixAnimationFrame wide = Cell(0, 1, 0, 0, 1, -24, 8);
            MatrixAnimationFrame turned = Cell(1, 0, 1, -1, 0, 12, 12);
            turned.color = new Color32(255, 200, 200, 255);
            turned.colorOffset = new Color(0.2f, 0f, 0f, 0f);
            MatrixAnimationFrame hidden = Cell(2, 2, 0, 0, 2, 0, -20);
            MatrixAnimationFrame hand = Attach(0, -8, -16);
            hand.pixelMatrix[0] = 2f;
            AnimInfo info = MakeAnim(new[] { new[] { wide, hand, turned, hidden } }, new[] { "hand" }, new[] { new Vector2(2, 3) });

            GameObject holder = Keep(new GameObject("figure"));
            holder.AddComponent<MeshFilter>();
            holder.AddComponent<MeshRenderer>();
            MultiSpriteBehavior figure = (MultiSpriteBehavior)Engine.AddScriptComponent(holder, typeof(MultiSpriteBehavior));
            figure.PlayOnStart = false;
            Assert.IsTrue(figure.Init(atlas, info));

            Texture2D spriteTexture = Keep(MakeTexture(8, 8));
            Sprite sprite = Keep(Sprite.Create(spriteTexture, new Rect(0, 0, 8, 8), new Vector2(0.5f, 0.5f), 1f));
            Material spriteMaterial = Keep(new Material(DefaultShader));
            Assert.IsTrue(figure.AttachMultiSprite("hand", sprite, spriteMaterial));
            figure.MultiSprite.SwapSymbols[2] = MultiSprite.HiddenSymbol;
            figure.MultiSprite.Draw();
            Keep(figure.Mesh);
            Assert.AreEqual(3, figure.Mesh.subMeshCount, "cell, sprite, cell");

            Color32[] pixels = Render(figure);
            const string golden = "multisprite-figure.png";
            string result = Engine.CompareWithGolden(pixels, Size, Size, golden);
            if (result != "")
            {
                string folder = Path.Combine(Path.GetTempPath(), "multisprite-render-" + System.Guid.NewGuid().ToString("N"));
                Directory.CreateDirectory(folder);
                Engine.WritePixelsPNG(pixels, Size, Size, Path.Combine(folder, golden));
                result += " (actual frame in " + folder + ")";
            }
            Assert.AreEqual("", result);
        }
    }
}
