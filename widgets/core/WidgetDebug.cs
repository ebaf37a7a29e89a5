using System.Collections.Generic;
using System.Text;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

// The toolkit's on-screen debugging aids: a short list of logged lines and, with raycast
// debugging on, the hierarchy path of the object under the pointer. One overlay object, made
// on demand while playing and kept across scene loads. Main thread only.
public class WidgetDebug : RezuZarozuzer
{
    // More than this many lines drops the oldest, so at most one more is shown.
    const int MostLines = 20;

    static bool mRayDebug = false;
    static List<string> mLines = new List<string>();
    static WidgetDebug mInstance = null;

    public static List<string> lines { get { return mLines; } }

    // Switching while not playing is ignored.
    public static bool debugRaycast
    {
        get { return mRayDebug; }
        set
        {
            if (!Application.isPlaying)
                return;
            mRayDebug = value;
            if (value)
                CreateInstance();
        }
    }

    public static void CreateInstance()
    {
        if (mInstance != null)
            return;
        GameObject go = new GameObject(WidgetCoreTexts.DebugObjectName);
        mInstance = go.AddComponent<WidgetDebug>();
        Object.DontDestroyOnLoad(go);
    }

    // Not playing: to the framework log instead, and no overlay is made.
    public static void LogString(string text)
    {
        if (!Application.isPlaying)
        {
            Debug.Log(text);
            return;
        }
        if (mLines.Count > MostLines)
            mLines.RemoveAt(0);
        mLines.Add(text);
        CreateInstance();
    }

    public static void Log(params object[] objs)
    {
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < objs.Length; ++i)
        {
            if (i != 0)
                text.Append(WidgetCoreTexts.DebugLogSeparator);
            text.Append(objs[i]);
        }
        LogString(text.ToString());
    }

    // Bottom, left, right and top edges at the centre's depth.
    public static void DrawBounds(Bounds b)
    {
        Vector3 c = b.center;
        Vector3 v0 = b.center - b.extents;
        Vector3 v1 = b.center + b.extents;
        Debug.DrawLine(new Vector3(v0.x, v0.y, c.z), new Vector3(v1.x, v0.y, c.z), Color.red);
        Debug.DrawLine(new Vector3(v0.x, v0.y, c.z), new Vector3(v0.x, v1.y, c.z), Color.red);
        Debug.DrawLine(new Vector3(v1.x, v0.y, c.z), new Vector3(v1.x, v1.y, c.z), Color.red);
        Debug.DrawLine(new Vector3(v0.x, v1.y, c.z), new Vector3(v1.x, v1.y, c.z), Color.red);
    }

    // The label under the pointer, or none when nothing is shown for it.
    public static string HoverLabel()
    {
        if (!mRayDebug || UICamera.hoveredObject == null || !Application.isPlaying)
            return null;
        string path = WidgetTools.GetHierarchy(UICamera.hoveredObject).Replace(WidgetCoreTexts.DebugRemovedText, "");
        return WidgetCoreTexts.DebugHoverPrefix + path;
    }

    void OnGUI()
    {
        if (mLines.Count > 0)
        {
            for (int i = 0; i < mLines.Count; ++i)
                GUILayout.Label(mLines[i]);
            return;
        }
        string hover = HoverLabel();
        if (hover != null)
            GUILayout.Label(hover);
    }
}
