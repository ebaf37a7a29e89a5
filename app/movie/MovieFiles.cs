namespace AppMovie
{
    // The fixed names of the project on disk. They name users' files: the movie and frame
    // managers, the export and the demo archive all build paths from these, so a change here
    // orphans every project already on a device. What the export does with the movie's files is
    // the other half of this class (app/export/MovieFiles.cs).
    public static partial class MovieFiles
    {
        // The project index and the settings: single-record files in the data folder's root.
        public const string ProjectKey = "Project";
        public const string SettingsKey = "Settings";

        // {0}: the movie id. A save path is relative to the data folder and ends with a slash,
        // so the frame pattern can be applied to it.
        public const string MovieFolderFormat = "Movie{0}/";
        public const string MovieFileName = "Movie";
        public const string MovieKey = "movie";
        // The exported video and PDF, inside the movie folder.
        public const string OutputFolderName = "Output/";
        public const string MovieFilePrefix = "Movie_";
        public const string TemporaryMovieMarker = "_temp";
        public const string MixedSoundMarker = "_mixed";
        public const string VideoExtension = ".mp4";

        // {0}: the movie's save path, {1}: the frame id.
        public const string FrameFolderFormat = "{0}Frame{1}/";
        // Also the stem of the frame's picture file.
        public const string FrameFileName = "Frame";
        public const string FrameKey = "frame";
        public const string ThumbnailStem = "Thumbnail";
        // A replacement picture waits beside the picture under this prefix until the save.
        public const string TemporaryPrefix = "Temp";
        public const string PictureExtension = ".jpg";
        public const string AudioFileName = "Audio.wav";
        // Written beside a picture while it is encoded, renamed over it once whole.
        public const string WritingSuffix = ".tmp";

        // {0}: the data folder, {1}: a save path, {2}: a file name.
        public const string FolderFileFormat = "{0}/{1}{2}";
        // {0}: an absolute path, as the movie player takes it (unescaped).
        public const string LocalFileUrlFormat = "file://{0}";

        // The URL the web layer reads a local file from. Escaped: a raw space is refused as a
        // malformed URL, a "#" cuts the path short and a "%" is read as an escape, so a data
        // folder with any of them would show every frame picture as the placeholder.
        public static string LocalFileUrl(string path)
        {
            if (string.IsNullOrEmpty(path) || path[0] != '/')
                return string.Format(LocalFileUrlFormat, path);
            return new System.Uri(path).AbsoluteUri;
        }
        // {0}: the path the picture writer was given.
        public const string SnapshotPathFormat = "{0}";
    }
}
