using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Rendering;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.RenderedApi
{
    // Command buffers recorded from script and run by the engine on the headless device: at a
    // camera's event, and at once through Graphics.ExecuteCommandBuffer.
    [TestFixture]
    public class CommandBufferRenderTests
    {
        const int kSize = 64;
        readonly List<Object> m_Made = new List<Object>();

        [TestFixtureSetUp]
        public void StartDevice()
        {
            NAssert.IsTrue(Engine.StartGraphics(kSize, kSize), "the EGL surfaceless platform (Mesa llvmpipe) is required");
        }

        [TearDown]
        public void DestroyMade()
        {
            RenderTexture.active = null;
            for (int i = m_Made.Count - 1; i >= 0; --i)
            {
                if (m_Made[i] != null)
                    Object.DestroyImmediate(m_Made[i]);
            }
            m_Made.Clear();
        }

        T Keep<T>(T made) where T : Object
        {
            m_Made.Add(made);
            return made;
        }

        Color32 CentreOf(RenderTexture target)
        {
            RenderTexture.active = target;
            Texture2D texture = Keep(new Texture2D(kSize, kSize, TextureFormat.ARGB32, false));
            texture.ReadPixels(new Rect(0, 0, kSize, kSize), 0, 0);
            texture.Apply();
            RenderTexture.active = null;
            return texture.GetPixels32()[(kSize / 2) * kSize + kSize / 2];
        }

        static void AssertColour(Color32 expected, Color32 actual, string what)
        {
            NAssert.AreEqual(expected.r, actual.r, what + " (red)");
            NAssert.AreEqual(expected.g, actual.g, what + " (green)");
            NAssert.AreEqual(expected.b, actual.b, what + " (blue)");
        }

        [Test]
        public void ABufferAtACameraEventClearsTheCameraTarget()
        {
            RenderTexture target = Keep(new RenderTexture(kSize, kSize, 24));
            GameObject holder = Keep(new GameObject("camera"));
            Camera camera = holder.AddComponent<Camera>();
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0.1f, 0.1f, 0.1f, 1f);
            camera.targetTexture = target;
            camera.Render();
            AssertColour(new Color32(26, 26, 26, 255), CentreOf(target), "the background alone");

            CommandBuffer buffer = new CommandBuffer();
            buffer.ClearRenderTarget(false, true, Color.red);
            camera.AddCommandBuffer(CameraEvent.AfterForwardOpaque, buffer);
            camera.Render();
            AssertColour(new Color32(255, 0, 0, 255), CentreOf(target), "cleared at the event");

            camera.RemoveCommandBuffer(CameraEvent.AfterForwardOpaque, buffer);
            camera.Render();
            AssertColour(new Color32(26, 26, 26, 255), CentreOf(target), "removed");
            buffer.Release();
        }

        // A script boolean is a byte, any one but 0 true: asked with another byte than 1, the
        // clear clears the colour.
        [Test]
        public void AClearTakesAnyNonZeroByteAsTrue()
        {
            RenderTexture target = Keep(new RenderTexture(kSize, kSize, 24));
            target.Create();
            CommandBuffer buffer = new CommandBuffer();
            buffer.SetRenderTarget(target);
            buffer.ClearRenderTarget(false, true, Color.blue);
            buffer.ClearRenderTarget(false, Engine.BooleanOfByte(2), Color.green);
            Graphics.ExecuteCommandBuffer(buffer);
            AssertColour(new Color32(0, 255, 0, 255), CentreOf(target), "cleared to the second colour");
            buffer.Release();
        }

        [Test]
        public void AnExecutedBufferClearsATextureTargetAndFindsItsTemporaries()
        {
            RenderTexture target = Keep(new RenderTexture(kSize, kSize, 24));
            target.Create();
            int temporary = Shader.PropertyToID("_CommandBufferTemp");
            CommandBuffer buffer = new CommandBuffer();
            buffer.name = "Through a temporary";
            buffer.GetTemporaryRT(temporary, kSize, kSize, 16);
            buffer.SetRenderTarget(temporary);
            buffer.ClearRenderTarget(true, true, Color.blue);
            buffer.SetGlobalTexture("_CommandBufferInput", temporary);
            buffer.ReleaseTemporaryRT(temporary);
            buffer.SetRenderTarget(target);
            buffer.ClearRenderTarget(true, true, Color.green);
            Engine.BeginLogCapture();
            Graphics.ExecuteCommandBuffer(buffer);
            int logged = Engine.LogEntryCount();
            Engine.EndLogCapture();
            NAssert.AreEqual(0, logged, "every target resolved");
            AssertColour(new Color32(0, 255, 0, 255), CentreOf(target), "cleared as a texture target");

            // A temporary that was never taken is reported when the buffer runs, not when recorded.
            buffer.Clear();
            buffer.SetRenderTarget("_NeverTaken");
            Engine.BeginLogCapture();
            Graphics.ExecuteCommandBuffer(buffer);
            bool reported = false;
            for (int i = 0; i < Engine.LogEntryCount(); i++)
                reported |= Engine.LogEntryMessage(i).Contains("CommandBuffer: temporary render texture _NeverTaken not found while executing Through a temporary");
            Engine.EndLogCapture();
            NAssert.IsTrue(reported);
            buffer.Release();
        }
    }
}
