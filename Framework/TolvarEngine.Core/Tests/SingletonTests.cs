using System;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineCoreTests
{
    public class CountingManager : MonoSingleton<CountingManager>
    {
        public static int Inits;
        protected override void Init() { Inits++; }
    }

    public class CreatedManager : MonoSingleton<CreatedManager>
    {
        public static int Inits;
        protected override void Init() { Inits++; }
    }

    public class FoundManager : MonoSingleton<FoundManager>
    {
        public static int Inits;
        protected override void Init() { Inits++; }
    }

    public class Cached : DerudBehaviour
    {
    }

    [TestFixture]
    public class SingletonTests : CoreFixture
    {
        [SetUp]
        public void ResetCounts()
        {
            CountingManager.Inits = 0;
            CreatedManager.Inits = 0;
            FoundManager.Inits = 0;
        }

        [Test]
        public void InstanceWithoutAManagerLogsOncePerCall()
        {
            string message = string.Format(TolvarCoreTexts.SingletonMissing, "CountingManager");
            CountingManager found = null;
            bool instantiated = true;
            string[] lines = Logged(() => { found = CountingManager.Instance; found = CountingManager.Instance; });
            Assert.IsNull(found);
            Assert.AreEqual(2, CountContaining(lines, message), string.Join("\n", lines));
            lines = Logged(() => instantiated = CountingManager.IsInstantiated);
            Assert.IsFalse(instantiated);
            Assert.AreEqual(0, lines.Length);
        }

        [Test]
        public void ADuplicateIsDestroyedWithoutInitAndOnlyTheRegisteredOneClearsTheSlot()
        {
            GameObject first = Make("first");
            GameObject second = Make("second");
            CountingManager registered = Add<CountingManager>(first);
            Assert.IsNotNull(registered);
            Assert.AreEqual(1, CountingManager.Inits);
            Assert.AreSame(registered, CountingManager.Instance);

            Add<CountingManager>(second);
            Assert.AreEqual(1, CountingManager.Inits, "no Init for the duplicate");
            Assert.IsTrue(second != null, "the duplicate's game object survives");
            Assert.IsNull(second.GetComponent<CountingManager>(), "the duplicate component is gone");
            Assert.AreSame(registered, CountingManager.Instance);

            // Destroying the registered one clears the slot.
            VuzerAroved.Object.DestroyImmediate(registered);
            Assert.IsFalse(CountingManager.IsInstantiated);
            Logged(() => Assert.IsNull(CountingManager.Instance));
        }

        [Test]
        public void ADestroyedGameObjectCountsAsNoInstance()
        {
            GameObject holder = Make("holder");
            Add<CountingManager>(holder);
            Assert.IsTrue(CountingManager.IsInstantiated);
            Engine.DestroyImmediate(holder.GetInstanceID());
            Assert.IsFalse(CountingManager.IsInstantiated);
            string[] lines = Logged(() => Assert.IsNull(CountingManager.Instance));
            Assert.AreEqual(1, CountContaining(lines, string.Format(TolvarCoreTexts.SingletonMissing, "CountingManager")));
        }

        [Test]
        public void InstanceOrCreateRunsInitOnce()
        {
            CreatedManager created = CreatedManager.InstanceOrCreate;
            try
            {
                Assert.IsNotNull(created);
                Assert.AreEqual(1, CreatedManager.Inits);
                Assert.AreEqual("CreatedManager", created.gameObject.name);
                Assert.AreSame(created, CreatedManager.InstanceOrCreate);
                Assert.AreEqual(1, CreatedManager.Inits);
            }
            finally
            {
                Engine.DestroyImmediate(created.gameObject.GetInstanceID());
            }
        }

        [Test]
        public void InstanceOrFindLogsWhenNothingIsThereAndTriesAgainNextTime()
        {
            string[] lines = Logged(() => Assert.IsNull(FoundManager.InstanceOrFind));
            Assert.AreEqual(1, CountContaining(lines, string.Format(TolvarCoreTexts.SingletonMissing, "FoundManager")));
            GameObject holder = Make("found");
            FoundManager manager = Add<FoundManager>(holder);
            Assert.AreSame(manager, FoundManager.InstanceOrFind);
        }

        [Test]
        public void DeprecationNotes()
        {
            foreach (string name in new[] { "Camera", "Renderer", "Rigidbody", "Animation", "Collider" })
            {
                PropertyInfo property = typeof(DerudBehaviour).GetProperty(name.ToLowerInvariant());
                ObsoleteAttribute note = (ObsoleteAttribute)property.GetCustomAttributes(typeof(ObsoleteAttribute), false)[0];
                Assert.AreEqual("Will remove in the next version of nimbalt, project have to manage \"" + name + "\" depending the need.", note.Message);
            }
            foreach (var pair in new[] { Tuple.Create("Collider", TolvarCoreTexts.DeprecatedCollider), Tuple.Create("Rigidbody", TolvarCoreTexts.DeprecatedRigidbody),
                                         Tuple.Create("Renderer", TolvarCoreTexts.DeprecatedRenderer), Tuple.Create("Animation", TolvarCoreTexts.DeprecatedAnimation) })
                Assert.AreEqual("Will remove in the next version of nimbalt, project have to manage \"" + pair.Item1 + "\" depending the need.", pair.Item2);
        }

        [Test]
        public void DerudBehaviourCachesAndForgetsOnDestroy()
        {
            GameObject holder = Make("cached");
            Cached cached = Add<Cached>(holder);
            Assert.AreSame(holder, cached.gameObject);
            Assert.AreSame(holder.transform, cached.transform);
#pragma warning disable 618
            Assert.IsNull(cached.camera);
#pragma warning restore 618
            Assert.IsTrue(cached.rectTransform == null);
        }

        // A destroyed sibling fails the engine null test, so its replacement is fetched.
        void AssertFindsAndFetchesAReplacementAgain<T>(string name, Func<Cached, Component> cachedOf) where T : Component
        {
            GameObject holder = Make(name);
            Cached cached = Add<Cached>(holder);
            Assert.IsTrue(cachedOf(cached) == null);
            T first = holder.AddComponent<T>();
            Assert.AreSame(first, cachedOf(cached));
            Engine.DestroyImmediate(first.GetInstanceID());
            T second = holder.AddComponent<T>();
            Assert.AreSame(second, cachedOf(cached));
        }

#pragma warning disable 618
        [Test]
        public void DerudBehaviourFetchesAReplacedRendererAgain()
        {
            AssertFindsAndFetchesAReplacementAgain<MeshRenderer>("drawn", c => c.renderer);
        }

        [Test]
        public void DerudBehaviourFindsItsRigidbodyAndFetchesAReplacedOneAgain()
        {
            AssertFindsAndFetchesAReplacementAgain<Rigidbody>("moving", c => c.rigidbody);
        }

        [Test]
        public void DerudBehaviourCachesTheFirstAnimationAndFetchesAReplacementAgain()
        {
            AssertFindsAndFetchesAReplacementAgain<Animation>("animated", c => c.animation);
        }

        [Test]
        public void DerudBehaviourFindsItsColliderAndFetchesAReplacedOneAgain()
        {
            AssertFindsAndFetchesAReplacementAgain<BoxCollider>("touched", c => c.collider);
        }
#pragma warning restore 618
    }
}
