// The fixed texts of the resolution definitions: names, where the settings live, the
// separators that find a definition's name in an asset's path, and log messages.
public static class WidgetRetinaTexts
{
    // The default definition's name, which atlas and font references carry as their folder
    // token until the loaders put the chosen definition's name in its place.
    public const string DefaultDefinitionName = "HD";
    // The settings asset lives beside the data dictionary's configuration.
    public const string SettingsAssetPath = "Assets/Resources/NimbaltConfig";
    public const string SettingsPathSeparator = "Resources/";
    public const string SettingsName = "WidgetRetinaSettings";
    // The toolkit passes the folder path of a loaded atlas or font: a definition is found by
    // its name as a folder of that path.
    public const string AtlasSeparator = "/";
    public const string FontSeparator = "/";

    public const string SettingsMissingWarning = "No resolution-definition settings under {0}/{1}: the default definitions are used";
    public const string ChosenDefinition = "Resolution definition \"{0}\" chosen for a screen of {1} pixels";
    public const string NoDefinition = "No resolution definition serves a screen of {0} pixels";
}
