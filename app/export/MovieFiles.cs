using System;
using System.IO;
using AppExport;

namespace AppMovie
{
    // The export's half of the movie's files: the video-only and the mixed temporary movies it
    // leaves, and the movie file they become (the names are in app/movie/MovieFiles.cs). Main
    // thread only.
    public static partial class MovieFiles
    {
        const string PartSuffix = ".part";

        // The mixed movie, or the video-only one when there is none, becomes the movie file. The
        // copy is made beside the movie file and renamed over it, so a copy cut short never
        // replaces the older movie; the temporary movies are deleted once the movie file is in
        // place, and kept when it is not. True when the movie file was replaced.
        public static bool OverwriteMovieWithTempMovie(string videoPath, string mixedPath, string moviePath)
        {
            string source = File.Exists(mixedPath) ? mixedPath : File.Exists(videoPath) ? videoPath : null;
            if (source == null)
            {
                AppExportLog.Log.Error(string.Format(EncoderTexts.NoTemporaryMovie, moviePath));
                return false;
            }
            string part = moviePath + PartSuffix;
            try
            {
                CopyToDisk(source, part);
                if (File.Exists(moviePath))
                    File.Replace(part, moviePath, null);
                else
                    File.Move(part, moviePath);
            }
            catch (Exception e)
            {
                AppExportLog.Log.Error(string.Format(EncoderTexts.MovieNotReplaced, moviePath, e.Message));
                if (File.Exists(part))
                    File.Delete(part);
                return false;
            }
            DeleteTemporaryMovie(videoPath, mixedPath);
            return true;
        }

        // The copy is on the disk before it is renamed over the movie file: a rename can reach
        // the disk before unflushed data, and a power cut would then leave an empty or short
        // movie under the final name.
        static void CopyToDisk(string source, string destination)
        {
            using (FileStream input = File.OpenRead(source))
            using (FileStream output = new FileStream(destination, FileMode.Create, FileAccess.Write, FileShare.None))
            {
                input.CopyTo(output);
                output.Flush(true);
            }
        }

        // What an export killed midway leaves in a movie's output folder: the temporary movies
        // and any file being written beside its final name (the movie's copy, the mixed movie's,
        // the PDF), and the PDF's picture file. Nothing reads them again, and the finished movie
        // and PDF beside them stay as they were.
        public static void RemoveLeftovers(int movieId)
        {
            string folder = MovieManager.GetOutputFolder(movieId);
            if (!Directory.Exists(folder))
                return;
            foreach (string path in Directory.GetFiles(folder))
            {
                string name = Path.GetFileName(path);
                bool unfinished = name.Contains(TemporaryMovieMarker) || name.EndsWith(PartSuffix, StringComparison.Ordinal) ||
                                  name == PdfExportTexts.PictureFileName;
                if (!unfinished)
                    continue;
                try
                {
                    File.Delete(path);
                }
                catch (Exception e)
                {
                    AppExportLog.Log.Warn(string.Format(EncoderTexts.LeftoverNotRemoved, path, e.Message));
                }
            }
        }

        public static void DeleteTemporaryMovie(string videoPath, string mixedPath)
        {
            if (File.Exists(videoPath))
                File.Delete(videoPath);
            if (File.Exists(mixedPath))
                File.Delete(mixedPath);
        }
    }
}
