using System.Collections;
using System.Collections.Generic;
using App;
using AppExport;
using VuzerAroved;

namespace AppMovie
{
    // The frames' picture files and their textures. Each picture is a JPEG of quality 75 with a
    // 356 x 200 JPEG thumbnail beside it; both are written whole or not at all.
    public partial class FrameManager
    {
        public const int ThumbnailWidth = 356;
        public const int ThumbnailHeight = 200;
        public const int JpegQuality = 75;
        // The texture a picture that cannot be read leaves.
        public const int PlaceholderSize = 4;

        public List<BuiltInImage> BuiltInImages = new List<BuiltInImage>();

        // The caller's texture is left as it was: the thumbnail is sampled from it into a texture
        // of its own, as a bilinear resize of a copy would make it.
        public IEnumerator CreatePictureFile(int frameId, Texture2D picture, bool temporary)
        {
            yield return StartCoroutine(WriteSnapshotAsJPG(GetFilePath(frameId, false, temporary), picture));
            Texture2D thumbnail = TextureScale.BilinearScaled(picture, ThumbnailWidth, ThumbnailHeight);
            yield return StartCoroutine(WriteSnapshotAsJPG(GetFilePath(frameId, true, temporary), thumbnail));
            Object.DestroyImmediate(thumbnail);
        }

        // The bytes go to "<file>.tmp", reach the disk and are renamed over the file: a crash or a
        // full disk leaves the previous picture or none, never a part of one. A failed write is
        // logged and tells every menu.
        public static IEnumerator WriteSnapshotAsJPG(string path, Texture2D texture)
        {
            yield return null;
            string file = string.Format(MovieFiles.SnapshotPathFormat, path);
            try
            {
                TolvarTools.SafeFile.WriteAllBytes(file, texture.EncodeToJPG(JpegQuality), null);
            }
            catch (System.Exception e)
            {
                MovieLog.Log.ErrorFormat(MovieTexts.PictureNotWritten, file, e.Message);
                TolvarEngine.Messenger.Broadcast(EBroadcastMessage.SaveFailed.ToString());
            }
            yield return null;
        }

        // While a replacement is pending the temporary picture is the one shown.
        public IEnumerator LoadFrameTexture(FrameSave frame, System.Action<Texture2D> callback, bool thumbnail)
        {
            string path = thumbnail ? frame.ThumbnailPath : frame.ImagePath;
            Texture2D found = null;
            if (!LoadTextureFromPackage(path, texture => found = texture))
                yield return StartCoroutine(LoadTextureFromLocalFolder(GetFilePath(frame.Id, thumbnail, HasFrameToReplace(frame.Id)), texture => found = texture));
            FunctionUtil.SafeInvoke(callback, found);
        }

        public static bool LoadTextureFromPackage(string path, System.Action<Texture2D> callback)
        {
            Texture2D texture = string.IsNullOrEmpty(path) ? null : Resources.Load(path) as Texture2D;
            FunctionUtil.SafeInvoke(callback, texture);
            return texture != null;
        }

        // A picture that is missing or not a JPEG leaves the 4 x 4 placeholder, with a warning
        // naming the file.
        public static IEnumerator LoadTextureFromLocalFolder(string path, System.Action<Texture2D> callback)
        {
            Texture2D texture = Placeholder();
            using (WWW request = new WWW(MovieFiles.LocalFileUrl(path)))
            {
                yield return request;
                bool read = string.IsNullOrEmpty(request.error) && Decode(texture, request.bytes);
                if (!read)
                {
                    // A refused picture leaves the texture in the decoder's error state.
                    Object.DestroyImmediate(texture);
                    texture = Placeholder();
                    MovieLog.Log.WarnFormat(MovieTexts.PictureNotRead, path, request.error);
                }
            }
            FunctionUtil.SafeInvoke(callback, texture);
        }

        // Frame pictures are JPEG files. The decoder answers some damaged ones (not a JPEG, cut
        // short) with its 8 x 8 error picture: a picture counts as read only at the size its
        // frame header states.
        static bool Decode(Texture2D texture, byte[] bytes)
        {
            JpegInfo header = ExifReader.ReadHeader(bytes, string.Empty);
            if (!header.IsValid || header.Width <= 0 || header.Height <= 0 || !texture.LoadImage(bytes))
                return false;
            return texture.width == header.Width && texture.height == header.Height;
        }

        static Texture2D Placeholder() { return new Texture2D(PlaceholderSize, PlaceholderSize, TextureFormat.RGB24, false); }
    }
}
