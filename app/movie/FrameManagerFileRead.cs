using System;
using System.IO;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppMovie
{
    // A frame's full picture read at once from its file, without a web request: for work that
    // prepares several frames within one displayed frame (the PDF's pages). What it leaves is
    // what LoadFrameTexture leaves: the packaged picture, the decoded file, or the placeholder
    // with the same warning.
    public partial class FrameManager
    {
        public Texture2D ReadFrameTexture(FrameSave frame)
        {
            Texture2D found = null;
            if (LoadTextureFromPackage(frame.ImagePath, texture => found = texture))
                return found;
            return ReadTextureFromLocalFolder(GetPicturePath(frame));
        }

        // The file a frame's full picture is read from when it is not a packaged one.
        public string GetPicturePath(FrameSave frame) { return GetFilePath(frame.Id, false, HasFrameToReplace(frame.Id)); }

        public static Texture2D ReadTextureFromLocalFolder(string path)
        {
            string error = null;
            byte[] bytes = null;
            try
            {
                bytes = File.ReadAllBytes(path);
            }
            catch (Exception e)
            {
                error = e.Message;
            }
            Texture2D texture = Placeholder();
            if (bytes != null && Decode(texture, bytes))
                return texture;
            // A refused picture leaves the texture in the decoder's error state.
            Object.DestroyImmediate(texture);
            MovieLog.Log.WarnFormat(MovieTexts.PictureNotRead, path, error);
            return Placeholder();
        }
    }
}
