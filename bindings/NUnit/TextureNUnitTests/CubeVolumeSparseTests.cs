using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.TextureApi
{
    // Cube maps face by face, volume textures level by level, and sparse textures on a device
    // without them.
    [TestFixture]
    public class CubeVolumeSparseTests : TextureFixture
    {
        const string NotReadable = "Texture '{0}' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in the Texture Import Settings.";

        [TearDown]
        public void DestroyOtherTextures()
        {
            foreach (Texture texture in Object.FindObjectsOfType<Cubemap>())
                Engine.DestroyImmediate(texture.GetInstanceID());
            foreach (Texture texture in Object.FindObjectsOfType<Texture3D>())
                Engine.DestroyImmediate(texture.GetInstanceID());
        }

        static Color[] Solid(int count, Color color)
        {
            Color[] colors = new Color[count];
            for (int i = 0; i < count; ++i)
                colors[i] = color;
            return colors;
        }

        [Test]
        public void CubemapIsSixSquareFacesWithMipmaps()
        {
            Cubemap cubemap = new Cubemap(16, TextureFormat.ARGB32, true);
            NAssert.AreEqual(16, cubemap.width);
            NAssert.AreEqual(16, cubemap.height);
            NAssert.AreEqual(5, cubemap.mipmapCount);
            NAssert.AreEqual(TextureFormat.ARGB32, cubemap.format);
            NAssert.AreEqual(1, new Cubemap(8, TextureFormat.RGB24, false).mipmapCount);
            NAssert.AreEqual(256, cubemap.GetPixels(CubemapFace.NegativeZ).Length);
            NAssert.AreEqual(64, cubemap.GetPixels(CubemapFace.NegativeZ, 1).Length);
            NAssert.AreEqual(1, cubemap.GetPixels(CubemapFace.NegativeZ, 4).Length, "the smallest level");
        }

        [Test]
        public void PixelsBelongToTheirFace()
        {
            Cubemap cubemap = new Cubemap(4, TextureFormat.ARGB32, false);
            cubemap.SetPixels(Solid(16, Color.black), CubemapFace.PositiveY);
            cubemap.SetPixels(Solid(16, Color.black), CubemapFace.NegativeX);
            cubemap.SetPixel(CubemapFace.PositiveY, 2, 3, Color.red);
            NAssert.AreEqual(Color.red, cubemap.GetPixel(CubemapFace.PositiveY, 2, 3));
            NAssert.AreEqual(Color.black, cubemap.GetPixel(CubemapFace.NegativeX, 2, 3));
            Color[] face = cubemap.GetPixels(CubemapFace.PositiveY);
            NAssert.AreEqual(Color.red, face[3 * 4 + 2], "row by row, bottom row first");
            NAssert.AreEqual(Color.black, face[2 * 4 + 3]);
        }

        [Test]
        public void AShortArrayWritesNothing()
        {
            Cubemap cubemap = new Cubemap(4, TextureFormat.ARGB32, false);
            cubemap.SetPixels(Solid(16, Color.black), CubemapFace.PositiveX);
            string[] logged = LoggedDuring(() => cubemap.SetPixels(Solid(15, Color.white), CubemapFace.PositiveX));
            NAssert.AreEqual(1, logged.Length, string.Join("\n", logged));
            StringAssert.Contains("Array size must be at least width*height", logged[0]);
            NAssert.AreEqual(Color.black, cubemap.GetPixel(CubemapFace.PositiveX, 0, 0));
            LoggedDuring(() => cubemap.SetPixels(null, CubemapFace.PositiveX));
            NAssert.AreEqual(Color.black, cubemap.GetPixel(CubemapFace.PositiveX, 0, 0));
        }

        [TestCase(12)]
        [TestCase(0)]
        [TestCase(-4)]
        public void InvalidSizesRefuseCreationAndLeaveNoTexture(int size)
        {
            int before = Object.FindObjectsOfType<Cubemap>().Length;
            DerudException error = null;
            LoggedDuring(() => error = NAssert.Throws<DerudException>(() => new Cubemap(size, TextureFormat.ARGB32, false)));
            NAssert.AreEqual("Failed to create texture because of invalid parameters.", error.Message);
            NAssert.AreEqual(before, Object.FindObjectsOfType<Cubemap>().Length);
        }

        [Test]
        public void ApplyKeepsTheCubeReadableUnlessAsked()
        {
            Cubemap cubemap = new Cubemap(8, TextureFormat.ARGB32, true);
            cubemap.name = "sky";
            cubemap.SetPixels(Solid(64, Color.green), CubemapFace.PositiveZ);
            cubemap.Apply();
            NAssert.AreEqual(Color.green, cubemap.GetPixel(CubemapFace.PositiveZ, 1, 1));
            NAssert.AreEqual(Color.green, cubemap.GetPixels(CubemapFace.PositiveZ, 3)[0], "the mipmaps were rebuilt");
            cubemap.Apply(false, true);
            DerudException error = NAssert.Throws<DerudException>(() => cubemap.GetPixel(CubemapFace.PositiveZ, 1, 1));
            NAssert.AreEqual(string.Format(NotReadable, "sky"), error.Message);
            NAssert.Throws<DerudException>(() => cubemap.SetPixels(Solid(64, Color.red), CubemapFace.PositiveZ));
            NAssert.Throws<DerudException>(() => cubemap.Apply());
        }

        // Faces of distinct colours: smoothing blends the border texels of each face with its
        // neighbours and leaves the middle alone; no argument means a border one texel wide.
        Cubemap MakeColouredCube()
        {
            Cubemap cubemap = new Cubemap(8, TextureFormat.ARGB32, true);
            Color[] colours = { Color.red, Color.green, Color.blue, Color.yellow, Color.cyan, Color.magenta };
            for (int face = 0; face < 6; ++face)
                cubemap.SetPixels(Solid(64, colours[face]), (CubemapFace)face);
            return cubemap;
        }

        [Test]
        public void SmoothEdgesBlendsAOneTexelBorderByDefault()
        {
            Cubemap byDefault = MakeColouredCube();
            Cubemap oneWide = MakeColouredCube();
            Cubemap threeWide = MakeColouredCube();
            byDefault.SmoothEdges();
            oneWide.SmoothEdges(1);
            threeWide.SmoothEdges(3);
            NAssert.AreNotEqual(Color.red, byDefault.GetPixel(CubemapFace.PositiveX, 0, 4), "the border changed");
            NAssert.AreEqual(Color.red, byDefault.GetPixel(CubemapFace.PositiveX, 4, 4), "the middle kept");
            for (int face = 0; face < 6; ++face)
                CollectionAssert.AreEqual(oneWide.GetPixels((CubemapFace)face), byDefault.GetPixels((CubemapFace)face), "face " + face);
            CollectionAssert.AreNotEqual(oneWide.GetPixels(CubemapFace.PositiveX), threeWide.GetPixels(CubemapFace.PositiveX));
        }

        [Test]
        public void DestroyedCubeRaisesNullReference()
        {
            Cubemap cubemap = new Cubemap(4, TextureFormat.ARGB32, false);
            Object.DestroyImmediate(cubemap);
            NAssert.Throws<NullReferenceException>(() => cubemap.GetPixel(CubemapFace.PositiveX, 0, 0));
            NAssert.Throws<NullReferenceException>(() => cubemap.SmoothEdges());
        }

        [Test]
        public void ACameraRendersIntoTheChosenFaces()
        {
            GameObject holder = new GameObject("cube camera");
            try
            {
                Camera camera = holder.AddComponent<Camera>();
                camera.clearFlags = CameraClearFlags.SolidColor;
                camera.backgroundColor = Color.red;
                camera.cullingMask = 0;
                Cubemap cubemap = new Cubemap(16, TextureFormat.ARGB32, false);
                for (int face = 0; face < 6; ++face)
                    cubemap.SetPixels(Solid(256, Color.black), (CubemapFace)face);
                NAssert.IsTrue(camera.RenderToCubemap(cubemap, 1 << (int)CubemapFace.NegativeY));
                NAssert.AreEqual(Color.red, cubemap.GetPixel(CubemapFace.NegativeY, 8, 8));
                NAssert.AreEqual(Color.black, cubemap.GetPixel(CubemapFace.PositiveX, 8, 8), "a face left out");
                NAssert.IsTrue(camera.RenderToCubemap(cubemap));
                NAssert.AreEqual(Color.red, cubemap.GetPixel(CubemapFace.PositiveX, 8, 8), "all six faces by default");
                bool result = true;
                string[] logged = LoggedDuring(() => result = camera.RenderToCubemap((Cubemap)null));
                NAssert.IsFalse(result);
                CollectionAssert.Contains(logged, "Cubemap must not be null");
            }
            finally
            {
                Object.DestroyImmediate(holder);
            }
        }

        [Test]
        public void VolumeLevelsHaveTheirTexelCounts()
        {
            Texture3D volume = new Texture3D(4, 8, 2, TextureFormat.ARGB32, true);
            NAssert.AreEqual(4, volume.width);
            NAssert.AreEqual(8, volume.height);
            NAssert.AreEqual(2, volume.depth);
            NAssert.AreEqual(TextureFormat.ARGB32, volume.format);
            NAssert.AreEqual(64, volume.GetPixels().Length);
            NAssert.AreEqual(2 * 4 * 1, volume.GetPixels(1).Length);
            NAssert.AreEqual(1 * 1 * 1, volume.GetPixels32(3).Length, "each side at least one texel");
        }

        [Test]
        public void VolumePixelsRoundTrip()
        {
            Texture3D volume = new Texture3D(2, 2, 2, TextureFormat.ARGB32, true);
            Color32[] pixels = new Color32[8];
            for (int i = 0; i < 8; ++i)
                pixels[i] = new Color32((byte)(i * 30), (byte)(255 - i), (byte)i, 255);
            volume.SetPixels32(pixels);
            CollectionAssert.AreEqual(pixels, volume.GetPixels32());
            volume.SetPixels(Solid(8, Color.white), 0);
            NAssert.AreEqual(Color.white, volume.GetPixels()[5]);
            volume.Apply();
            NAssert.AreEqual(Color.white, volume.GetPixels(1)[0], "Apply() rebuilt the mipmaps");
            volume.SetPixels(Solid(8, Color.black), 0);
            volume.Apply(false);
            NAssert.AreEqual(Color.white, volume.GetPixels(1)[0], "Apply(false) left them");
        }

        [Test]
        public void InvalidVolumesRefuseCreationAndLeaveNoTexture()
        {
            int before = Object.FindObjectsOfType<Texture3D>().Length;
            DerudException error = null;
            LoggedDuring(() => error = NAssert.Throws<DerudException>(() => new Texture3D(3, 4, 4, TextureFormat.ARGB32, false)));
            NAssert.AreEqual("Failed to create texture because of invalid parameters.", error.Message);
            LoggedDuring(() => NAssert.Throws<DerudException>(() => new Texture3D(4, 4, 4, TextureFormat.DXT1, false)));
            NAssert.AreEqual(before, Object.FindObjectsOfType<Texture3D>().Length);
        }

        [Test]
        public void SparseTexturesAreRefusedWithoutDeviceSupport()
        {
            NAssert.IsFalse(SystemInfo.supportsSparseTextures);
            DerudException error = null;
            LoggedDuring(() => error = NAssert.Throws<DerudException>(() => new SparseTexture(256, 256, TextureFormat.ARGB32, 1)));
            NAssert.AreEqual("Failed to create sparse texture because of invalid parameters.", error.Message);
            LoggedDuring(() => NAssert.Throws<DerudException>(() => new SparseTexture(256, 256, TextureFormat.ARGB32, -1, true)));
            NAssert.AreEqual(0, Object.FindObjectsOfType<SparseTexture>().Length);
        }
    }
}
