using System.Collections.Generic;
using NUnit.Framework;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarEngineMovieClipTests
{
    [TestFixture]
    public class MeshTests : SkeletonFixture
    {
        // One root bone per image slot, all at the skeleton origin, in draw order 0, 1, 2...
        MovieClipLibrary Quads(string name, Texture atlasTexture, int count, TextureRegion region, byte variant = 0)
        {
            BoneData[] bones = new BoneData[count];
            SlotData[] slots = new SlotData[count];
            TimeData[] tracks = new TimeData[count];
            for (int i = 0; i < count; i++)
            {
                bones[i] = new BoneData { parent = 255, origin = Transform2D.identity };
                slots[i] = new SlotData { bone = (byte)i, zOrder = (byte)i, shaderVariant = variant, displays = new[] { Image(0) } };
                tracks[i] = Track((byte)i, Frame(0, 1000, 0, 0, float.NaN));
            }
            return new MovieClipLibrary
            {
                name = name,
                atlas = new MCTextureAtlas { texture = atlasTexture, regions = new[] { region } },
                skeletonData = new SkeletonData
                {
                    armatures = new[] { Armature(bones, new[] { new SkinData { slots = slots } }, new[] { Anim(1000, 0, tracks) }, "show") },
                    armatureIds = Names("quads"),
                },
            };
        }

        MovieClipSkeleton Shown(MovieClipLibrary library)
        {
            MovieClipSkeleton c = Create(library);
            c.GotoAndPlay(0, 0, -1, 0);
            return c;
        }

        [Test]
        public void ThreeQuadsOfOneMaterialMakeOneSubMeshOf18Indices()
        {
            MovieClipSkeleton c = Shown(Quads("q", texture, 3, new TextureRegion(0, 0, 1, 1)));
            system.FrameUpdate(0.1f);
            Mesh mesh = system.GetMesh(c.skeletonId);
            Assert.AreEqual(1, mesh.subMeshCount);
            CollectionAssert.AreEqual(new[] { 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11 }, mesh.GetTriangles(0));
            Assert.AreEqual(12, mesh.vertices.Length);
        }

        [Test]
        public void AlternatingTexturesMakeARunEach()
        {
            Texture2D other = Keep(new Texture2D(8, 8, TextureFormat.ARGB32, false));
            MovieClipLibrary library = Quads("q", texture, 3, new TextureRegion(0, 0, 1, 1));
            MovieClipSkeleton c = Shown(library);
            MCTextureAtlas b = new MCTextureAtlas { texture = other, regions = new[] { new TextureRegion(0, 0, 1, 1) } };
            system.FrameUpdate(0.1f);
            c.Customize(1, 0, 0, b);
            system.FrameUpdate(0.1f);
            Mesh mesh = system.GetMesh(c.skeletonId);
            Assert.AreEqual(3, mesh.subMeshCount);
            Material[] materials = system.GetRenderer(c.skeletonId).sharedMaterials;
            Assert.AreSame(materials[0], materials[2]);
            Assert.AreNotSame(materials[0], materials[1]);
        }

        [Test]
        public void PixelsBecomeUnitsWithYUpAndRegionsBecomeTextureCoordinates()
        {
            Texture2D big = Keep(new Texture2D(400, 100, TextureFormat.ARGB32, false));
            MovieClipSkeleton c = Shown(Quads("q", big, 1, new TextureRegion(0.25f, 0.5f, 0.5f, 1.0f)));
            system.FrameUpdate(0.1f);
            Mesh mesh = system.GetMesh(c.skeletonId);
            Vector3[] v = mesh.vertices;
            Assert.AreEqual(new Vector3(0, 0, 0), v[0]);
            Assert.AreEqual(new Vector3(1, 0, 0), v[1]);
            Assert.AreEqual(new Vector3(1, -0.5f, 0), v[2]);
            Vector2[] uv = mesh.uv;
            CollectionAssert.AreEqual(new[] { new Vector2(0.25f, 0.5f), new Vector2(0.5f, 0.5f), new Vector2(0.5f, 0f), new Vector2(0.25f, 0f) }, uv);
        }

        [Test]
        public void MaterialsAreSharedPerTextureAndShaderSet()
        {
            MovieClipLibrary library = Quads("q", texture, 1, new TextureRegion(0, 0, 1, 1));
            MovieClipSkeleton a = Shown(library), b = Shown(library), other = Shown(library);
            ushort second = system.InitShaders("Second", false);
            Assert.AreEqual(1, second);
            system.SetShaderId(other.skeletonId, second);
            system.FrameUpdate(0.1f);
            Material ma = system.GetRenderer(a.skeletonId).sharedMaterials[0];
            Assert.AreSame(ma, system.GetRenderer(b.skeletonId).sharedMaterials[0]);
            Material mo = system.GetRenderer(other.skeletonId).sharedMaterials[0];
            Assert.AreNotSame(ma, mo);
            Assert.AreEqual("MovieClip/Second/Z1T0B0", mo.shader.name);
            Assert.AreEqual("MovieClip/Default/Z1T0B0", ma.shader.name);
            Assert.AreEqual(2, system.MaterialCount);
        }

        [Test]
        public void AnUnchangedSkeletonKeepsItsBuffersAndASetShaderIdRebuildsMaterials()
        {
            MovieClipSkeleton hero = Create(HeroLibrary());
            hero.GotoAndPlay(0, 0, -1, 0);
            system.FrameUpdate(0.1f);
            system.FrameUpdate(0.1f);
            int[] indices = system.GetVisual(hero.skeletonId).triangles[0];
            Vector3[] vertices = system.GetVisual(hero.skeletonId).vertices;
            system.FrameUpdate(0.05f);
            Assert.AreSame(vertices, system.GetVisual(hero.skeletonId).vertices, "nested change bits no longer rebuild the root");
            Assert.AreSame(indices, system.GetVisual(hero.skeletonId).triangles[0]);
            ushort pet = hero.children[0];
            Assert.AreEqual((SkeletonFlag)0, system.GetFlags(pet) & SkeletonFlag.Rebuild);
            system.SetShaderId(hero.skeletonId, 0);
            Assert.AreEqual((SkeletonFlag)0, system.GetFlags(hero.skeletonId) & SkeletonFlag.MaterialsChanged);
            system.SetShaderId(hero.skeletonId, system.InitShaders("Second", false));
            Assert.AreNotEqual((SkeletonFlag)0, system.GetFlags(hero.skeletonId) & SkeletonFlag.MaterialsChanged);
        }

        [Test]
        public void ANestedSkeletonWithALowerReusedIdIsCountedBeforeItsParent()
        {
            MovieClipLibrary library = HeroLibrary();
            // Skin 2 shows the pet on the arm: a skin change creates the pet after a hole opened below.
            ArmatureData hero = library.skeletonData.armatures[0];
            SkinData[] skins = new SkinData[3];
            hero.skins.CopyTo(skins, 0);
            skins[2] = new SkinData { slots = new[]
            {
                new SlotData { bone = 1, displays = new[] { new VisualData { isImage = 0, id = 1, transform = Transform2D.identity } } },
                new SlotData { bone = 2, displays = new[] { Image(1) } },
            } };
            library.skeletonData.armatures[0].skins = skins;
            library.skeletonData.armatures[0].skinIds = Names("skin0", "skin1", "skin2");
            MovieClipSkeleton filler = Create(HeroLibrary("fillers"));   // ids 0 and 1
            MovieClipSkeleton root = Create(library, 0, 1);               // id 2, no pet in skin 1
            system.DeleteSkeleton(filler.skeletonId);                      // frees 0 and 1
            root.GotoAndPlay(0, 0, -1, 0);
            root.SetSkinDataId(2);
            ushort pet = root.children[root.children.Count - 1];
            Assert.Less(pet, root.skeletonId);
            system.FrameUpdate(0.1f);
            // Arm shows the pet (one quad), head one quad.
            Assert.AreEqual(8, system.GetVisual(root.skeletonId).vertexCount);
            Vector3[] v = system.GetMesh(root.skeletonId).vertices;
            Assert.AreEqual(8, v.Length);
            // The pet's quad comes first (slot 1) and sits on the arm, right of the origin.
            Assert.Greater(v[0].x, 0.2f);
            Assert.AreEqual(1, system.GetMesh(root.skeletonId).subMeshCount);
        }

        // Skin 0 shows the pet in the pocket, skin 1 has no pocket: back and forth, the hero keeps
        // one pet at most, in its children, in the system and on its game object, and draws as a
        // hero that never changed.
        [Test]
        public void ASkinChangeReleasesTheNestedSkeletonsOfTheSlotsItReplaces()
        {
            MovieClipSkeleton fresh = Create(HeroLibrary("fresh"));
            fresh.GotoAndPlay(0, 0, -1, 0);
            MovieClipSkeleton hero = Create(HeroLibrary());
            hero.GotoAndPlay(0, 0, -1, 0);
            Assert.AreEqual(1, hero.children.Count);
            int before = system.numSkeletons;
            foreach (byte skin in new byte[] { 1, 0, 1, 0, 0 })
            {
                hero.SetSkinDataId(skin);
                int pets = skin == 0 ? 1 : 0;
                Assert.AreEqual(pets, hero.children.Count, "skin " + skin);
                Assert.AreEqual(before - 1 + pets, system.numSkeletons, "skin " + skin);
                Assert.AreEqual(1 + pets, hero.GetComponents<MovieClipSkeleton>().Length, "skin " + skin);
            }
            hero.GotoAndPlay(0, 0, -1, 0);
            for (int frame = 0; frame < 12; frame++)
                system.FrameUpdate(0.1f);
            CollectionAssert.AreEqual(system.GetMesh(fresh.skeletonId).vertices, system.GetMesh(hero.skeletonId).vertices);
        }

        // Skin 1 has no pocket: a hero given it before it ever played loses the pet at once and,
        // once it plays, draws as a hero made with skin 1.
        [Test]
        public void ASkinChangeBeforeTheFirstPlayKeepsTheSkinForIt()
        {
            MovieClipSkeleton made = Create(HeroLibrary("made"), 0, 1);
            MovieClipSkeleton hero = Create(HeroLibrary());
            Assert.AreEqual(1, hero.children.Count);
            hero.SetSkinDataId(1);
            Assert.AreEqual(1, hero.skinDataId);
            Assert.AreEqual(1, system.GetSkeletonSkinId(hero.skeletonId));
            Assert.AreEqual(0, hero.children.Count);
            Assert.AreEqual(255, hero.animDataId, "nothing was started");
            Assert.IsFalse(hero.isPlaying);
            foreach (MovieClipSkeleton c in new[] { made, hero })
                c.Play();
            for (int frame = 0; frame < 12; frame++)
                system.FrameUpdate(0.1f);
            Assert.AreEqual(1, hero.skinDataId);
            CollectionAssert.AreEqual(system.GetMesh(made.skeletonId).vertices, system.GetMesh(hero.skeletonId).vertices);
            CollectionAssert.AreEqual(system.GetMesh(made.skeletonId).uv, system.GetMesh(hero.skeletonId).uv);
        }

        static FrameData Tinted(int position, int duration, float easing, Color offset)
        {
            FrameData frame = Frame(position, duration, 0, 0, easing);
            frame.flags = FrameDataFlag.HasColor;
            frame.colorTransform.offset = offset;
            frame.colorTransform.multiplier = new Vector4(1, 0.5f, 0.5f, 1);
            return frame;
        }

        // Quad 0 tweens into a tint from key 0 to key 1 and shows no colour from key 2; quad 1
        // keeps a tint throughout, so the skeleton goes on drawing with colour channels.
        [Test]
        public void AQuadThatLeavesItsTintBehindIsDrawnUntintedWhileOthersKeepTheirs()
        {
            MovieClipLibrary library = Quads("q", texture, 2, new TextureRegion(0, 0, 1, 1));
            library.skeletonData.armatures[0].anims[0].timelines = new[]
            {
                Track(0, Frame(0, 400, 0, 0, 0), Tinted(400, 400, float.NaN, new Color(0.4f, 0, 0, 0)),
                      Frame(800, 200, 0, 0, float.NaN)),
                Track(1, Tinted(0, 1000, float.NaN, new Color(0, 0.3f, 0, 0))),
            };
            MovieClipSkeleton c = Shown(library);
            ushort id = c.skeletonId;
            system.FrameUpdate(0.45f);
            Mesh mesh = system.GetMesh(id);
            Assert.AreEqual(new Vector4(0.4f, 0, 0, 0), mesh.tangents[0], "key 1 tints quad 0");
            Assert.AreEqual(new Vector4(0, 0.3f, 0, 0), mesh.tangents[4]);

            system.UpdateAnimation(id, 0.4f);
            Assert.AreEqual(850, c.currentTimeMilSec);
            Assert.AreNotEqual((SkeletonFlag)0, system.GetFlags(id) & SkeletonFlag.ColorsChanged, "reaching key 2");
            system.FrameUpdate(0);
            Vector4[] offsets = mesh.tangents;
            List<Vector4> multipliers = new List<Vector4>();
            mesh.GetUVs(3, multipliers);
            for (int v = 0; v < 4; v++)
            {
                Assert.AreEqual(Vector4.zero, offsets[v], "offset of vertex " + v);
                Assert.AreEqual(Vector4.one, multipliers[v], "multiplier of vertex " + v);
                Assert.AreEqual(new Vector4(0, 0.3f, 0, 0), offsets[4 + v], "quad 1 keeps its tint");
            }
        }

        // A shader set the build does not ship: its clip is reported once and drawn empty, and
        // the other clips still draw and hear their events, frame after frame.
        [Test]
        public void AClipOnAShaderSetThatIsNotShippedIsReportedOnceAndTheOthersGoOn()
        {
            System.Func<string, Shader> shipped = MovieClipSystem.shaderLookup;
            MovieClipSystem.shaderLookup = name => name.StartsWith("MovieClip/Nope/") ? null : shipped(name);
            ushort nope = system.InitShaders("Nope", false);
            MovieClipSkeleton broken = Create(HeroLibrary("broken"));
            broken.gameObject.name = "broken hero";
            MovieClipSkeleton hero = Create(HeroLibrary());
            system.SetShaderId(broken.skeletonId, nope);
            List<string> heard = new List<string>();
            foreach (MovieClipSkeleton c in new[] { broken, hero })
            {
                c.FrameEvent += (s, name) => heard.Add(s.gameObject.name + " " + name);
                c.GotoAndPlay(0, 0, -1, 0);
            }
            string[] errors = Logged(LogType.Error, () =>
            {
                for (int frame = 0; frame < 8; frame++)
                    system.FrameUpdate(0.1f);
            });
            Assert.AreEqual(1, errors.Length, string.Join("\n", errors));
            StringAssert.Contains("broken hero", errors[0]);
            StringAssert.Contains("MovieClip/Nope/", errors[0]);
            // Both jump by now: arm and pet, the head hidden.
            Assert.AreEqual(8, system.GetMesh(hero.skeletonId).vertexCount);
            Assert.AreEqual(8, system.GetVisual(broken.skeletonId).vertexCount);
            Assert.AreEqual(0, system.GetMesh(broken.skeletonId).vertexCount);
            CollectionAssert.AreEqual(new[] { "broken hero step", "skeleton step" }, heard);
            Assert.AreEqual(FrameEvents.Step, system.FrameQueueCapacity(0));

            // Back on a shipped set it draws whole again, as the other hero does.
            system.SetShaderId(broken.skeletonId, 0);
            system.FrameUpdate(0.1f);
            Mesh fixedMesh = system.GetMesh(broken.skeletonId), heroMesh = system.GetMesh(hero.skeletonId);
            CollectionAssert.AreEqual(heroMesh.vertices, fixedMesh.vertices);
            CollectionAssert.AreEqual(heroMesh.uv, fixedMesh.uv);
            Assert.AreEqual(heroMesh.subMeshCount, fixedMesh.subMeshCount);
            CollectionAssert.AreEqual(heroMesh.GetTriangles(0), fixedMesh.GetTriangles(0));
        }

        [Test]
        public void AHiddenBoneGivesItsSlotNoVertices()
        {
            MovieClipSkeleton hero = Create(HeroLibrary());
            hero.GotoAndPlay(1, 0, -1, 0);   // jump has no timeline for the head (bone 2)
            system.FrameUpdate(0.1f);
            Slot head = system.GetSlots(hero.skeletonId)[2];
            Assert.AreEqual(0, head.vertexCount);
            Assert.AreEqual(-1, head.displayIndex);
        }
    }
}
