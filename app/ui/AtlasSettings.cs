using System;

namespace AppUI
{
    // Atlas-building options kept with the app's atlases; the running app never reads them.
    [Serializable]
    public class AtlasSettings
    {
        public int maxSize = 2048;
        public int padding = 2;
        public bool trimAlpha;
        public bool forceSquare = true;
        public bool allowRotation;
        public bool unityPacking;
        public bool keepSprites;
        public bool pixelSnap = true;
        public bool premultiplied;
        public string atlasName = string.Empty;
        public string defaultFolder = "Atlases";
        public string defaultSuffix = "Atlas";

        public AtlasSettings() { }

        public AtlasSettings(AtlasSettings other)
        {
            maxSize = other.maxSize;
            padding = other.padding;
            trimAlpha = other.trimAlpha;
            forceSquare = other.forceSquare;
            allowRotation = other.allowRotation;
            unityPacking = other.unityPacking;
            keepSprites = other.keepSprites;
            pixelSnap = other.pixelSnap;
            premultiplied = other.premultiplied;
            atlasName = other.atlasName;
            defaultFolder = other.defaultFolder;
            defaultSuffix = other.defaultSuffix;
        }
    }
}
