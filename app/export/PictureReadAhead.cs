using System;
using System.IO;
using System.Threading;
using AppMovie;
using VuzerAroved;

namespace AppExport
{
    // One frame picture file read and decoded on a thread of its own while the main thread draws
    // and encodes the page before; Take puts it into a new texture there, Decodes only answers
    // whether it decoded. The texture holds what FrameManager.ReadFrameTexture's holds for the
    // same file: the same decoder, the same RGB24 pixels, readable, without mipmaps. A file that is missing, not a JPEG of its header's size,
    // or refused by the decoder gives null, and the caller reads it the usual way (which leaves
    // the placeholder and the warning). The pixel array is kept from one picture to the next of
    // the same size, and so is a texture handed back by Recycle: a picture of the same size
    // is loaded into it, where a new one was a zeroed CPU copy and new GL storage (both filled
    // at once) for every page, and its old storage unmapped. Main thread, but for the decoding.
    sealed class PictureReadAhead
    {
        Thread worker;
        string path;
        Texture2D spare;
        // Written by the worker only while it runs; read after Join.
        byte[] pixels;
        int width, height;
        bool decoded;

        public void Start(string file)
        {
            Wait();
            path = file;
            decoded = false;
            worker = new Thread(Decode) { IsBackground = true, Name = "PDF picture" };
            worker.Start();
        }

        void Decode()
        {
            try
            {
                byte[] bytes = File.ReadAllBytes(path);
                JpegInfo header = ExifReader.ReadHeader(bytes, string.Empty);
                if (!header.IsValid || header.Width <= 0 || header.Height <= 0)
                    return;
                long size = (long)header.Width * header.Height * 3;
                if (size > int.MaxValue)
                    return;
                if (pixels == null || pixels.Length != size)
                    pixels = new byte[size];
                width = header.Width;
                height = header.Height;
                decoded = ImageDecoding.DecodeRGB24(bytes, pixels, width, height);
            }
            catch (Exception)
            {
                // Read again on the main thread, which reports what is wrong with the file.
                decoded = false;
            }
        }

        // The picture of `file` as a new texture, or null (see above). Waits for the decoding.
        public Texture2D Take(string file)
        {
            if (!Decodes(file))
                return null;
            Texture2D texture = spare;
            spare = null;
            if (texture != null && (texture.width != width || texture.height != height || texture.format != TextureFormat.RGB24 ||
                                    texture.mipmapCount != 1))
            {
                VuzerAroved.Object.DestroyImmediate(texture);
                texture = null;
            }
            if (texture == null)
                texture = NewPicture(width, height, false);
            texture.LoadRawTextureData(pixels);
            texture.Apply(false);
            return texture;
        }

        // A picture texture of the size: RGB24, readable, without mipmaps. Made small and sized
        // after, since one made at its size uploads its first, empty pixels (a second whole upload
        // of a picture filled at once); `withStorage` uploads them, for a texture made ahead of
        // its picture, so that its picture later goes into storage that exists.
        public static Texture2D NewPicture(int width, int height, bool withStorage)
        {
            Texture2D texture = new Texture2D(FrameManager.PlaceholderSize, FrameManager.PlaceholderSize, TextureFormat.RGB24, false);
            texture.Resize(width, height);
            if (withStorage)
                texture.Apply(false);
            return texture;
        }

        // A picture texture no longer shown, kept for the next Take (the one kept before goes).
        // Nothing handed back (a stored page showed no picture of its own) keeps the spare.
        public void Recycle(Texture2D texture)
        {
            if (texture == null || texture == spare)
                return;
            DropSpare();
            spare = texture;
        }

        public void DropSpare()
        {
            if (spare != null)
                VuzerAroved.Object.DestroyImmediate(spare);
            spare = null;
        }

        // Whether `file` decoded, without making its texture: a stored picture that goes into a
        // document as its bytes. Waits for the decoding.
        public bool Decodes(string file)
        {
            bool started = worker != null && file == path;
            Wait();
            bool answer = started && decoded;
            decoded = false;
            return answer;
        }

        // Lets a running decoding end; its picture is then dropped unless taken.
        public void Wait()
        {
            if (worker == null)
                return;
            worker.Join();
            worker = null;
        }
    }
}
