using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.ParticlesLegacy
{
    [TestFixture]
    public class ParticleAnimatorAndRendererTests : LegacyParticleFixture
    {
        ParticleAnimator NewAnimator()
        {
            return NewEmitter("Animated").gameObject.AddComponent<ParticleAnimator>();
        }

        ParticleRenderer NewRenderer()
        {
            return NewEmitter("Drawn").gameObject.AddComponent<ParticleRenderer>();
        }

        [Test]
        public void AnimatorSettingsAreStoredAsGiven()
        {
            ParticleAnimator a = NewAnimator();
            CheckRows(
                new Row("doesAnimateColor off", () => a.doesAnimateColor = false, () => a.doesAnimateColor, false),
                new Row("doesAnimateColor on", () => a.doesAnimateColor = true, () => a.doesAnimateColor, true),
                new Row("worldRotationAxis", () => a.worldRotationAxis = new Vector3(0, 1, 0), () => a.worldRotationAxis, new Vector3(0, 1, 0)),
                new Row("localRotationAxis", () => a.localRotationAxis = new Vector3(1, 0, -1), () => a.localRotationAxis, new Vector3(1, 0, -1)),
                new Row("sizeGrow", () => a.sizeGrow = -0.5f, () => a.sizeGrow, -0.5f),
                new Row("rndForce", () => a.rndForce = new Vector3(2, 2, 2), () => a.rndForce, new Vector3(2, 2, 2)),
                new Row("force", () => a.force = new Vector3(0, -9.81f, 0), () => a.force, new Vector3(0, -9.81f, 0)),
                new Row("damping", () => a.damping = 0.5f, () => a.damping, 0.5f),
                new Row("damping above 1", () => a.damping = 3, () => a.damping, 3.0f),
                new Row("autodestruct on", () => a.autodestruct = true, () => a.autodestruct, true),
                new Row("autodestruct off", () => a.autodestruct = false, () => a.autodestruct, false));
        }

        // A script boolean is a byte, any one but 0 true: a switch given another byte than 1
        // holds true.
        [Test]
        public void SwitchesTakeAnyNonZeroByteAsTrue()
        {
            ParticleAnimator a = NewAnimator();
            ParticleEmitter e = a.GetComponent<ParticleEmitter>();
            bool two = Engine.BooleanOfByte(2);
            var switches = new[]
            {
                new { Name = "emit", Set = (Action)(() => e.emit = two), Get = (Func<bool>)(() => e.emit) },
                new { Name = "enabled", Set = (Action)(() => e.enabled = two), Get = (Func<bool>)(() => e.enabled) },
                new { Name = "doesAnimateColor", Set = (Action)(() => a.doesAnimateColor = two), Get = (Func<bool>)(() => a.doesAnimateColor) },
                new { Name = "autodestruct", Set = (Action)(() => a.autodestruct = two), Get = (Func<bool>)(() => a.autodestruct) },
            };
            foreach (var setting in switches)
            {
                setting.Set();
                NAssert.AreEqual(1, Engine.ByteOfBoolean(setting.Get()), setting.Name);
            }
        }

        [Test]
        public void ColorAnimationTakesExactlyFiveColours()
        {
            ParticleAnimator a = NewAnimator();
            Color[] keys = a.colorAnimation;
            NAssert.AreEqual(5, keys.Length);
            Color[] given = { Color.red, Color.green, Color.blue, new Color(1, 1, 1, 0.5f), Color.clear };
            a.colorAnimation = given;
            Color[] back = a.colorAnimation;
            NAssert.AreEqual(5, back.Length);
            NAssert.AreEqual(Color.blue, back[2]);
            NAssert.AreEqual(128 / 255.0f, back[3].a, 1e-6f);

            foreach (int length in new[] { 0, 4, 6 })
            {
                Exception raised = NAssert.Catch(() => a.colorAnimation = new Color[length]);
                NAssert.AreEqual(" Array needs to contain exactly 5 Colors for colorAnimation.", raised.Message, "length " + length);
                NAssert.AreEqual(Color.blue, a.colorAnimation[2], "unchanged after " + length);
            }
            NAssert.Throws<NullReferenceException>(() => a.colorAnimation = null);
        }

        [Test]
        public void AnimatorOnTheEmitterAgesWhatSimulateEmits()
        {
            ParticleAnimator a = NewAnimator();
            ParticleEmitter e = a.GetComponent<ParticleEmitter>();
            e.Emit(Vector3.zero, new Vector3(0, 0, 4), 1, 2, Color.white);
            a.damping = 0.5f;
            e.Simulate(1);
            Particle[] aged = e.particles;
            NAssert.AreEqual(1, aged.Length);
            NAssert.AreEqual(1, aged[0].energy, 1e-4f);
            NAssert.AreEqual(2, aged[0].velocity.z, 1e-3f, "half the speed after a second");
        }

        [Test]
        public void RendererSettingsAreStoredAsGivenAndTheAliasesReadTheSame()
        {
            ParticleRenderer r = NewRenderer();
            CheckRows(
                new Row("particleRenderMode", () => r.particleRenderMode = ParticleRenderMode.SortedBillboard, () => r.particleRenderMode, ParticleRenderMode.SortedBillboard),
                // Stored unchanged; such a renderer draws nothing.
                new Row("particleRenderMode 9", () => r.particleRenderMode = (ParticleRenderMode)9, () => (int)r.particleRenderMode, 9),
                new Row("lengthScale", () => r.lengthScale = -2, () => r.lengthScale, -2.0f),
                new Row("velocityScale", () => r.velocityScale = 0.75f, () => r.velocityScale, 0.75f),
                new Row("cameraVelocityScale", () => r.cameraVelocityScale = 1, () => r.cameraVelocityScale, 1.0f),
                new Row("maxParticleSize", () => r.maxParticleSize = 0.5f, () => r.maxParticleSize, 0.5f),
                new Row("maxPartileSize", () => r.maxPartileSize = 0.125f, () => r.maxParticleSize, 0.125f),
                new Row("uvAnimationCycles", () => r.uvAnimationCycles = 2.5f, () => r.uvAnimationCycles, 2.5f),
                new Row("uvAnimationCycles negative", () => r.uvAnimationCycles = -2, () => r.uvAnimationCycles, 0.0f),
                new Row("uvAnimationXTile 0", () => r.uvAnimationXTile = 0, () => r.uvAnimationXTile, 1),
                new Row("uvAnimationYTile -3", () => r.uvAnimationYTile = -3, () => r.uvAnimationYTile, 1));
            NAssert.AreEqual(0.125f, r.maxPartileSize);
#pragma warning disable 618
            r.animatedTextureCount = 6;
            NAssert.AreEqual(6, r.uvAnimationXTile);
            r.uvAnimationXTile = 3;
            NAssert.AreEqual(3, r.animatedTextureCount);
#pragma warning restore 618
        }

        [Test]
        public void UvTilesFollowTheSheetUntilTheTileCountsChange()
        {
            ParticleRenderer r = NewRenderer();
            NAssert.AreEqual(0, r.uvTiles.Length, "a single tile has no frames");
            r.uvAnimationXTile = 4;
            r.uvAnimationYTile = 2;
            Rect[] sheet = r.uvTiles;
            NAssert.AreEqual(8, sheet.Length);
            NAssert.AreEqual(new Rect(0, 0.5f, 0.25f, 0.5f), sheet[0]);
            NAssert.AreEqual(new Rect(0, 0, 0.25f, 0.5f), sheet[4]);

            Rect[] own = { new Rect(0, 0, 0.5f, 0.5f), new Rect(0.5f, 0, 0.5f, 0.5f), new Rect(0, 0.5f, 1, 0.5f) };
            r.uvTiles = own;
            CollectionAssert.AreEqual(own, r.uvTiles);
            r.uvAnimationYTile = 2;  // unchanged: the frames stay
            NAssert.AreEqual(3, r.uvTiles.Length);
            r.uvAnimationYTile = 1;
            NAssert.AreEqual(4, r.uvTiles.Length);
            r.uvTiles = new Rect[0];
            NAssert.AreEqual(0, r.uvTiles.Length);
            NAssert.Throws<NullReferenceException>(() => r.uvTiles = null);
        }

        [Test]
        public void EveryMemberOfADestroyedAnimatorOrRendererRaises()
        {
            ParticleAnimator a = NewAnimator();
            ParticleRenderer r = NewRenderer();
            Object.DestroyImmediate(a);
            Object.DestroyImmediate(r);
            object sink = null;
            CheckAllRaise("animator",
                () => sink = a.doesAnimateColor, () => a.doesAnimateColor = true,
                () => sink = a.worldRotationAxis, () => a.worldRotationAxis = Vector3.one,
                () => sink = a.localRotationAxis, () => a.localRotationAxis = Vector3.one,
                () => sink = a.sizeGrow, () => a.sizeGrow = 1,
                () => sink = a.rndForce, () => a.rndForce = Vector3.one,
                () => sink = a.force, () => a.force = Vector3.one,
                () => sink = a.damping, () => a.damping = 1,
                () => sink = a.autodestruct, () => a.autodestruct = true,
                () => sink = a.colorAnimation, () => a.colorAnimation = new Color[5]);
            CheckAllRaise("renderer",
                () => sink = r.particleRenderMode, () => r.particleRenderMode = ParticleRenderMode.Stretch,
                () => sink = r.lengthScale, () => r.lengthScale = 1,
                () => sink = r.velocityScale, () => r.velocityScale = 1,
                () => sink = r.cameraVelocityScale, () => r.cameraVelocityScale = 1,
                () => sink = r.maxParticleSize, () => r.maxParticleSize = 1,
                () => sink = r.uvAnimationXTile, () => r.uvAnimationXTile = 2,
                () => sink = r.uvAnimationYTile, () => r.uvAnimationYTile = 2,
                () => sink = r.uvAnimationCycles, () => r.uvAnimationCycles = 2,
                () => sink = r.uvTiles, () => r.uvTiles = new Rect[1]);
            GC.KeepAlive(sink);
        }
    }
}
