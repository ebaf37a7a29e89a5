using System;
using System.Runtime.CompilerServices;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Rendering;
using Object = VuzerAroved.Object;

namespace CameraNUnitTests
{
    // Recording into command buffers from script, their release, and the camera's lists of them.
    [TestFixture]
    public class CommandBufferTests : CameraFixture
    {
        static int CountLogged(string message)
        {
            int count = 0;
            for (int i = 0; i < Engine.LogEntryCount(); i++)
            {
                if (Engine.LogEntryMessage(i).Contains(message))
                    count++;
            }
            return count;
        }

        [Test]
        public void ANewBufferIsEmptyAndNamedUntilRenamed()
        {
            CommandBuffer buffer = new CommandBuffer();
            Assert.AreEqual("Unnamed command buffer", buffer.name);
            Assert.AreEqual(0, buffer.sizeInBytes);
            buffer.name = "Outline";
            Assert.AreEqual("Outline", buffer.name);
            buffer.Release();
        }

        [Test]
        public void RecordingGrowsTheStreamAndClearEmptiesIt()
        {
            CommandBuffer buffer = new CommandBuffer();
            buffer.DrawMesh(null, Matrix4x4.identity, null);
            int one = buffer.sizeInBytes;
            Assert.Greater(one, 0, "a draw with a null mesh is accepted");
            buffer.GetTemporaryRT(Shader.PropertyToID("_Temp"), 64, 64);
            buffer.SetRenderTarget(BuiltinRenderTextureType.CameraTarget);
            buffer.ClearRenderTarget(true, true, Color.black);
            buffer.Blit(BuiltinRenderTextureType.CurrentActive, "_Temp");
            buffer.ReleaseTemporaryRT(Shader.PropertyToID("_Temp"));
            Assert.Greater(buffer.sizeInBytes, one);
            buffer.Clear();
            Assert.AreEqual(0, buffer.sizeInBytes);
            buffer.Dispose();
        }

        [Test]
        public void GlobalsByNameAndByIdRecordAlike()
        {
            CommandBuffer byName = new CommandBuffer();
            CommandBuffer byId = new CommandBuffer();
            byName.SetGlobalFloat("_Strength", 2.0f);
            byId.SetGlobalFloat(Shader.PropertyToID("_Strength"), 2.0f);
            Assert.AreEqual(byName.sizeInBytes, byId.sizeInBytes);
            byName.SetGlobalColor("_Tint", Color.red);
            byId.SetGlobalVector(Shader.PropertyToID("_Tint"), new Vector4(1, 0, 0, 1));
            Assert.AreEqual(byName.sizeInBytes, byId.sizeInBytes, "a colour is recorded as a vector");
            byName.Release();
            byId.Release();
        }

        [Test]
        public void AReleasedBufferRaisesAndReleasesOnlyOnce()
        {
            CommandBuffer buffer = new CommandBuffer();
            buffer.Release();
            buffer.Dispose();
            Assert.Throws<NullReferenceException>(() => buffer.Clear());
            Assert.Throws<NullReferenceException>(() => { int size = buffer.sizeInBytes; });
            Assert.Throws<NullReferenceException>(() => Graphics.ExecuteCommandBuffer(buffer));
        }

        [Test]
        public void APluginEventNeedsACallback()
        {
            CommandBuffer buffer = new CommandBuffer();
            Assert.Throws<ArgumentException>(() => buffer.IssuePluginEvent(IntPtr.Zero, 1));
            Assert.AreEqual(0, buffer.sizeInBytes);
            buffer.Release();
        }

        [Test]
        public void OneToEightColourTargetsAreRecordedOthersAreRefused()
        {
            CommandBuffer buffer = new CommandBuffer();
            Engine.BeginLogCapture();
            buffer.SetRenderTarget(new RenderTargetIdentifier[9], BuiltinRenderTextureType.CameraTarget);
            buffer.SetRenderTarget(new RenderTargetIdentifier[0], BuiltinRenderTextureType.CameraTarget);
            Assert.AreEqual(2, CountLogged("Invalid color buffer count for SetRenderTarget"));
            Assert.AreEqual(0, buffer.sizeInBytes);
            buffer.DrawProceduralIndirect(Matrix4x4.identity, null, 0, MeshTopology.Triangles, null);
            Assert.AreEqual(1, CountLogged("CommandBuffer.DrawProceduralIndirect with null buffer"));
            Assert.AreEqual(0, buffer.sizeInBytes);
            Engine.EndLogCapture();
            RenderTargetIdentifier[] two = { BuiltinRenderTextureType.GBuffer0, BuiltinRenderTextureType.GBuffer1 };
            buffer.SetRenderTarget(two, BuiltinRenderTextureType.CameraTarget);
            Assert.Greater(buffer.sizeInBytes, 0);
            buffer.Release();
        }

        [Test]
        public void IdentifiersOfANameAndOfItsIdAreEqual()
        {
            Assert.AreEqual(new RenderTargetIdentifier("_Blur"), new RenderTargetIdentifier(Shader.PropertyToID("_Blur")));
            Assert.AreEqual("(0, " + Shader.PropertyToID("_Blur") + ", 0)", ((RenderTargetIdentifier)"_Blur").ToString());
            Assert.AreEqual("(2, -1, 0)", ((RenderTargetIdentifier)BuiltinRenderTextureType.CameraTarget).ToString());
            Texture2D texture = new Texture2D(4, 4);
            Assert.AreEqual("(0, -1, " + texture.GetInstanceID() + ")", new RenderTargetIdentifier(texture).ToString());
            Object.DestroyImmediate(texture);
            Assert.AreEqual(new RenderTargetIdentifier((Texture)null), new RenderTargetIdentifier(texture), "a destroyed texture names none");
            Assert.AreEqual("(0, -1, 0)", new RenderTargetIdentifier(texture).ToString());
        }

        [Test]
        public void TheCameraHoldsItsBuffersBeyondTheScriptObjects()
        {
            Camera camera = MakeCamera("Events");
            CommandBuffer buffer = new CommandBuffer();
            buffer.name = "Twice";
            camera.AddCommandBuffer(CameraEvent.AfterForwardOpaque, buffer);
            camera.AddCommandBuffer(CameraEvent.AfterForwardOpaque, buffer);
            camera.AddCommandBuffer(CameraEvent.BeforeImageEffects, new CommandBuffer());
            Assert.AreEqual(3, camera.commandBufferCount);

            CommandBuffer[] listed = camera.GetCommandBuffers(CameraEvent.AfterForwardOpaque);
            Assert.AreEqual(2, listed.Length);
            Assert.AreEqual("Twice", listed[0].name);
            Assert.AreNotSame(listed[0], buffer, "new script objects on every call");
            listed[0].Release();
            listed[1].Release();
            buffer.Release();
            Assert.AreEqual(3, camera.commandBufferCount, "the camera keeps its references");
            Assert.AreEqual("Twice", camera.GetCommandBuffers(CameraEvent.AfterForwardOpaque)[1].name);

            camera.RemoveCommandBuffers(CameraEvent.BeforeImageEffects);
            Assert.AreEqual(2, camera.commandBufferCount);
            CommandBuffer again = camera.GetCommandBuffers(CameraEvent.AfterForwardOpaque)[0];
            camera.RemoveCommandBuffer(CameraEvent.AfterForwardOpaque, again);
            Assert.AreEqual(0, camera.commandBufferCount, "every occurrence is removed");
            Assert.AreEqual("Twice", again.name, "the script object still holds its own reference");
            again.Release();

            camera.AddCommandBuffer(CameraEvent.AfterEverything, new CommandBuffer());
            camera.AddCommandBuffer(CameraEvent.BeforeGBuffer, new CommandBuffer());
            camera.RemoveAllCommandBuffers();
            Assert.AreEqual(0, camera.commandBufferCount);
        }

        [Test]
        public void ANullBufferIsRefusedWithAMessage()
        {
            Camera camera = MakeCamera("Refusing");
            Engine.BeginLogCapture();
            camera.AddCommandBuffer(CameraEvent.AfterEverything, null);
            Assert.AreEqual(1, CountLogged("A null command buffer was passed to Camera.AddCommandBuffer"));
            Engine.EndLogCapture();
            Assert.AreEqual(0, camera.commandBufferCount);
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void MakeGarbageBuffers(int count)
        {
            for (int i = 0; i < count; ++i)
                new CommandBuffer().SetGlobalFloat("_F", i);
        }

        // The finaliser runs on its own thread: the buffers' last references wait in the main
        // thread's release queue (a conservative scan may keep some alive, so not all need be).
        [Test]
        public void FinalisedBuffersAreReleasedOnTheMainThread()
        {
            Engine.DrainMainThreadReleases();
            MakeGarbageBuffers(8);
            GC.Collect();
            GC.WaitForPendingFinalizers();
            Assert.Greater(Engine.QueuedMainThreadReleases(), 0, "no finaliser release reached the queue");
            Engine.DrainMainThreadReleases();
            Assert.AreEqual(0, Engine.QueuedMainThreadReleases());
        }
    }
}
