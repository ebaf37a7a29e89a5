using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.Particles
{
    [TestFixture]
    public class ParticleSystemTests : ParticleFixture
    {
        [Test]
        public void SetParticlesTakesTheSizeOnlyWithinTheArray()
        {
            ParticleSystem system = NewSystem("Set");
            var rows = new[] { new { size = 4, kept = 4 }, new { size = 20, kept = 10 }, new { size = -1, kept = 10 },
                               new { size = 0, kept = 0 }, new { size = 10, kept = 10 } };
            foreach (var row in rows)
            {
                system.SetParticles(NewParticles(10), row.size);
                NAssert.AreEqual(row.kept, system.particleCount, "size " + row.size);
            }
            // The first ones are the ones kept, in order.
            system.SetParticles(NewParticles(10), 3);
            ParticleSystem.Particle[] back = new ParticleSystem.Particle[10];
            NAssert.AreEqual(3, system.GetParticles(back));
            for (int i = 0; i < 3; ++i)
                NAssert.AreEqual((float)i, back[i].position.x);
            // A null array holds nothing: every particle goes.
            system.SetParticles(null, 5);
            NAssert.AreEqual(0, system.particleCount);
        }

        [Test]
        public void SetParticlesCapsTheRemainingLifetimeInTheCallersArrayToo()
        {
            ParticleSystem system = NewSystem("Cap");
            ParticleSystem.Particle[] particles = { NewParticle(0, 2), NewParticle(1, 2) };
            particles[0].lifetime = 7;
            particles[1].lifetime = 1;
            system.SetParticles(particles, -1);
            NAssert.AreEqual(2.0f, particles[0].lifetime);
            NAssert.AreEqual(1.0f, particles[1].lifetime);
            ParticleSystem.Particle[] back = new ParticleSystem.Particle[2];
            NAssert.AreEqual(2, system.GetParticles(back));
            NAssert.AreEqual(2.0f, back[0].lifetime, 1e-4f);
            NAssert.AreEqual(1.0f, back[1].lifetime, 1e-4f);
        }

        [Test]
        public void GetParticlesWritesOnlyWhatFitsAndWhatLives()
        {
            ParticleSystem system = NewSystem("Get");
            system.SetParticles(NewParticles(8), -1);
            NAssert.AreEqual(5, system.GetParticles(new ParticleSystem.Particle[5]));
            ParticleSystem.Particle[] large = new ParticleSystem.Particle[20];
            for (int i = 0; i < large.Length; ++i)
                large[i] = NewParticle(-100 - i, 3);
            NAssert.AreEqual(8, system.GetParticles(large));
            for (int i = 0; i < 8; ++i)
                NAssert.AreEqual((float)i, large[i].position.x);
            for (int i = 8; i < 20; ++i)
                NAssert.AreEqual((float)(-100 - i), large[i].position.x, "untouched " + i);
            NAssert.AreEqual(0, system.GetParticles(null));
            NAssert.AreEqual(0, system.GetParticles(new ParticleSystem.Particle[0]));
        }

        [Test]
        public void PlayOnAwakeIsSetFromTheRootThroughUnbrokenChains()
        {
            ParticleSystem root = NewSystem("Root");
            ParticleSystem child = NewSystem("Child", root.transform);
            ParticleSystem grandchild = NewSystem("Grandchild", child.transform);
            ParticleSystem sibling = NewSystem("Sibling", root.transform);
            GameObject plain = Keep(new GameObject("Plain"));
            plain.transform.SetParent(root.transform, false);
            ParticleSystem belowPlain = NewSystem("BelowPlain", plain.transform);
            // A parent without a system above the root ends the walk up.
            GameObject holder = Keep(new GameObject("Holder"));
            root.transform.SetParent(holder.transform, false);
            ParticleSystem[] all = { root, child, grandchild, sibling, belowPlain };
            foreach (ParticleSystem system in all)
                NAssert.IsTrue(system.playOnAwake, system.name);

            grandchild.playOnAwake = false;
            NAssert.IsFalse(root.playOnAwake);
            NAssert.IsFalse(child.playOnAwake);
            NAssert.IsFalse(grandchild.playOnAwake);
            NAssert.IsFalse(sibling.playOnAwake);
            NAssert.IsTrue(belowPlain.playOnAwake, "reached only through a game object without a system");

            // Set on the system below the plain object: it is its own root.
            belowPlain.playOnAwake = false;
            sibling.playOnAwake = true;
            NAssert.IsFalse(belowPlain.playOnAwake);
            NAssert.IsTrue(root.playOnAwake);
            NAssert.IsTrue(grandchild.playOnAwake);
        }

        [Test]
        public void SimulationSpaceOtherThanLocalIsWorld()
        {
            ParticleSystem system = NewSystem("Space");
            NAssert.AreEqual(ParticleSystemSimulationSpace.Local, system.simulationSpace);
            var rows = new[] { new { set = 7, read = ParticleSystemSimulationSpace.World }, new { set = 0, read = ParticleSystemSimulationSpace.Local },
                               new { set = 1, read = ParticleSystemSimulationSpace.World }, new { set = -1, read = ParticleSystemSimulationSpace.World } };
            foreach (var row in rows)
            {
                system.simulationSpace = (ParticleSystemSimulationSpace)row.set;
                NAssert.AreEqual(row.read, system.simulationSpace, "set " + row.set);
            }
        }

        [Test]
        public void MainSettingsReadBackWhatTheyStore()
        {
            ParticleSystem system = NewSystem("Settings");
            NAssert.AreEqual(5.0f, system.duration);
#pragma warning disable 618
            var rows = new[]
            {
                new { name = "startDelay", set = (Action)(() => system.startDelay = 1.5f), get = (Func<object>)(() => system.startDelay), value = (object)1.5f },
                new { name = "loop", set = (Action)(() => system.loop = false), get = (Func<object>)(() => system.loop), value = (object)false },
                new { name = "time", set = (Action)(() => system.time = 2.25f), get = (Func<object>)(() => system.time), value = (object)2.25f },
                new { name = "playbackSpeed", set = (Action)(() => system.playbackSpeed = -3.0f), get = (Func<object>)(() => system.playbackSpeed), value = (object)-3.0f },
                new { name = "enableEmission", set = (Action)(() => system.enableEmission = true), get = (Func<object>)(() => system.enableEmission), value = (object)true },
                new { name = "emissionRate", set = (Action)(() => system.emissionRate = 42.0f), get = (Func<object>)(() => system.emissionRate), value = (object)42.0f },
                new { name = "startSpeed", set = (Action)(() => system.startSpeed = 7.0f), get = (Func<object>)(() => system.startSpeed), value = (object)7.0f },
                new { name = "startSize", set = (Action)(() => system.startSize = 0.25f), get = (Func<object>)(() => system.startSize), value = (object)0.25f },
                new { name = "startRotation", set = (Action)(() => system.startRotation = 1.0f), get = (Func<object>)(() => system.startRotation), value = (object)1.0f },
                new { name = "startLifetime", set = (Action)(() => system.startLifetime = 3.0f), get = (Func<object>)(() => system.startLifetime), value = (object)3.0f },
                new { name = "gravityModifier", set = (Action)(() => system.gravityModifier = 0.5f), get = (Func<object>)(() => system.gravityModifier), value = (object)0.5f },
                new { name = "maxParticles", set = (Action)(() => system.maxParticles = -5), get = (Func<object>)(() => system.maxParticles), value = (object)-5 },
                new { name = "scalingMode", set = (Action)(() => system.scalingMode = ParticleSystemScalingMode.Shape), get = (Func<object>)(() => system.scalingMode), value = (object)ParticleSystemScalingMode.Shape },
                new { name = "randomSeed", set = (Action)(() => system.randomSeed = 0xfffffff0u), get = (Func<object>)(() => system.randomSeed), value = (object)0xfffffff0u },
                new { name = "startRotation3D", set = (Action)(() => system.startRotation3D = new Vector3(1, 2, 3)), get = (Func<object>)(() => system.startRotation3D), value = (object)new Vector3(1, 2, 3) },
            };
#pragma warning restore 618
            foreach (var row in rows)
            {
                row.set();
                NAssert.AreEqual(row.value, row.get(), row.name);
            }
            // The z start rotation is the 2D one.
            NAssert.AreEqual(3.0f, system.startRotation);
            // Kept in 8 bits a channel.
            system.startColor = new Color(1.0f, 0.5f, 0.0f, 0.25f);
            Color color = system.startColor;
            NAssert.AreEqual(1.0f, color.r);
            NAssert.AreEqual(128.0f / 255.0f, color.g, 1e-6f);
            NAssert.AreEqual(0.0f, color.b);
            NAssert.AreEqual(64.0f / 255.0f, color.a, 1e-6f);
        }

        [Test]
        public void PlaybackStatesAndAliveness()
        {
            ParticleSystem system = NewSystem("Playback");
            system.Stop();
            NAssert.IsTrue(system.isStopped);
            NAssert.IsFalse(system.IsAlive(), "stopped with no particles");
            system.Play();
            NAssert.IsTrue(system.isPlaying);
            NAssert.IsTrue(system.IsAlive());
            system.Pause();
            NAssert.IsTrue(system.isPaused);
            NAssert.IsFalse(system.isPlaying);
            NAssert.IsTrue(system.IsAlive(), "paused with no particles");
            system.Stop();
            system.Emit(3);
            NAssert.AreEqual(3, system.particleCount);
            NAssert.IsTrue(system.IsAlive(), "particles remain");
            system.Clear();
            NAssert.AreEqual(0, system.particleCount);
            NAssert.IsFalse(system.IsAlive());
            // Simulate leaves the system paused, with what a second of emission made.
#pragma warning disable 618
            system.enableEmission = true;
            system.emissionRate = 10;
#pragma warning restore 618
            system.Simulate(1.0f);
            NAssert.IsTrue(system.isPaused);
            NAssert.That(system.particleCount, Is.InRange(9, 11));
            // The simulation runs in fixed steps: the clock stands at the whole steps that fit.
            NAssert.AreEqual(WholeFixedSteps(1.0f), system.time, 1e-5f);
            // A time between steps leaves its remainder for later (steps cut to fit the time
            // would reach 1.01).
            system.Simulate(1.01f);
            NAssert.AreEqual(WholeFixedSteps(1.01f), system.time, 1e-5f);
            NAssert.Less(system.time, 1.005f);
        }

        // The clock after simulating t seconds in the engine's fixed steps, counted in float as
        // the update counts them.
        static float WholeFixedSteps(float t)
        {
            float step = Time.fixedDeltaTime, whole = 0f;
            while (t >= step)
            {
                whole += step;
                t -= step;
            }
            return whole;
        }

        [Test]
        public void EmitCountsBelowOneAndOverTheLimitAddNothing()
        {
            ParticleSystem system = NewSystem("Emit");
            system.maxParticles = 5;
            var rows = new[] { new { count = 0, live = 0 }, new { count = -3, live = 0 }, new { count = 3, live = 3 }, new { count = 10, live = 5 } };
            foreach (var row in rows)
            {
                system.Emit(row.count);
                NAssert.AreEqual(row.live, system.particleCount, "count " + row.count);
            }
        }

        [Test]
        public void HierarchyMethodsReachSystemsThroughSystemsOnly()
        {
            ParticleSystem root = NewSystem("Root");
            ParticleSystem child = NewSystem("Child", root.transform);
            GameObject plain = Keep(new GameObject("Plain"));
            plain.transform.SetParent(root.transform, false);
            ParticleSystem belowPlain = NewSystem("BelowPlain", plain.transform);
            ParticleSystem grandchild = NewSystem("Grandchild", child.transform);
            root.Play();
            NAssert.IsTrue(root.isPlaying);
            NAssert.IsTrue(child.isPlaying);
            NAssert.IsTrue(grandchild.isPlaying);
            NAssert.IsFalse(belowPlain.isPlaying);
            root.Pause();
            NAssert.IsTrue(grandchild.isPaused);
            root.Stop();
            NAssert.IsTrue(grandchild.isStopped);
            NAssert.IsTrue(belowPlain.isStopped);

            // A dead root and child, a live grandchild.
            grandchild.Emit(2);
            NAssert.IsTrue(root.IsAlive(true));
            NAssert.IsFalse(root.IsAlive(false));
            root.Clear();
            NAssert.AreEqual(0, grandchild.particleCount);
            NAssert.IsFalse(root.IsAlive());

            root.Play(false);
            NAssert.IsTrue(root.isPlaying);
            NAssert.IsFalse(child.isPlaying);
            // Simulate reaches children too and pauses them.
            root.Simulate(0.5f, true, true);
            NAssert.IsTrue(child.isPaused);
            NAssert.IsTrue(root.isPaused);

            // A destroyed child is passed over; a null system raises.
            Object.DestroyImmediate(child.gameObject);
            root.Play();
            NAssert.IsTrue(root.isPlaying);
            ParticleSystem none = null;
            NAssert.Throws<NullReferenceException>(() => none.Play());
        }

        [Test]
        public void EmitFormsFillWhatTheyDoNotGive()
        {
            ParticleSystem system = NewSystem("Forms");
            system.startColor = Color.red;
            system.startSize = 0.5f;
#pragma warning disable 618
            system.Emit(new Vector3(1, 2, 3), Vector3.up, 2.0f, 0.0f, new Color32(0, 255, 0, 255));
            NAssert.AreEqual(0, system.particleCount, "lifetime 0");
            system.Emit(new Vector3(1, 2, 3), Vector3.up, 2.0f, 4.0f, new Color32(0, 255, 0, 255));
#pragma warning restore 618
            ParticleSystem.Particle[] back = new ParticleSystem.Particle[4];
            NAssert.AreEqual(1, system.GetParticles(back));
            NAssert.AreEqual(new Vector3(1, 2, 3), back[0].position);
            NAssert.AreEqual(2.0f, back[0].startSize);
            NAssert.AreEqual(4.0f, back[0].startLifetime);
            NAssert.AreEqual(5u, back[0].randomSeed);
            NAssert.AreEqual(255, back[0].startColor.g);

#pragma warning disable 618
            ParticleSystem.Particle one = NewParticle(9, 3);
            one.lifetime = 8;
            system.Emit(one);
#pragma warning restore 618
            NAssert.AreEqual(2, system.GetParticles(back));
            NAssert.AreEqual(9.0f, back[1].position.x);
            NAssert.AreEqual(3.0f, back[1].lifetime, 1e-4f, "capped at its start lifetime");

            system.Clear();
            ParticleSystem.EmitParams emitParams = new ParticleSystem.EmitParams();
            emitParams.startColor = new Color32(10, 20, 30, 40);
            NAssert.IsTrue(emitParams.startColorSet);
            NAssert.IsFalse(emitParams.positionSet);
            system.Emit(emitParams, 3);
            NAssert.AreEqual(3, system.GetParticles(back));
            for (int i = 0; i < 3; ++i)
            {
                NAssert.AreEqual(new Color32(10, 20, 30, 40), back[i].startColor);
                NAssert.AreEqual(0.5f, back[i].startSize, "from the system");
            }
        }

        [Test]
        public void ParticleRotationsAreStoredInRadians()
        {
            ParticleSystem.Particle particle = new ParticleSystem.Particle();
            particle.rotation3D = new Vector3(0, 0, 180);
            particle.angularVelocity3D = new Vector3(90, 0, 0);
            NAssert.AreEqual(new Vector3(0, 0, 3.14159274f), (Vector3)PrivateField(particle, "m_Rotation"));
            NAssert.AreEqual(90 * 0.0174532924f, ((Vector3)PrivateField(particle, "m_AngularVelocity")).x);
        }

        [Test]
        public void DestroyedSystemRaisesBeforeTheJobsAreCompleted()
        {
            Engine.EnsureApplicationManagers();
            Engine.StepTimeFrames(2, 0.02);
            ParticleSystem live = NewSystem("Live");
            ParticleSystem gone = NewSystem("Gone");
#pragma warning disable 618
            live.enableEmission = true;
#pragma warning restore 618
            live.Play();
            Object.DestroyImmediate(gone);
            Action[] members =
            {
                () => GC.KeepAlive(gone.loop), () => gone.Play(false), () => gone.Emit(1), () => gone.GetParticles(new ParticleSystem.Particle[1]),
                () => gone.SetParticles(new ParticleSystem.Particle[1], 1), () => gone.startColor = Color.red, () => gone.playOnAwake = false,
                () => gone.IsAlive(false),
            };
            Engine.BeginParticleFrame();
            try
            {
                NAssert.IsTrue(Engine.ParticleJobsOutstanding());
                foreach (Action member in members)
                {
                    NAssert.Throws<NullReferenceException>(() => member());
                    NAssert.IsTrue(Engine.ParticleJobsOutstanding());
                }
                // A live system waits for them.
                NAssert.IsTrue(live.isPlaying);
                NAssert.IsFalse(Engine.ParticleJobsOutstanding());
            }
            finally
            {
                Engine.EndParticleFrame();
            }
        }
    }
}
