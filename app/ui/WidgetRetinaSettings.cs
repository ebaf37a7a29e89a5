using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;

// The resolution definitions as data: one default definition and the others in priority order.
public class WidgetRetinaSettings : ScriptableObject
{
    const int DefaultReferenceHeight = 1536;
    const int DefaultMinSize = 800;
    const int DefaultMaxSize = 2000;

    public WidgetRetinaInfo defaultDefinition =
        new WidgetRetinaInfo(WidgetRetinaTexts.DefaultDefinitionName, 1, DefaultReferenceHeight, DefaultMinSize, DefaultMaxSize);
    public List<WidgetRetinaInfo> otherDefinitions = new List<WidgetRetinaInfo>();
    // Kept with the settings for the authoring tools; not read at run time.
    public List<RData> atlases = new List<RData>();
    public List<RData> fonts = new List<RData>();
    // Whether the screen's height (else its width) is compared with the definitions' sizes.
    public bool useHeight = true;

    // Every definition, highest factor first (the list sort is not stable).
    public List<WidgetRetinaInfo> Resolutions
    {
        get
        {
            List<WidgetRetinaInfo> list = new List<WidgetRetinaInfo>();
            list.Add(defaultDefinition);
            list.AddRange(otherDefinitions);
            list.Sort((a, b) => b.factor.CompareTo(a.factor));
            return list;
        }
    }
}
