using System;
using System.Collections.Generic;

// One resolution definition: a variant of the atlases and fonts, its name being a folder token
// in asset paths, drawn 1:1 on a screen of `referenceHeight` pixels and meant for screens of
// `minSize` to `maxSize` pixels.
[Serializable]
public class WidgetRetinaInfo
{
    public string name = "";
    public int referenceHeight;
    public int factor;
    public int minSize;
    public int maxSize;
    // Kept with the definition for the authoring tools; not read at run time.
    public List<InfoPathBase> paths = new List<InfoPathBase>();

    public WidgetRetinaInfo() { }

    public WidgetRetinaInfo(string name, int factor, int referenceHeight, int minSize, int maxSize)
    {
        this.name = name;
        this.factor = factor;
        this.referenceHeight = referenceHeight;
        this.minSize = minSize;
        this.maxSize = maxSize;
    }

    // Shares the other definition's list.
    public WidgetRetinaInfo(WidgetRetinaInfo other)
    {
        name = other.name;
        factor = other.factor;
        referenceHeight = other.referenceHeight;
        minSize = other.minSize;
        maxSize = other.maxSize;
        paths = other.paths;
    }
}
