using System;
using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.ParticlesLegacy
{
    // Game objects made by the tests, destroyed after each.
    public abstract class LegacyParticleFixture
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

        // An ellipsoid emitter that emits only what a test asks for.
        protected ParticleEmitter NewEmitter(string name)
        {
            GameObject go = Keep(new GameObject(name));
            ParticleEmitter emitter = go.AddComponent<EllipsoidParticleEmitter>();
            emitter.emit = false;
            return emitter;
        }

        protected static Particle NewParticle(float x, float energy, float startEnergy)
        {
            Particle particle = new Particle();
            particle.position = new Vector3(x, 0, 0);
            particle.size = 1;
            particle.energy = energy;
            particle.startEnergy = startEnergy;
            particle.color = Color.white;
            return particle;
        }

        // Each row sets a member and reads it back; the expected value names the row on failure.
        protected struct Row
        {
            public string name;
            public Action set;
            public Func<object> get;
            public object expected;

            public Row(string name, Action set, Func<object> get, object expected)
            {
                this.name = name;
                this.set = set;
                this.get = get;
                this.expected = expected;
            }
        }

        protected static void CheckRows(params Row[] rows)
        {
            foreach (Row row in rows)
            {
                row.set();
                NAssert.AreEqual(row.expected, row.get(), row.name);
            }
        }

        // Every call on a destroyed component raises the null-reference exception.
        protected static void CheckAllRaise(string what, params Action[] calls)
        {
            for (int i = 0; i < calls.Length; ++i)
                NAssert.Throws<NullReferenceException>(() => calls[i](), what + " call " + i);
        }
    }
}
