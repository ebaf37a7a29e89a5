using System;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

#pragma warning disable 618 // obsolete members are tested as they are

namespace DerudTests.InputApi
{
    // Screen and SystemInfo of the test host: no shell screen, no graphics device started.
    [TestFixture]
    public class DeviceTests
    {
        [Test]
        public void ScreenWithoutAShellIsEmptyAndListsNoModes()
        {
            NAssert.AreEqual(0, Screen.width);
            NAssert.AreEqual(0, Screen.height);
            NAssert.AreEqual(0.0f, Screen.dpi);
            NAssert.AreEqual("0 x 0 @ 0Hz", new Resolution().ToString());
            Resolution[] modes = Screen.resolutions;
            NAssert.IsNotNull(modes);
            NAssert.AreEqual(0, modes.Length, "a handheld's screen manager lists no display modes");
        }

        [Test]
        public void SystemFactsOfThisMachine()
        {
            StringAssert.StartsWith("Linux ", SystemInfo.operatingSystem);
            NAssert.AreEqual("x86_64", SystemInfo.processorType);
            NAssert.AreEqual(SystemInfo.processorType, SystemInfo.deviceModel);
            NAssert.AreEqual(0, SystemInfo.processorFrequency);
            NAssert.GreaterOrEqual(SystemInfo.processorCount, 1);
            NAssert.Greater(SystemInfo.systemMemorySize, 0);
            NAssert.IsNotNull(SystemInfo.deviceName);
            NAssert.AreEqual(DeviceType.Handheld, SystemInfo.deviceType);
        }

        [Test]
        public void SensorAnswersOfADeviceWithoutMotionHardware()
        {
            NAssert.IsTrue(SystemInfo.supportsAccelerometer);
            NAssert.IsTrue(SystemInfo.supportsLocationService);
            NAssert.IsFalse(SystemInfo.supportsGyroscope);
            NAssert.IsFalse(SystemInfo.supportsVibration);
            NAssert.AreEqual(-1, SystemInfo.graphicsPixelFillrate);
            NAssert.IsTrue(SystemInfo.supportsVertexPrograms);
        }

        [Test]
        public void GraphicsMembersReadTheCapabilityRecord()
        {
            NAssert.IsNotNull(SystemInfo.graphicsDeviceName);
            NAssert.IsNotNull(SystemInfo.graphicsDeviceVendor);
            NAssert.IsNotNull(SystemInfo.graphicsDeviceVersion);
            NAssert.GreaterOrEqual(SystemInfo.graphicsMemorySize, 0);
            NAssert.IsFalse(SystemInfo.graphicsMultiThreaded);
            NAssert.IsTrue(SystemInfo.supportsStencil == 0 || SystemInfo.supportsStencil == 1);
            if (!SystemInfo.supportsRenderTextures)
            {
                NAssert.AreEqual(0, SystemInfo.supportedRenderTargetCount);
                NAssert.IsFalse(SystemInfo.supportsRenderToCubemap);
            }
        }

        [TestCase(0, false), TestCase(1, true), TestCase(61, true), TestCase(62, false), TestCase(-1, false)]
        public void TextureFormatsOutsideOneToSixtyOneRaise(int format, bool valid)
        {
            if (valid)
            {
                SystemInfo.SupportsTextureFormat((TextureFormat)format);
                return;
            }
            ArgumentException e = NAssert.Throws<ArgumentException>(() => SystemInfo.SupportsTextureFormat((TextureFormat)format));
            NAssert.AreEqual("Failed SupportsTextureFormat; format is not a valid TextureFormat", e.Message);
        }

        [TestCase(0, true), TestCase(21, true), TestCase(22, false), TestCase(-1, false)]
        public void RenderTextureFormatsOutsideZeroToTwentyOneRaise(int format, bool valid)
        {
            if (valid)
            {
                if (!SystemInfo.supportsRenderTextures)
                    NAssert.IsFalse(SystemInfo.SupportsRenderTextureFormat((RenderTextureFormat)format));
                return;
            }
            ArgumentException e = NAssert.Throws<ArgumentException>(() => SystemInfo.SupportsRenderTextureFormat((RenderTextureFormat)format));
            NAssert.AreEqual("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat", e.Message);
        }

        [Test]
        public void TheRendererIsTheNullDeviceOrOpenGLES3AndTheDeviceHasAnIdentifier()
        {
            VuzerAroved.Rendering.GraphicsDeviceType type = SystemInfo.graphicsDeviceType;
            NAssert.IsTrue(type == VuzerAroved.Rendering.GraphicsDeviceType.Null || type == VuzerAroved.Rendering.GraphicsDeviceType.OpenGLES3, type.ToString());
            NAssert.IsNotNull(SystemInfo.deviceUniqueIdentifier);
        }
    }
}
