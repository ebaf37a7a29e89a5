using System.Collections.Generic;
using System.IO;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppEditTests
{
    // Photo files as the picker hands them: JPEG pictures of colour ramps, optionally with an
    // EXIF block (little-endian, one orientation entry) right after the start of image, and PNG
    // pictures of the same ramps.
    public static class Photos
    {
        static Texture2D Ramp(int width, int height)
        {
            Texture2D picture = new Texture2D(width, height, TextureFormat.RGB24, false);
            Color32[] pixels = new Color32[width * height];
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    pixels[y * width + x] = new Color32((byte)(x * 255 / width), (byte)(y * 255 / height), 128, 255);
            picture.SetPixels32(pixels);
            picture.Apply();
            return picture;
        }

        public static byte[] Png(int width, int height)
        {
            Texture2D picture = Ramp(width, height);
            byte[] png = picture.EncodeToPNG();
            Object.DestroyImmediate(picture);
            return png;
        }

        public static byte[] Jpeg(int width, int height, int orientation)
        {
            Texture2D picture = Ramp(width, height);
            byte[] jpeg = picture.EncodeToJPG(90);
            Object.DestroyImmediate(picture);
            if (orientation == 0)
                return jpeg;
            List<byte> bytes = new List<byte> { jpeg[0], jpeg[1] };
            byte[] tiff = { 0x49, 0x49, 0x2A, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, (byte)orientation, 0, 0, 0, 0, 0, 0, 0 };
            int length = 2 + 6 + tiff.Length;
            bytes.AddRange(new byte[] { 0xFF, 0xE1, (byte)(length >> 8), (byte)length, (byte)'E', (byte)'x', (byte)'i', (byte)'f', 0, 0 });
            bytes.AddRange(tiff);
            for (int i = 2; i < jpeg.Length; ++i)
                bytes.Add(jpeg[i]);
            return bytes.ToArray();
        }

        // The path as the picker hands it over: without its leading slash.
        public static string Write(string folder, string name, byte[] bytes)
        {
            string path = Path.Combine(folder, name);
            File.WriteAllBytes(path, bytes);
            return path.TrimStart('/');
        }
    }
}
