using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace CameraNUnitTests
{
    // The camera's target texture and buffers, and its cube renders, from script.
    [TestFixture]
    public class CameraTargetTests : CameraFixture
    {
        [Test]
        public void TheTargetTextureRoundTripsAndADestroyedOneReadsAsNone()
        {
            Assert.IsTrue(Engine.StartGraphics(64, 64), "the headless OpenGL ES device");
            Camera camera = MakeCamera("c");
            Assert.IsNull(camera.targetTexture);
            RenderTexture target = new RenderTexture(32, 32, 16);
            camera.targetTexture = target;
            Assert.AreSame(target, camera.targetTexture);
            camera.targetTexture = null;
            Assert.IsNull(camera.targetTexture);
            camera.targetTexture = target;
            Object.DestroyImmediate(target);
            Assert.IsTrue(camera.targetTexture == null);
        }

        [Test]
        public void SetTargetBuffersRefusesColourCountsOutsideOneToEight()
        {
            Assert.IsTrue(Engine.StartGraphics(64, 64), "the headless OpenGL ES device");
            Camera camera = MakeCamera("c");
            RenderTexture target = new RenderTexture(32, 32, 16);
            target.Create();
            camera.targetTexture = target;
            foreach (RenderBuffer[] colours in new[] { new RenderBuffer[0], new RenderBuffer[9] })
            {
                Engine.BeginLogCapture();
                camera.SetTargetBuffers(colours, target.depthBuffer);
                Engine.EndLogCapture();
                Assert.AreEqual(1, Engine.LogEntryCount(), colours.Length + " buffers");
                StringAssert.StartsWith("Invalid color buffer count for SetTargetBuffers", Engine.LogEntryMessage(0));
                Assert.AreSame(target, camera.targetTexture, "the camera is untouched");
            }
            // A texture's own buffers: the camera draws into them (and has no target texture).
            Engine.BeginLogCapture();
            camera.SetTargetBuffers(target.colorBuffer, target.depthBuffer);
            camera.SetTargetBuffers(new[] { target.colorBuffer }, target.depthBuffer);
            Engine.EndLogCapture();
            Assert.AreEqual(0, Engine.LogEntryCount());
            Assert.IsNull(camera.targetTexture);
            Object.DestroyImmediate(target);
        }

        [Test]
        public void SetTargetBuffersRefusesMixingScreenAndTextureBuffers()
        {
            Assert.IsTrue(Engine.StartGraphics(64, 64), "the headless OpenGL ES device");
            Camera camera = MakeCamera("c");
            RenderTexture target = new RenderTexture(32, 32, 16);
            target.Create();
            Engine.BeginLogCapture();
            camera.SetTargetBuffers(target.colorBuffer, new RenderBuffer());
            Engine.EndLogCapture();
            Assert.AreEqual(1, Engine.LogEntryCount());
            StringAssert.StartsWith("You're trying to mix color and depth buffers from RenderTexture and from screen.", Engine.LogEntryMessage(0));
            Object.DestroyImmediate(target);
        }

        [Test]
        public void RenderToCubemapRefusesANullOrFlatTextureAndRendersACubeOne()
        {
            Assert.IsTrue(Engine.StartGraphics(64, 64), "the headless OpenGL ES device");
            Camera camera = MakeCamera("c");
            Engine.BeginLogCapture();
            Assert.IsFalse(camera.RenderToCubemap((RenderTexture)null));
            RenderTexture flat = new RenderTexture(16, 16, 16);
            Assert.IsFalse(camera.RenderToCubemap(flat, 1));
            Engine.EndLogCapture();
            Assert.AreEqual(2, Engine.LogEntryCount());
            StringAssert.StartsWith("Cubemap must not be null", Engine.LogEntryMessage(0));
            StringAssert.StartsWith("Render texture must be a cubemap", Engine.LogEntryMessage(1));
            RenderTexture cube = new RenderTexture(16, 16, 16);
            cube.isCubemap = true;
            Assert.IsTrue(camera.RenderToCubemap(cube));
            Assert.IsTrue(camera.RenderToCubemap(cube, 0));
            Object.DestroyImmediate(flat);
            Object.DestroyImmediate(cube);
        }

        [Test]
        public void RenderWithShaderSkipsThePreAndPostRenderEvents()
        {
            Assert.IsTrue(Engine.StartGraphics(64, 64), "the headless OpenGL ES device");
            Camera camera = MakeCamera("c");
#pragma warning disable 618 // a shader made from text: the test has no shader assets
            Shader replacement = new Material("Shader \"Test/Replacement\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } " +
                "Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }").shader;
#pragma warning restore 618
            int cull = 0, render = 0, post = 0;
            Camera.onPreCull += c => cull++;
            Camera.onPreRender += c => render++;
            Camera.onPostRender += c => post++;
            camera.RenderWithShader(replacement, "RenderType");
            Assert.AreEqual(new[] { 1, 0, 0 }, new[] { cull, render, post });
            // Without a shader it is a plain script render.
            camera.RenderWithShader(null, "");
            Assert.AreEqual(new[] { 2, 1, 1 }, new[] { cull, render, post });
            // A camera's own replacement shader keeps its callbacks.
            camera.SetReplacementShader(replacement, "");
            camera.Render();
            camera.ResetReplacementShader();
            Assert.AreEqual(new[] { 3, 2, 2 }, new[] { cull, render, post });
        }
    }
}
