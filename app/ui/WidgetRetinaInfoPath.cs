using System.Collections.Generic;
using VuzerAroved;

// Path records kept with the definitions for the authoring tools; not read at run time.
public class WidgetRetinaInfoPath : ScriptableObject
{
    public List<InfoPathBase> atlasPaths = new List<InfoPathBase>();
    public List<InfoPathBase> fontPaths = new List<InfoPathBase>();
}
