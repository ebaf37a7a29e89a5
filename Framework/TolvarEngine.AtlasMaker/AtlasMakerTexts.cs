namespace TolvarEngine
{
    // Every fixed text of the atlas cache, the sprite records and the atlas widgets. Tests
    // compare against these members.
    public static class AtlasMakerTexts
    {
        // {0}: the manager type.
        public const string NoCacheManager = "AtlasMakerCache: no {0} is registered; nothing is loaded.";
        public const string NullAtlasReference = "AtlasMakerCache: LoadAtlas of a null atlas reference.";
        public const string NullSpriteData = "AtlasMakerCache: LoadSprite of a null sprite record.";
        public const string NullTexture = "AtlasMakerCache: LoadSprite without a texture.";
        // {0}: the handle kind.
        public const string ReleaseAtZero = "AtlasMakerCache: a {0} was released more often than it was requested; its count stays 0.";
        public const string DumpLine = "{0} ({1})";
        public const string NoBorderLine = "\tflipH {0} flipV {1} count {2}";
        public const string WithBorderLine = "\t[{0}] flipH {1} flipV {2} count {3}";
        public const string PivotLine = "\tpivot {0} count {1}";

        // {0}: the atlas data, {1}: the repeated sprite name.
        public const string DuplicateSpriteName = "AtlasData {0}: sprite name \"{1}\" is repeated; the first record is kept.";
        // {0}: the atlas asset, {1}: the repeated resolution.
        public const string DuplicateResolution = "Atlas {0}: resolution {1} is repeated; the first entry is kept.";
        // {0}: the sprite name, {1}: its rectangle, {2}: the texture size.
        public const string RecordOutsideTexture = "ImageNimbaltUtils: sprite \"{0}\" ({1}) lies outside its {2} texture; no sprite.";
        // {0}: the sprite name, {1}: padded width, {2}: padded height, {3}: the largest texture size.
        public const string PaddedTooLarge = "ImageNimbaltUtils: sprite \"{0}\" padded to {1} x {2} passes the largest texture size {3}; no sprite.";
        // {0}: the record's name.
        public const string SpriteNameFormat = "{0}";
        public const string InvisibleSpriteName = "Invisible sprite";

        // {0}: the controller type, {1}: the current resolution.
        public const string ControllerNullAtlas = "{0}: LoadTexture without an atlas (resolution {1}).";
        // {0}: the controller type, {1}: the current resolution, {2}: the atlas name.
        public const string ControllerNoEntry = "{0}: atlas {2} has no entry for resolution {1}.";
        // {0}: the controller type.
        public const string ControllerNullSpriteData = "{0}: LoadSprite without a sprite record.";
        public const string ControllerNullTexture = "{0}: LoadSprite without a live texture.";
        public const string ControllerStateNullTexture = "{0}: LoadSpriteState without a live texture.";
        // {0}: the manager type.
        public const string CacheManagerMissing = "No {0} in the scene: atlas sprites are loaded without sharing.";

        // {0}: the widget type, {1}: the sprite name.
        public const string SpriteNotInAtlas = "{0}: no sprite \"{1}\" in the atlas data; the sprite is cleared.";
        // {0}: the colour link type.
        public const string ColorLinkWithoutLink = "{0}: no selectable on the link object; the colour link is switched off.";
        public const string TextColorLinkWithoutText = "{0}: no Text on this object; the colour link is switched off.";
    }
}
