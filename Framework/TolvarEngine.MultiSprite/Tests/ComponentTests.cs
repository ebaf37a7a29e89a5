using System;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine.MultiSprites;
using VuzerAroved;
using PlayMode = TolvarEngine.MultiSprites.PlayMode;

namespace TolvarEngineMultiSpriteTests
{
    // The scene components over ready atlases and animations.
    public class ComponentTests : MultiSpriteFixture
    {
        TextureAtlas atlas;

        [SetUp]
        public void MakeAtlas()
        {
            foreach (Type type in new[] { typeof(MultiSpriteBehavior), typeof(MultiSpriteAnimator) })
                Engine.EnsureScriptAsset(type);
            atlas = MakeAtlas(8, 8, new[] { 0, 0, 8, 8, 0 });
        }

        MultiSpriteBehavior Behaviour(string name)
        {
            GameObject holder = Keep(new GameObject(name));
            holder.AddComponent<MeshFilter>();
            holder.AddComponent<MeshRenderer>();
            return (MultiSpriteBehavior)Engine.AddScriptComponent(holder, typeof(MultiSpriteBehavior));
        }

        static AnimInfo TwoFrames()
        {
            return MakeAnim(new[] { new[] { Cell(0, 1, 0, 0, 1, 0, 0) }, new[] { Cell(0, 1, 0, 0, 1, 0, 0), Cell(0, 1, 0, 0, 1, 8, 0) } });
        }

        [Test]
        public void TheManagerCarriesTheManagerMarker()
        {
            Assert.AreEqual(1, typeof(MultiSpriteManager).GetCustomAttributes(typeof(TolvarEngine.TolvarManager), false).Length);
        }

        [Test]
        public void WithoutReferencesEveryCallLogsAndDoesNothing()
        {
            MultiSpriteBehavior behaviour = Behaviour("empty");
            Assert.IsNull(behaviour.MultiSprite);
            string[] errors = Logged(LogType.Error, () => behaviour.Play(PlayMode.Once));
            Assert.AreEqual(1, errors.Length);
            Assert.AreEqual(PlayMode.Loop, behaviour.PlayMode, "nothing changed");
            Assert.AreEqual(0, behaviour.GetFrameCount());
        }

        [Test]
        public void AReadyAtlasAndAnimationDrawTheFirstFrameAtOnce()
        {
            MultiSpriteBehavior behaviour = Behaviour("figure");
            behaviour.PlayOnStart = false;
            Assert.IsTrue(behaviour.Init(atlas, TwoFrames()));
            Mesh mesh = behaviour.Mesh;
            Assert.AreSame(mesh, behaviour.GetComponent<MeshFilter>().sharedMesh);
            Assert.AreEqual(4, mesh.vertices.Length);
            Assert.AreEqual(1, behaviour.GetComponent<MeshRenderer>().sharedMaterials.Length);
            Assert.IsTrue(behaviour.SetFrame(1));
            behaviour.MultiSprite.Draw();
            Assert.AreEqual(8, mesh.vertices.Length);
            Assert.AreEqual(new[] { 4, 5, 6, 6, 5, 7 }, new ArraySegment<int>(mesh.GetTriangles(0), 6, 6));
            Assert.AreEqual(1, TextureAtlasManager.Instance.UseCount(atlas.texture));

            // Destroying keeps the mesh alive; clearing another figure destroys its own.
            Keep(mesh);
            VuzerAroved.Object.DestroyImmediate(behaviour.gameObject);
            Assert.IsTrue(mesh != null);
            Assert.AreEqual(0, TextureAtlasManager.Instance.Count, "the atlas use was given back");

            MultiSpriteBehavior cleared = Behaviour("cleared");
            cleared.PlayOnStart = false;
            cleared.Init(MakeAtlas(8, 8, new[] { 0, 0, 8, 8, 0 }), TwoFrames());
            Mesh own = cleared.Mesh;
            cleared.Clear();
            Assert.IsTrue(own == null);
            Assert.IsNull(cleared.MultiSprite);
        }

        [Test]
        public void AnAttachedGameObjectFollowsItsAttachPointAndKeepsTheFigureDirty()
        {
            MultiSpriteBehavior behaviour = Behaviour("carrier");
            behaviour.PlayOnStart = false;
            MatrixAnimationFrame point = Attach(0, 100, 50);
            point.pixelMatrix[0] = -1f;
            behaviour.Init(atlas, MakeAnim(new[] { new[] { point } }, new[] { "hand" }));
            GameObject carried = Keep(new GameObject("carried"));
            Assert.IsTrue(behaviour.AttachMultiSprite("hand", carried, 2f));
            Assert.AreSame(behaviour.transform, carried.transform.parent);
            behaviour.MultiSprite.Draw();
            Assert.AreEqual(new Vector3(1f, 0.5f, 2f), carried.transform.localPosition);
            Assert.AreEqual(-1f, carried.transform.localScale.x, 1e-5f, "a mirrored x axis mirrors the object");
            Assert.AreEqual(1f, carried.transform.localScale.y, 1e-5f);
            Assert.IsTrue(behaviour.MultiSprite.ValidateIsDirty(), "a carried object redraws every frame");
            Assert.IsFalse(behaviour.AttachMultiSprite("tail", Keep(new GameObject("nowhere")), 0f));
        }

        [TestCase(1.9f, 1)]
        [TestCase(-0.5f, 0)]
        [TestCase(2f, -1)]
        public void TheAnimatorPlaysTheEntryItsIndexTruncatesTo(float index, int expected)
        {
            MultiSpriteBehavior behaviour = Behaviour("animated");
            behaviour.PlayOnStart = false;
            behaviour.Init(atlas, TwoFrames());
            MultiSpriteAnimator animator = (MultiSpriteAnimator)Engine.AddScriptComponent(behaviour.gameObject, typeof(MultiSpriteAnimator));
            animator.m_Animations.Add(new MultiSpriteAnimation { animRData = null, playMode = PlayMode.Once });
            animator.m_Animations.Add(new MultiSpriteAnimation { animRData = null, playMode = PlayMode.Loop });
            Engine.RunScriptFrames(1, 0.1f);
            animator.m_AnimationIndex = index;
            Assert.IsTrue(animator.HasChanged());
            Engine.RunScriptFrames(1, 0.1f);
            Assert.AreEqual(expected, animator.CurrentIndex);
            Assert.AreEqual(expected == -1, animator.HasChanged(), "an index outside the list stays pending");
        }
    }
}
