using System.Collections.Generic;
using System.Reflection;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace DerudTests.Particles
{
    // Game objects made by the tests, destroyed after each.
    public abstract class ParticleFixture
    {
        readonly List<Object> m_Made = new List<Object>();

        [TearDown]
        public void DestroyMade()
        {
            foreach (Object made in m_Made)
            {
                if (made != null)
                    Object.DestroyImmediate(made);
            }
            m_Made.Clear();
        }

        protected T Keep<T>(T made) where T : Object
        {
            m_Made.Add(made);
            return made;
        }

        // A stopped, empty system on a new game object, under parent when one is given (it
        // played on awake). Emission is off, so only what a test emits lives.
        protected ParticleSystem NewSystem(string name, Transform parent = null)
        {
            GameObject go = Keep(new GameObject(name));
            if (parent != null)
                go.transform.SetParent(parent, false);
            ParticleSystem system = go.AddComponent<ParticleSystem>();
#pragma warning disable 618
            system.enableEmission = false;
#pragma warning restore 618
            system.Stop(false);
            system.Clear(false);
            return system;
        }

        protected static ParticleSystem.Particle NewParticle(float x, float lifetime)
        {
            ParticleSystem.Particle particle = new ParticleSystem.Particle();
            particle.position = new Vector3(x, 0, 0);
            particle.startLifetime = lifetime;
            particle.lifetime = lifetime;
            particle.startSize = 1;
            particle.startColor = new Color32(255, 255, 255, 255);
            return particle;
        }

        protected static ParticleSystem.Particle[] NewParticles(int count)
        {
            ParticleSystem.Particle[] particles = new ParticleSystem.Particle[count];
            for (int i = 0; i < count; ++i)
                particles[i] = NewParticle(i, 10);
            return particles;
        }

        // A private field of a script struct, as native code sees it.
        protected static object PrivateField(object boxed, string name)
        {
            return boxed.GetType().GetField(name, BindingFlags.Instance | BindingFlags.NonPublic).GetValue(boxed);
        }
    }
}
