namespace AppMovie
{
    // The localization keys and log texts of the movie project's classes.
    public static class MovieTexts
    {
        public const string DefaultTextKey = "TEXT_DEFAULT";
        public const string DefaultTitleTextKey = "TEXT_DEFAULT_TITLE";
        public const string DefaultAuthorTextKey = "TEXT_DEFAULT_AUTHOR";
        // The headings of the four default credits sections, in order.
        public static readonly string[] CreditHeadingKeys = { "CREDITS_HEADING_DIRECTOR", "CREDITS_HEADING_ACTORS", "CREDITS_HEADING_CREW", "CREDITS_HEADING_THANKS" };

        // {0}: the movie id, {1}: the stored value, {2}: the value used.
        public const string BadFramerate = "Movie {0}: the stored frame rate {1} is below 1; {2} is used.";
        // {0}: the frame id, {1}: the stored value.
        public const string BadDuration = "Frame {0}: the stored duration {1} is below 1; 1 is used.";
        // {0}: the frame or movie id, {1}: the stored value.
        public const string BadAudioType = "Record {0}: the stored sound kind {1} is not one of -1 to 3; no sound is used.";
        public const string BadFilter = "Movie {0}: the stored filter {1} is not a filter; the neutral filter is used.";
        // {0}: the movie id.
        public const string BadCredits = "Movie {0}: the stored credits do not start with a header and the director; the default credits are used.";
    
        // {0}: the EXIF orientation.
        public const string OrientationRead = "Photo: EXIF orientation {0}.";
        // {0}: degrees about z.
        public const string OrientationTurn = "Photo: turned by {0} degrees.";
    
        // {0}: the frame id, {1}: the load result. The save service names a damaged file itself.
        public const string FrameNotLoaded = "Frame {0} could not be loaded ({1}).";
        // {0}: the movie id, {1}: the load result.
        public const string MovieNotLoaded = "Movie {0} could not be loaded ({1}).";
        public const string NothingPending = "A save was asked for with no record pending; nothing is written.";
        public const string NoMovieToSave = "No movie is selected: nothing is saved.";
        public const string NothingToMakeAFrameFrom = "No movie, picture or credit lines to make a frame from: no frame is made.";
        // {0}: the frame id.
        public const string FrameNotCached = "Frame {0} is not in the frame cache.";
        // {0}: the folder or file, {1}: why.
        public const string FolderNotDeleted = "The folder {0} could not be deleted: {1}";
        public const string FolderNotCreated = "The folder {0} could not be made: {1}";
        public const string FileNotDeleted = "The file {0} could not be deleted: {1}";
        public const string PictureNotReplaced = "The picture {0} could not be replaced: {1}";
        public const string PictureNotWritten = "The picture {0} could not be written: {1}";
        // {0}: the file, {1}: the request's error.
        public const string PictureNotRead = "The picture {0} could not be read ({1}); a placeholder is shown.";
        // {0}: the old id, {1}: the new id.
        public const string SoundNotImported = "Recorded sound {0} cannot be imported: its file gave the record of id {1}.";
        public const string SoundIdNotChanged = "Recorded sound {0} cannot become sound {1}: nothing is changed.";
        public const string MovieIdNotChanged = "Movie {0} cannot become movie {1}: nothing is changed.";
        // {0}: the folder, {1}: the target, {2}: why.
        public const string FolderNotMoved = "The folder {0} could not be moved to {1}: {2}";
        // {0}: the frame id, {1}: the sound.
        public const string SoundLengthUnknown = "Frame {0}: the length of sound '{1}' is not known; the frame lasts 1 video frame.";
        // {0}: the load result.
        public const string ProjectNotLoaded = "The project index was not loaded ({0}); the project starts empty.";
        public const string SettingsNotLoaded = "The settings were not loaded ({0}); the defaults apply.";
        // {0}: the movie id.
        public const string MovieNotInProject = "Movie {0} is not in the project.";
        public const string MovieAlreadyInProject = "Movie {0} is already in the project.";
        public const string ProjectFull = "Movie {0} cannot be imported: the project holds its most movies.";
        // {0}: the movie id, {1}: the file.
        public const string MovieFileMissing = "Movie {0} cannot be imported: {1} does not exist.";
    }
}
