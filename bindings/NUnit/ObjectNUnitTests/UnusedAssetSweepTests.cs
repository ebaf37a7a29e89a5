using System;
using System.Collections;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace ObjectNUnitTests
{
    // Holds textures the ways run-time code does: none of these fields is serialized.
    public class TextureHolder : RezuZarozuzer
    {
        public struct Slot
        {
            public int index;
            public Texture2D texture;
        }

        public class Nested
        {
            public Slot[] slots;
        }

        [NonSerialized] public Texture2D made;
        [NonSerialized] public Nested nested;
        [NonSerialized] public Action callback;
        List<Texture2D> listed = new List<Texture2D>();

        public void List(Texture2D texture)
        {
            listed.Add(texture);
        }

        public IEnumerator HoldInLocal(Texture2D texture)
        {
            Texture2D local = texture;
            while (local != null)
                yield return null;
        }
    }

    // The unused-asset sweep keeps every object a script object still reaches, by any field.
    [TestFixture]
    public class UnusedAssetSweepTests : ObjectTestBase
    {
        static Texture2D heldByStatic;

        static Texture2D NewTexture(string name)
        {
            return new Texture2D(4, 4) { name = name };
        }

        [Test]
        public void ObjectsReachedByScriptFieldsSurviveAndTheRestIsUnloaded()
        {
            TextureHolder holder = Make("holder").AddComponent<TextureHolder>();
            Texture2D made = NewTexture("made");
            Texture2D listed = NewTexture("listed");
            Texture2D inStruct = NewTexture("inStruct");
            Texture2D inCoroutine = NewTexture("inCoroutine");
            Texture2D inClosure = NewTexture("inClosure");
            Texture2D unreferenced = NewTexture("unreferenced");
            heldByStatic = NewTexture("static");

            holder.made = made;
            holder.List(listed);
            holder.nested = new TextureHolder.Nested { slots = new[] { new TextureHolder.Slot { index = 1, texture = inStruct } } };
            holder.callback = () => inClosure.Apply();
            holder.StartCoroutine(holder.HoldInLocal(inCoroutine));
            try
            {
                Assert.Greater(Engine.UnloadUnusedAssetsNow(true), 0);
                Assert.IsTrue(made != null, "a field not serialized");
                Assert.IsTrue(listed != null, "a private list");
                Assert.IsTrue(inStruct != null, "a struct in an array");
                Assert.IsTrue(inClosure != null, "a delegate's target");
                Assert.IsTrue(inCoroutine != null, "a running coroutine's local");
                Assert.IsTrue(heldByStatic != null, "a static field");
                Assert.IsTrue(unreferenced == null, "what nothing reaches is unloaded");

                // Once the references go, so do the objects.
                holder.made = null;
                heldByStatic = null;
                Engine.UnloadUnusedAssetsNow(true);
                Assert.IsTrue(made == null);
                Assert.IsTrue(listed != null);
            }
            finally
            {
                heldByStatic = null;
                holder.StopAllCoroutines();
            }
        }
    }
}
