using System;
using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

// Chooses at start the resolution definition that suits the screen, tells the toolkit's atlas
// and font loaders which variant to load, and gives the factors by which sprites and labels
// scale. Main thread only.
[TolvarManager]
public class WidgetRetinaManager : MonoSingleton<WidgetRetinaManager>
{
    string mCurrentDefUsed = "";
    public string settingsFolder;
    public string settingsName;
    public WidgetRetinaSettings settings;
    // The default definition first, then the others in the settings' order.
    public List<WidgetRetinaInfo> definitions;
    public Dictionary<string, int> referenceHeightByName;

    public string CurrentDefUsed { get { return mCurrentDefUsed; } }

    protected override void Init()
    {
        referenceHeightByName = new Dictionary<string, int>();
        definitions = new List<WidgetRetinaInfo>();
        settingsFolder = SettingsFolder();
        settingsName = WidgetRetinaTexts.SettingsName;
        Use(LoadSettings(new RData(settingsFolder, settingsName, typeof(WidgetRetinaSettings))));
    }

    // Takes the definitions of these settings; the choice is made again by GetBestRefDefinition.
    public void Use(WidgetRetinaSettings given)
    {
        settings = given;
        definitions.Clear();
        referenceHeightByName.Clear();
        AddDefinition(settings.defaultDefinition);
        foreach (WidgetRetinaInfo info in settings.otherDefinitions)
            AddDefinition(info);
    }

    // The folder of the settings asset, as the data dictionary names it.
    public static string SettingsFolder()
    {
        string[] parts = WidgetRetinaTexts.SettingsAssetPath.Split(new[] { WidgetRetinaTexts.SettingsPathSeparator },
                                                                    StringSplitOptions.RemoveEmptyEntries);
        return (parts.Length > 1) ? parts[1] : "";
    }

    WidgetRetinaSettings LoadSettings(RData reference)
    {
        WidgetRetinaSettings loaded = RData.IsNullOrEmpty(reference) ? null : reference.target as WidgetRetinaSettings;
        if (loaded != null)
            return loaded;
        Debug.LogWarning(string.Format(WidgetRetinaTexts.SettingsMissingWarning, settingsFolder, settingsName));
        return ScriptableObject.CreateInstance<WidgetRetinaSettings>();
    }

    // Definition names are unique: a repeated one keeps its first reference height.
    void AddDefinition(WidgetRetinaInfo info)
    {
        if (info == null)
            return;
        definitions.Add(info);
        if (info.name != null && !referenceHeightByName.ContainsKey(info.name))
            referenceHeightByName.Add(info.name, info.referenceHeight);
    }

    void Start()
    {
        GetBestRefDefinition();
    }

    // The first definition whose range holds the screen size; failing that, the one whose
    // largest size lies closest below it; a screen smaller than every range gets none.
    public void GetBestRefDefinition()
    {
        int size = (settings == null || settings.useHeight) ? Screen.height : Screen.width;
        if (settings == null)
            return;
        mCurrentDefUsed = "";
        float best = float.PositiveInfinity;
        foreach (WidgetRetinaInfo info in definitions)
        {
            if (size > info.maxSize)
            {
                float d = size - info.maxSize;
                if (d < best)
                {
                    mCurrentDefUsed = info.name;
                    best = d;
                }
            }
            else if (size >= info.minSize)
            {
                mCurrentDefUsed = info.name;
                break;
            }
        }
        if (string.IsNullOrEmpty(mCurrentDefUsed))
            Debug.LogWarning(string.Format(WidgetRetinaTexts.NoDefinition, size));
        else
            Debug.Log(string.Format(WidgetRetinaTexts.ChosenDefinition, mCurrentDefUsed, size));
    }

    // The first of the other definitions (never the default one) whose name follows the
    // separator in the asset's name or path; empty when none does.
    public string FindResolution(string separator, string assetName)
    {
        if (settings == null || assetName == null)
            return "";
        foreach (WidgetRetinaInfo info in settings.otherDefinitions)
            if (info != null && !string.IsNullOrEmpty(info.name) && assetName.Contains(separator + info.name))
                return info.name;
        return "";
    }

    public float GetPixelSize(int height, string atlasName)
    {
        return PixelSize(height, atlasName, WidgetRetinaTexts.AtlasSeparator);
    }

    public float GetPixelSizeFont(int height, string fontName)
    {
        return PixelSize(height, fontName, WidgetRetinaTexts.FontSeparator);
    }

    // 1 when the definition is unknown (none chosen yet, or a name without reference height).
    float PixelSize(int height, string assetName, string separator)
    {
        string definition = string.IsNullOrEmpty(assetName) ? mCurrentDefUsed : FindResolution(separator, assetName);
        int referenceHeight;
        if (string.IsNullOrEmpty(definition) || !referenceHeightByName.TryGetValue(definition, out referenceHeight) ||
            referenceHeight <= 0)
            return 1f;
        float size = (height >= 1) ? height : Screen.height;
        return size / referenceHeight;
    }

    public float ResolutionFactor(string separator, string assetName)
    {
        string definition = string.IsNullOrEmpty(assetName) ? mCurrentDefUsed : FindResolution(separator, assetName);
        if (string.IsNullOrEmpty(definition))
            return 1f;
        foreach (WidgetRetinaInfo info in definitions)
            if (info.name == definition)
                return info.factor;
        return 1f;
    }

    // The reference in the chosen definition's folder, or the given one when no manager runs or
    // that variant is not registered.
    public static RData ConvertRDataToCurrenDef(RData reference)
    {
        if (!IsInstantiated || (object)reference == null)
            return reference;
        RData result = ReferenceInFolder(reference, FolderOfCurrentDef(reference.path));
        return RData.IsNullOrEmpty(result) ? reference : result;
    }

    // The folder with the default definition's token replaced by the chosen definition's name;
    // as given when no manager runs.
    public static string FolderOfCurrentDef(string folder)
    {
        folder = folder ?? "";
        return IsInstantiated ? folder.Replace(WidgetRetinaTexts.DefaultDefinitionName, Instance.CurrentDefUsed) : folder;
    }

    // A new reference to the asset of the same name and type in another folder (null or empty
    // when no such asset is registered).
    public static RData ReferenceInFolder(RData reference, string folder)
    {
        return new RData(folder, reference.name, reference.Data.m_TypeName);
    }
}
