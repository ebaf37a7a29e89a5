using System;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.ParticlesLegacy
{
    [TestFixture]
    public class ParticleEmitterTests : LegacyParticleFixture
    {
        [Test]
        public void RangeBoundsStoreZeroForANegativeValueAndKeepTheRest()
        {
            ParticleEmitter e = NewEmitter("Ranges");
            var members = new[]
            {
                new { name = "minSize", set = (Action<float>)(v => e.minSize = v), get = (Func<float>)(() => e.minSize) },
                new { name = "maxSize", set = (Action<float>)(v => e.maxSize = v), get = (Func<float>)(() => e.maxSize) },
                new { name = "minEnergy", set = (Action<float>)(v => e.minEnergy = v), get = (Func<float>)(() => e.minEnergy) },
                new { name = "maxEnergy", set = (Action<float>)(v => e.maxEnergy = v), get = (Func<float>)(() => e.maxEnergy) },
                new { name = "minEmission", set = (Action<float>)(v => e.minEmission = v), get = (Func<float>)(() => e.minEmission) },
                new { name = "maxEmission", set = (Action<float>)(v => e.maxEmission = v), get = (Func<float>)(() => e.maxEmission) },
            };
            foreach (var member in members)
            {
                member.set(-1);
                NAssert.AreEqual(0.0f, member.get(), member.name + " -1");
                member.set(2.5f);
                NAssert.AreEqual(2.5f, member.get(), member.name + " 2.5");
                // No comparison with the other bound, and NaN is not below 0.
                member.set(float.NaN);
                NAssert.IsTrue(float.IsNaN(member.get()), member.name + " NaN");
            }
        }

        [Test]
        public void OtherSettingsAreStoredAsGiven()
        {
            ParticleEmitter e = NewEmitter("Settings");
            CheckRows(
                new Row("emitterVelocityScale", () => e.emitterVelocityScale = -0.5f, () => e.emitterVelocityScale, -0.5f),
                new Row("angularVelocity", () => e.angularVelocity = -90, () => e.angularVelocity, -90.0f),
                new Row("rndAngularVelocity negative", () => e.rndAngularVelocity = -5, () => e.rndAngularVelocity, 0.0f),
                new Row("rndAngularVelocity", () => e.rndAngularVelocity = 7, () => e.rndAngularVelocity, 7.0f),
                new Row("worldVelocity", () => e.worldVelocity = new Vector3(1, -2, 3), () => e.worldVelocity, new Vector3(1, -2, 3)),
                new Row("localVelocity", () => e.localVelocity = new Vector3(0, 4, 0), () => e.localVelocity, new Vector3(0, 4, 0)),
                new Row("rndVelocity", () => e.rndVelocity = new Vector3(0.5f, 0, 2), () => e.rndVelocity, new Vector3(0.5f, 0, 2)),
                new Row("useWorldSpace off", () => e.useWorldSpace = false, () => e.useWorldSpace, false),
                new Row("useWorldSpace on", () => e.useWorldSpace = true, () => e.useWorldSpace, true),
                new Row("rndRotation", () => e.rndRotation = true, () => e.rndRotation, true),
                new Row("emit on", () => e.emit = true, () => e.emit, true),
                new Row("emit off", () => e.emit = false, () => e.emit, false),
                new Row("enabled off", () => e.enabled = false, () => e.enabled, false),
                new Row("enabled on", () => e.enabled = true, () => e.enabled, true));
        }

        [Test]
        public void ParticlesReadBackInDegreesAndALifelessOneIsDropped()
        {
            ParticleEmitter e = NewEmitter("Particles");
            Particle[] none = e.particles;
            NAssert.IsNotNull(none);
            NAssert.AreEqual(0, none.Length);

            Particle turned = NewParticle(1, 2, 3);
            turned.rotation = 90;
            turned.angularVelocity = -45;
            turned.velocity = new Vector3(0, 1, 0);
            turned.color = new Color(1, 0, 0.5f, 1);
            // A start energy below the life left is raised to it.
            Particle young = NewParticle(2, 4, 1);
            e.particles = new[] { turned, NewParticle(9, 0, 1), young };
            NAssert.AreEqual(2, e.particleCount);

            Particle[] back = e.particles;
            NAssert.AreEqual(2, back.Length);
            NAssert.AreEqual(90, back[0].rotation, 1e-3f);
            NAssert.AreEqual(-45, back[0].angularVelocity, 1e-3f);
            NAssert.AreEqual(new Vector3(1, 0, 0), back[0].position);
            NAssert.AreEqual(new Vector3(0, 1, 0), back[0].velocity);
            NAssert.AreEqual(1, back[0].size);
            NAssert.AreEqual(2, back[0].energy);
            NAssert.AreEqual(3, back[0].startEnergy);
            // Colours are kept in 8 bits.
            NAssert.AreEqual(128 / 255.0f, back[0].color.b, 1e-6f);
            NAssert.AreEqual(new Vector3(2, 0, 0), back[1].position);
            NAssert.AreEqual(4, back[1].startEnergy);

            e.particles = new Particle[0];
            NAssert.AreEqual(0, e.particleCount);
            NAssert.Throws<NullReferenceException>(() => e.particles = null);
        }

        [Test]
        public void AssigningMoreThanTheCapLogsAndKeepsTheFirst()
        {
            ParticleEmitter e = NewEmitter("Cap");
            Particle[] many = new Particle[20000];
            for (int i = 0; i < many.Length; ++i)
                many[i] = NewParticle(i, 1, 1);
            string[] logged = Engine.LoggedDuring(() => e.particles = many);
            CollectionAssert.Contains(logged, "You are assigning more than 16250 particles");
            NAssert.AreEqual(16250, e.particleCount);
            NAssert.AreEqual(16249, e.particles[16249].position.x);
        }

        [Test]
        public void EmitByCountStopsAtTheCapAndANegativeCountEmitsNothing()
        {
            ParticleEmitter e = NewEmitter("Count");
            foreach (int count in new[] { -1, -5, int.MinValue, 0 })
            {
                e.Emit(count);
                NAssert.AreEqual(0, e.particleCount, "count " + count);
            }
            e.particles = Enumerable.Range(0, 16248).Select(i => NewParticle(0, 10, 10)).ToArray();
            e.Emit(5);
            NAssert.AreEqual(16250, e.particleCount);
            e.ClearParticles();
            NAssert.AreEqual(0, e.particleCount);
        }

        [Test]
        public void EmitByCountOnAMovingEmitterBirthsAroundItsPositionWithoutItsMotion()
        {
            ParticleEmitter e = NewEmitter("Moving");
            e.emitterVelocityScale = 1;
            e.transform.position = new Vector3(0, 0, 0);
            e.Emit(1);
            e.ClearParticles();
            e.transform.position = new Vector3(100, 0, 0);
            e.Emit(5);
            Particle[] born = e.particles;
            NAssert.AreEqual(5, born.Length);
            foreach (Particle p in born)
            {
                NAssert.LessOrEqual((p.position - new Vector3(100, 0, 0)).magnitude, 1.0001f, "in the unit ellipsoid");
                NAssert.AreEqual(Vector3.zero, p.velocity);
            }
        }

        [Test]
        public void EmitWithoutACountDrawsBetweenTheEmissionBounds()
        {
            ParticleEmitter e = NewEmitter("Drawn");
            e.minEmission = 4;
            e.maxEmission = 4;
            e.Emit();
            NAssert.AreEqual(4, e.particleCount);
            e.minEmission = 2;
            e.maxEmission = 3;
            for (int i = 0; i < 20; ++i)
            {
                e.ClearParticles();
                e.Emit();
                NAssert.That(e.particleCount, Is.InRange(2, 3));
            }
        }

        [Test]
        public void EmitOneParticleWithItsOwnValues()
        {
            ParticleEmitter e = NewEmitter("One");
            e.Emit(new Vector3(1, 2, 3), new Vector3(0, 0, -1), 0.5f, 2, new Color(0, 1, 0.5f, 0.25f));
            e.Emit(Vector3.zero, Vector3.up, 1, 3, Color.white, 45, 90);
            Particle[] made = e.particles;
            NAssert.AreEqual(2, made.Length);
            NAssert.AreEqual(new Vector3(1, 2, 3), made[0].position);
            NAssert.AreEqual(new Vector3(0, 0, -1), made[0].velocity);
            NAssert.AreEqual(0.5f, made[0].size);
            NAssert.AreEqual(2, made[0].energy);
            NAssert.AreEqual(2, made[0].startEnergy);
            NAssert.AreEqual(0, made[0].rotation);
            NAssert.AreEqual(128 / 255.0f, made[0].color.b, 1e-6f);
            NAssert.AreEqual(64 / 255.0f, made[0].color.a, 1e-6f);
            NAssert.AreEqual(45, made[1].rotation, 1e-3f);
            NAssert.AreEqual(90, made[1].angularVelocity, 1e-3f);
        }

        [Test]
        public void SimulateStepsAnActiveEmitterOnly()
        {
            ParticleEmitter e = NewEmitter("Simulated");
            e.emit = true;
            e.minEmission = 50;
            e.maxEmission = 50;
            e.Simulate(0.5f);
            NAssert.AreEqual(25, e.particleCount);
            e.gameObject.SetActive(false);
            e.Simulate(0.5f);
            NAssert.AreEqual(25, e.particleCount);
        }

        [Test]
        public void EveryMemberOfADestroyedEmitterRaises()
        {
            ParticleEmitter e = NewEmitter("Gone");
            Object.DestroyImmediate(e);
            object sink = null;
            CheckAllRaise("emitter",
                () => sink = e.emit, () => e.emit = true,
                () => sink = e.minSize, () => e.minSize = 1, () => sink = e.maxSize, () => e.maxSize = 1,
                () => sink = e.minEnergy, () => e.minEnergy = 1, () => sink = e.maxEnergy, () => e.maxEnergy = 1,
                () => sink = e.minEmission, () => e.minEmission = 1, () => sink = e.maxEmission, () => e.maxEmission = 1,
                () => sink = e.emitterVelocityScale, () => e.emitterVelocityScale = 1,
                () => sink = e.worldVelocity, () => e.worldVelocity = Vector3.one,
                () => sink = e.localVelocity, () => e.localVelocity = Vector3.one,
                () => sink = e.rndVelocity, () => e.rndVelocity = Vector3.one,
                () => sink = e.useWorldSpace, () => e.useWorldSpace = true,
                () => sink = e.rndRotation, () => e.rndRotation = true,
                () => sink = e.angularVelocity, () => e.angularVelocity = 1,
                () => sink = e.rndAngularVelocity, () => e.rndAngularVelocity = 1,
                () => sink = e.particles, () => e.particles = new Particle[1],
                () => sink = e.particleCount, () => e.ClearParticles(),
                () => e.Emit(1), () => e.Emit(), () => e.Emit(Vector3.zero, Vector3.zero, 1, 1, Color.white),
                () => e.Simulate(0.1f), () => sink = e.enabled, () => e.enabled = true);
            GC.KeepAlive(sink);
        }
    }
}
