using TolvarEngine;
using VuzerAroved;

// The resolution definition's part in a label's font: the font is loaded from the chosen
// definition's folder, and its spacing is divided by the definition's factor.
public partial class UILabel
{
    // Only while the retina manager runs; without it the reference is loaded as it is. Gives the
    // chosen definition's folder: its factor divides the spacing even when that folder holds no
    // such font and the default one is loaded in its place.
    string ChooseDefinitionFont()
    {
        if (!MonoSingleton<WidgetRetinaManager>.IsInstantiated)
            return mLoadingFont.path;
        string folder = WidgetRetinaManager.FolderOfCurrentDef(m_RDataFont.path);
        RData inDefinition = WidgetRetinaManager.ReferenceInFolder(m_RDataFont, folder);
        if (!RData.IsNullOrEmpty(inDefinition))
            mLoadingFont = inDefinition;
        return folder;
    }

    // Read once the font has arrived rather than when its load starts: a label is often given
    // its text, and so starts the load, before it has joined its panel, and would keep the
    // factor of a label outside any panel.
    void TakeDefinitionSpacing(string path)
    {
        if (MonoSingleton<WidgetRetinaManager>.IsInstantiated)
            mSpacingFactor = SetFactorSpace(path);
    }

    // 1 for a label outside a panel with a root; else the factor of the definition the font's
    // folder names.
    public float SetFactorSpace(string path)
    {
        if (panel == null || panel.root == null)
            return 1f;
        return MonoSingleton<WidgetRetinaManager>.Instance.ResolutionFactor(WidgetRetinaTexts.FontSeparator, path);
    }
}
