using System.Collections.Generic;
using System.Linq;
using NUnit.Framework;
using TolvarEngine.MultiSprites;
using VuzerAroved;
using PlayMode = TolvarEngine.MultiSprites.PlayMode;

namespace TolvarEngineMultiSpriteTests
{
    // What one draw writes into the mesh accumulator: quads, colours, runs of sub-meshes.
    public class RendererTests : MultiSpriteFixture
    {
        TextureAtlas atlas;

        [SetUp]
        public void MakeAtlasOfThreeCells()
        {
            // Cell 0 at (0, 0) 16 x 8, cell 1 at (16, 0) 8 x 8 rotated, cell 2 at (0, 8) 4 x 4.
            atlas = MakeAtlas(32, 16, new[] { 0, 0, 16, 8, 0 }, new[] { 16, 0, 8, 8, 1 }, new[] { 0, 8, 4, 4, 0 });
        }

        MultiSprite Figure(AnimInfo info)
        {
            MultiSprite sprite = new MultiSprite();
            sprite.InitInternal(null, null, atlas, "Figures", info);
            return sprite;
        }

        static MeshInfo DrawOnce(MultiSprite sprite)
        {
            MeshInfo info = new MeshInfo();
            info.Reset();
            sprite.Draw(0, ref info);
            return info;
        }

        [Test]
        public void ACellBecomesAQuadThroughItsScaledMatrix()
        {
            MatrixAnimationFrame part = Cell(0, 2, 0, 0, 1, 100, 50);
            part.color = new Color32(10, 20, 30, 40);
            part.colorOffset = new Color(0.5f, 0.25f, 0f, 0f);
            MultiSprite sprite = Figure(MakeAnim(new[] { new[] { part } }));
            MeshInfo info = DrawOnce(sprite);
            Assert.AreEqual(4, info.vertexCount);
            Assert.AreEqual(1, info.subMeshCount);
            // Cell offset (-1, 2): x from -1 to 15, y from 2 to 10, doubled in x, then / 100 and
            // moved by (1, 0.5).
            Vector3[] expected = { new Vector3(0.98f, 0.52f, 0), new Vector3(1.3f, 0.52f, 0), new Vector3(0.98f, 0.6f, 0), new Vector3(1.3f, 0.6f, 0) };
            for (int j = 0; j < 4; j++)
            {
                Assert.AreEqual(expected[j].x, info.vertices[j].x, 1e-5f, "corner " + j);
                Assert.AreEqual(expected[j].y, info.vertices[j].y, 1e-5f, "corner " + j);
                Assert.AreEqual(new Color32(10, 20, 30, 40), info.colors[j]);
                Assert.AreEqual(new Vector4(0.5f, 0.25f, 0f, 0f), info.tangents[j]);
            }
            // Unrotated: corner 0 is (u, v - b), corner 3 (u + a, v), without the half texel.
            Assert.AreEqual(new Vector2(0, 0.5f), info.uvs[0]);
            Assert.AreEqual(new Vector2(0.5f, 1f), info.uvs[3]);
            Assert.AreEqual(new[] { 0, 1, 2, 2, 1, 3 }, info.subMeshTriangles[0].ToArray());
            Assert.AreSame(atlas.material, info.materials[0]);
        }

        [Test]
        public void ARotatedCellTurnsItsTextureCorners()
        {
            MultiSprite sprite = Figure(MakeAnim(new[] { new[] { Cell(1, 1, 0, 0, 1, 0, 0) } }));
            MeshInfo info = DrawOnce(sprite);
            // u = 0.5, v = 1, a = 8 / 16 (along the height), b = 8 / 32.
            Assert.AreEqual(new Vector2(0.5f, 1f), info.uvs[0]);
            Assert.AreEqual(new Vector2(0.5f, 0.5f), info.uvs[1], "corner 1 (x1, y0) is (u, v - a)");
            Assert.AreEqual(new Vector2(0.75f, 1f), info.uvs[2], "corner 2 (x0, y1) is (u + b, v)");
            Assert.AreEqual(new Vector2(0.75f, 0.5f), info.uvs[3]);
        }

        [Test]
        public void AttachmentsSplitRunsInPartOrder()
        {
            AnimInfo info = MakeAnim(new[] { new[] { Cell(0, 1, 0, 0, 1, 0, 0), Attach(0, 0, 0), Cell(2, 1, 0, 0, 1, 0, 0), Attach(1, 0, 0), Cell(2, 1, 0, 0, 1, 0, 0) } },
                                     new[] { "hand", "hat" });
            MultiSprite sprite = Figure(info);
            MultiSprite child = Figure(MakeAnim(new[] { new[] { Cell(2, 1, 0, 0, 1, 5, 5) } }));
            Assert.IsTrue(sprite.AttachMultiSprite("HAND", child), "the first name is looked up in lower case");
            GameObject holder = Keep(new GameObject("hat"));
            Assert.IsTrue(sprite.AttachMultiSprite("hat", new AttachGameObject(holder.transform, 1f)));
            MeshInfo mesh = DrawOnce(sprite);
            // cell | attached figure's cell | cell | (game object: run closed, nothing added) | cell
            Assert.AreEqual(4, mesh.subMeshCount);
            Assert.AreEqual(16, mesh.vertexCount);
            Assert.AreEqual(new[] { 0, 1, 2, 2, 1, 3 }, mesh.subMeshTriangles[0].ToArray());
            Assert.AreEqual(4, mesh.subMeshTriangles[1].ToArray()[0], "the attached figure's quad follows the first cell");
            Assert.AreEqual(8, mesh.subMeshTriangles[2].ToArray()[0]);
            Assert.AreEqual(12, mesh.subMeshTriangles[3].ToArray()[0], "the game object closed the run before it");
            Assert.IsTrue(mesh.materials.ToArray().All(m => m == atlas.material));
        }

        [Test]
        public void TheSwapTableRedirectsAndHidesCellsAndAttachments()
        {
            AnimInfo info = MakeAnim(new[] { new[] { Cell(0, 1, 0, 0, 1, 0, 0), Cell(1, 1, 0, 0, 1, 0, 0), Attach(2, 0, 0) } }, new[] { "a", "b", "c" });
            MultiSprite sprite = Figure(info);
            MultiSprite child = Figure(MakeAnim(new[] { new[] { Cell(0, 1, 0, 0, 1, 0, 0) } }));
            sprite.AttachMultiSprite("c", child);
            sprite.SwapSymbols[0] = 2;
            sprite.SwapSymbols[1] = MultiSprite.HiddenSymbol;
            sprite.SwapSymbols[2] = MultiSprite.HiddenSymbol;
            MeshInfo mesh = DrawOnce(sprite);
            Assert.AreEqual(4, mesh.vertexCount, "cell 1 and the attachment at slot 2 are hidden");
            // Cell 2 drawn with its own size and offset: 4 x 4 at (-1, 2).
            Assert.AreEqual(0.03f, mesh.vertices[3].x, 1e-6f);
            Assert.AreEqual(0.06f, mesh.vertices[3].y, 1e-6f);
            Assert.AreEqual(new Vector2(0f, 0.5f), mesh.uvs[2], "cell 2's texture corner");
        }

        [Test]
        public void APartOutOfRangeIsSkippedWithOneWarningPerFigure()
        {
            AnimInfo info = MakeAnim(new[] { new[] { Cell(7, 1, 0, 0, 1, 0, 0), Attach(4, 0, 0), Cell(0, 1, 0, 0, 1, 0, 0) } }, new[] { "a" });
            MultiSprite sprite = Figure(info);
            sprite.SwapSymbols.Add(9);
            MeshInfo mesh = null;
            string[] warnings = Logged(LogType.Warning, () =>
            {
                for (int i = 0; i < 3; i++)
                    mesh = DrawOnce(sprite);
            });
            Assert.AreEqual(1, warnings.Length, string.Join("\n", warnings));
            StringAssert.Contains("cell 7", warnings[0]);
            Assert.AreEqual(4, mesh.vertexCount, "the valid cell is still drawn");
            Assert.AreEqual(1, mesh.subMeshCount);
        }

        [Test]
        public void AnEmptyFrameDrawsNothing()
        {
            MeshInfo mesh = DrawOnce(Figure(MakeAnim(new[] { new MatrixAnimationFrame[0] })));
            Assert.AreEqual(0, mesh.vertexCount);
            Assert.AreEqual(0, mesh.subMeshCount);
        }

        [Test]
        public void ColoursComeFromTheOverrideThenTheFrameThenThePart()
        {
            MatrixAnimationFrame part = Cell(0, 1, 0, 0, 1, 0, 0);
            part.color = new Color32(1, 2, 3, 4);
            MultiSprite sprite = Figure(MakeAnim(new[] { new[] { part } }));
            Assert.AreEqual(new Color32(1, 2, 3, 4), DrawOnce(sprite).colors[0]);
            sprite.SetFrameColorEffect(new Color(0, 1, 0, 1));
            Assert.AreEqual(new Color32(0, 255, 0, 255), DrawOnce(sprite).colors[0]);
            sprite.SetOverrideColorEffect(new Color(1, 0, 0, 1), false);
            Assert.AreEqual(new Color32(255, 0, 0, 255), DrawOnce(sprite).colors[0]);
        }

        [Test]
        public void AttachingAndColouringByPathMarkTheFigureDirty()
        {
            AnimInfo info = MakeAnim(new[] { new[] { Attach(0, 0, 0) } }, new[] { "hand" });
            MultiSprite sprite = Figure(info);
            MultiSprite child = Figure(MakeAnim(new[] { new[] { Cell(0, 1, 0, 0, 1, 0, 0) } }, new[] { "finger" }));
            Assert.IsTrue(sprite.AttachMultiSprite("hand", child));
            sprite.Draw();
            Assert.IsFalse(sprite.IsDirty);
            sprite.SetOverrideColorEffect(Color.red, true);
            Assert.IsFalse(sprite.ValidateIsDirty(), "a colour alone triggers no redraw");
            Assert.IsTrue(sprite.SetAttachPointColor("hand", Color.green));
            Assert.IsTrue(sprite.IsDirty);
            Assert.AreSame(child, sprite.GetChildren("hand"));
            Assert.IsNull(sprite.GetChildren("hand/finger"), "an empty slot deeper down");
            Assert.IsFalse(sprite.AttachMultiSprite("tail", child), "an attach point the animation lacks");
            Assert.IsFalse(sprite.DetachMultiSprite("hand/finger"));

            MultiSprite second = Figure(MakeAnim(new[] { new MatrixAnimationFrame[0] }));
            string[] warnings = Logged(LogType.Warning, () => Assert.IsTrue(sprite.AttachMultiSprite("hand", second)));
            Assert.AreEqual(1, warnings.Length);
            Assert.IsNull(child.AnimInfo, "the replaced child was destroyed");
            Assert.IsTrue(sprite.DetachMultiSprite("hand"));
            Assert.IsNull(sprite.GetChildren("hand"));
        }

        [Test]
        public void AttachmentsOnNamesBothAnimationsShareSurviveAChange()
        {
            MultiSprite sprite = Figure(MakeAnim(new[] { new[] { Attach(0, 0, 0) } }, new[] { "hand", "hat" }));
            MultiSprite onHand = Figure(MakeAnim(new[] { new MatrixAnimationFrame[0] }));
            MultiSprite onHat = Figure(MakeAnim(new[] { new MatrixAnimationFrame[0] }));
            sprite.AttachMultiSprite("hand", onHand);
            sprite.AttachMultiSprite("hat", onHat);
            Assert.IsTrue(sprite.Play(MakeAnim(new[] { new MatrixAnimationFrame[0] }, new[] { "tail", "hand" }), PlayMode.Loop));
            Assert.AreSame(onHand, sprite.GetChildren("hand"));
            Assert.IsNull(onHat.AnimInfo, "the hat has no place in the new animation");
            Assert.IsNull(sprite.GetChildren("tail"));
        }

        [Test]
        public void ACentredSpriteLandsOnItsAttachPointPlusTheOffset()
        {
            config.scale = 1f;
            MultiSprite sprite = Figure(MakeAnim(new[] { new[] { Attach(0, 10, 20) } }, new[] { "hand" }, new[] { new Vector2(3, -2) }));
            Texture2D texture = Keep(MakeTexture(8, 8));
            Sprite image = Keep(Sprite.Create(texture, new Rect(0, 0, 8, 8), new Vector2(0.5f, 0.5f), 1f));
            AttachSprite attached = new AttachSprite(image, atlas.material);
            Keep(attached.Material);
            Assert.AreSame(texture, attached.Material.mainTexture);
            Assert.AreNotSame(atlas.material, attached.Material, "the sprite draws with a copy");
            Assert.IsTrue(sprite.AttachMultiSprite("hand", attached));
            MeshInfo mesh = DrawOnce(sprite);
            Assert.AreEqual(1, mesh.subMeshCount, "the sprite forms a sub-mesh of its own");
            Vector3 centre = (mesh.vertices[0] + mesh.vertices[3]) * 0.5f;
            Assert.AreEqual(13f, centre.x, 1e-4f);
            Assert.AreEqual(18f, centre.y, 1e-4f, "the offset's y is not negated for a sprite");
            Assert.AreEqual(8f, mesh.vertices[3].x - mesh.vertices[0].x, 1e-4f);
            Assert.AreSame(attached.Material, mesh.materials[mesh.subMeshCount - 1]);
            string[] errors = Logged(LogType.Error, () => Assert.IsFalse(attached.AttachMultiSprite("x", null)));
            Assert.AreEqual(1, errors.Length);
        }

        [Test]
        public void TheMatrixTypeMultipliesChildFirstAndGuardsItsIndex()
        {
            MultiSpriteMat3x3 parent = new MultiSpriteMat3x3(0, 1, 0, -1, 0, 0, 5, 6, 1);
            MultiSpriteMat3x3 child = new MultiSpriteMat3x3(2, 0, 0, 0, 2, 0, 1, 0, 1);
            MultiSpriteMat3x3 product = MultiSpriteMat3x3.Multiply(parent, child);
            float[] inPlace = { 2, 0, 0, 0, 2, 0, 1, 0, 1 };
            MultiSpriteMat3x3.CombineWithParent(inPlace, new float[] { 0, 1, 0, -1, 0, 0, 5, 6, 1 });
            for (int i = 0; i < 9; i++)
                Assert.AreEqual(product[i], inPlace[i], "element " + i);
            Assert.AreEqual(5f, product[6]);
            Assert.AreEqual(7f, product[7], "(1, 0) turned a quarter and moved to (5, 6)");
            Assert.Throws<System.IndexOutOfRangeException>(() => { float unused = product[9]; });
        }
    }
}
