using System;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.Particles
{
    [TestFixture]
    public class ParticleRendererAndEventTests : ParticleFixture
    {
        // A system brings the renderer that draws it.
        ParticleSystemRenderer NewRenderer()
        {
            return NewSystem("Drawn").GetComponent<ParticleSystemRenderer>();
        }

        [Test]
        public void RendererSettingsAreStoredAsGiven()
        {
            ParticleSystemRenderer renderer = NewRenderer();
            var rows = new[]
            {
                new { name = "lengthScale", set = (Action)(() => renderer.lengthScale = -2.5f), get = (Func<object>)(() => renderer.lengthScale), value = (object)-2.5f },
                new { name = "velocityScale", set = (Action)(() => renderer.velocityScale = 0.75f), get = (Func<object>)(() => renderer.velocityScale), value = (object)0.75f },
                new { name = "cameraVelocityScale", set = (Action)(() => renderer.cameraVelocityScale = 3.0f), get = (Func<object>)(() => renderer.cameraVelocityScale), value = (object)3.0f },
                new { name = "normalDirection", set = (Action)(() => renderer.normalDirection = 0.5f), get = (Func<object>)(() => renderer.normalDirection), value = (object)0.5f },
                new { name = "minParticleSize", set = (Action)(() => renderer.minParticleSize = 0.1f), get = (Func<object>)(() => renderer.minParticleSize), value = (object)0.1f },
                new { name = "maxParticleSize", set = (Action)(() => renderer.maxParticleSize = 4.0f), get = (Func<object>)(() => renderer.maxParticleSize), value = (object)4.0f },
                new { name = "sortingFudge", set = (Action)(() => renderer.sortingFudge = -7.0f), get = (Func<object>)(() => renderer.sortingFudge), value = (object)-7.0f },
                new { name = "alignment", set = (Action)(() => renderer.alignment = ParticleSystemRenderSpace.Local), get = (Func<object>)(() => renderer.alignment), value = (object)ParticleSystemRenderSpace.Local },
                new { name = "sortMode", set = (Action)(() => renderer.sortMode = ParticleSystemSortMode.YoungestInFront), get = (Func<object>)(() => renderer.sortMode), value = (object)ParticleSystemSortMode.YoungestInFront },
                new { name = "renderMode", set = (Action)(() => renderer.renderMode = ParticleSystemRenderMode.Mesh), get = (Func<object>)(() => renderer.renderMode), value = (object)ParticleSystemRenderMode.Mesh },
                // The render mode keeps 16 bits.
                new { name = "renderMode 16 bits", set = (Action)(() => renderer.renderMode = (ParticleSystemRenderMode)0x10002), get = (Func<object>)(() => renderer.renderMode), value = (object)ParticleSystemRenderMode.HorizontalBillboard },
                new { name = "pivot", set = (Action)(() => renderer.pivot = new Vector3(1, -2, 3)), get = (Func<object>)(() => renderer.pivot), value = (object)new Vector3(1, -2, 3) },
            };
            foreach (var row in rows)
            {
                row.set();
                NAssert.AreEqual(row.value, row.get(), row.name);
            }
        }

        [Test]
        public void RendererMeshIsTakenByReference()
        {
            ParticleSystemRenderer renderer = NewRenderer();
            NAssert.IsNull(renderer.mesh);
            Mesh mesh = Keep(new Mesh());
            mesh.vertices = new[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0) };
            mesh.triangles = new[] { 0, 1, 2 };
            renderer.mesh = mesh;
            NAssert.AreSame(mesh, renderer.mesh);
            renderer.mesh = null;
            NAssert.IsNull(renderer.mesh);
            // A destroyed mesh is no mesh, and raises nothing.
            Mesh gone = new Mesh();
            Object.DestroyImmediate(gone);
            renderer.mesh = gone;
            NAssert.IsTrue(renderer.mesh == null);
            Object.DestroyImmediate(renderer);
            NAssert.Throws<NullReferenceException>(() => renderer.lengthScale = 1);
            NAssert.Throws<NullReferenceException>(() => GC.KeepAlive(renderer.mesh));
        }

        [Test]
        public void CollisionEventQueriesOfASystemWithoutHits()
        {
            ParticleSystem system = NewSystem("Events");
            NAssert.AreEqual(0, system.GetSafeCollisionEventSize());
            NAssert.AreEqual(0, system.GetCollisionEvents(system.gameObject, new ParticleCollisionEvent[4]));
            NAssert.AreEqual(0, system.GetCollisionEvents(system.gameObject, null));
            NAssert.Throws<NullReferenceException>(() => system.GetCollisionEvents(null, new ParticleCollisionEvent[4]));
            GameObject gone = new GameObject("Gone");
            Object.DestroyImmediate(gone);
            NAssert.Throws<NullReferenceException>(() => system.GetCollisionEvents(gone, new ParticleCollisionEvent[4]));
            Object.DestroyImmediate(system);
            NAssert.Throws<NullReferenceException>(() => system.GetSafeCollisionEventSize());
        }

        static ParticleCollisionEvent EventWithCollider(int instanceID)
        {
            object boxed = new ParticleCollisionEvent();
            boxed.GetType().GetField("m_ColliderInstanceID", System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic)
                .SetValue(boxed, instanceID);
            return (ParticleCollisionEvent)boxed;
        }

        [Test]
        public void CollisionEventColliderLookups()
        {
            BoxCollider box = Keep(new GameObject("Box")).AddComponent<BoxCollider>();
            BoxCollider2D box2D = Keep(new GameObject("Box2D")).AddComponent<BoxCollider2D>();
            Transform notACollider = Keep(new GameObject("Plain")).transform;
#pragma warning disable 618
            var rows = new[]
            {
                new { name = "3D", id = box.GetInstanceID(), collider = (Component)box, component = (Component)box },
                new { name = "2D", id = box2D.GetInstanceID(), collider = (Component)null, component = (Component)box2D },
                new { name = "other component", id = notACollider.GetInstanceID(), collider = (Component)null, component = (Component)notACollider },
                new { name = "game object", id = notACollider.gameObject.GetInstanceID(), collider = (Component)null, component = (Component)null },
                new { name = "none", id = 0, collider = (Component)null, component = (Component)null },
            };
            foreach (var row in rows)
            {
                ParticleCollisionEvent hit = EventWithCollider(row.id);
                NAssert.AreSame(row.collider, hit.collider, row.name);
                NAssert.AreSame(row.component, hit.colliderComponent, row.name);
            }
#pragma warning restore 618
        }
    }
}
