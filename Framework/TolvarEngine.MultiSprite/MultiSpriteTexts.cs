namespace TolvarEngine.MultiSprites
{
    // The kit's fixed texts: messages of its errors and log lines.
    static class MultiSpriteTexts
    {
        public const string FormatError = "{0}: {1}";
        public const string NotATextAsset = "The asset of {0} is not a text asset";
        public const string NotATexture = "The asset of {0} is not a 2D texture";
        public const string NoBytes = "no bytes to read";
        public const string Truncated = "the file ends early ({0})";

        public const string IwaBadMagic = "not an Iwa animation (magic 0x{0:X8})";
        public const string IwaBadVersion = "version 7 or 8 expected, {0} read";
        public const string IwaNoKeyFrames = "no key frames";
        public const string IwaTooManyKeyFrames = "{0} key frames, at most 32767 can be linked";
        public const string IwaKeyFramesPastEnd = "{0} key frames need at least {1} bytes, {2} are left";
        public const string IwaPartsPastEnd = "key frame {0} has {1} parts needing at least {2} bytes, {3} are left";
        public const string IwaDuplicateAttachPoint = "attach point {0} (\"{1}\") is given twice";
        public const string IwaTrailerMismatch = "{0}: trailer 0x{1:X8} differs from the magic; the animation is kept";

        public const string AtlasBadMagic = "not a multi-sprite atlas (magic 0x{0:X8})";
        public const string AtlasBadPageCount = "one page expected, {0} read";
        public const string AtlasCellsPastEnd = "{0} cells need {1} bytes, {2} are left";

        public const string MatrixIndex = "A 3x3 matrix has the elements 0 to 8";
        public const string NoAnimFolder = "No animation folder to look up \"{0}\" in";
        public const string AttachPointOccupied = "Attach point \"{0}\" already carries an attachment; it is replaced";
        public const string BadPart = "Figure of {0}: frame {1} part {2} names {3} {4}, which is out of range; such parts are skipped";
        public const string CannotCarry = "An attached {0} carries no attachments (\"{1}\")";
        public const string NoPlayableChild = "No playable attachment at \"{0}\"";
        public const string InterpolationNotApplied = "Key {0} has interpolation {1}; only 0 is played";
        public const string CurveWithoutRuntime = "Curve {0} has no cursor; the animation changed under its controller";
        public const string BadPlayMode = "Play mode {0} is not one of 0 to 3";
        public const string ConfigMissing = "No multi-sprite configuration at {0}";
        public const string InitFailed = "The figure cannot be made from atlas {0}, texture {1} and animation {2}";
        public const string ResetNotSupported = "A preload cannot be restarted";
    }
}
