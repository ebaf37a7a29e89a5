using System.IO;

namespace AppMovie
{
    // The picture files inside a frame's folder, without the engine: the frame manager and the
    // tools that work on a project's folders share these.
    public static class FrameFiles
    {
        public static string Filename(bool thumbnail, bool temporary)
        {
            return (temporary ? MovieFiles.TemporaryPrefix : string.Empty) + (thumbnail ? MovieFiles.ThumbnailStem : MovieFiles.FrameFileName) + MovieFiles.PictureExtension;
        }

        // Each waiting replacement is renamed over its picture in one step, so a crash leaves
        // the old picture or the new one, never a part of either; a picture without a waiting
        // replacement stays as it is. folder ends with a separator.
        public static void MoveTemporaryOver(string folder)
        {
            foreach (bool thumbnail in new[] { false, true })
            {
                string temporary = folder + Filename(thumbnail, true);
                if (File.Exists(temporary))
                    MoveOver(temporary, folder + Filename(thumbnail, false));
            }
        }

        static void MoveOver(string from, string to)
        {
            try
            {
                TolvarTools.SafeFile.MoveAside(from, to);
            }
            catch (System.Exception e)
            {
                MovieLog.Log.ErrorFormat(MovieTexts.PictureNotReplaced, to, e.Message);
            }
        }
    }
}
