using System;
using System.Reflection;
using VuzerAroved;
using Object = VuzerAroved.Object;

// Creating children and widgets, scene searches, messages and the names of types and methods.
public static partial class WidgetTools
{
    public static GameObject AddChild(GameObject parent)
    {
        return AddChild(parent, true);
    }

    // The undo flag has no effect at run time.
    public static GameObject AddChild(GameObject parent, bool undo)
    {
        GameObject go = new GameObject();
        if (parent != null)
            PlaceUnder(go, parent);
        return go;
    }

    public static GameObject AddChild(GameObject parent, GameObject prefab)
    {
        GameObject go = Object.Instantiate(prefab) as GameObject;
        if (go != null && parent != null)
            PlaceUnder(go, parent);
        return go;
    }

    // Undo records and dirty marks belong to an editor; at run time there is none, so these do
    // nothing. They stay so that toolkit code written for editing runs unchanged in the player.
    public static void RegisterUndo(Object obj) { }

    public static void RegisterUndo(Object obj, string name) { }

    public static void SetDirty(Object obj) { }

    public static void SetDirty(Object obj, string undoName) { }

    static void PlaceUnder(GameObject go, GameObject parent)
    {
        Transform t = go.transform;
        t.parent = parent.transform;
        t.localPosition = Vector3.zero;
        t.localRotation = Quaternion.identity;
        t.localScale = Vector3.one;
        go.layer = parent.layer;
    }

    public static T AddChild<T>(GameObject parent) where T : Component
    {
        return AddChild<T>(parent, true);
    }

    public static T AddChild<T>(GameObject parent, bool undo) where T : Component
    {
        GameObject go = AddChild(parent, undo);
        go.name = GetTypeName<T>();
        return go.AddComponent<T>();
    }

    public static T AddWidget<T>(GameObject go) where T : UIWidget
    {
        int depth = CalculateNextDepth(go);
        T widget = AddChild<T>(go);
        widget.width = 100;
        widget.height = 100;
        widget.depth = depth;
        widget.gameObject.layer = go.layer;
        return widget;
    }

    // A sliced sprite when the named sprite has a border, else a simple one.
    public static UISprite AddSprite(GameObject go, UIAtlas atlas, string spriteName)
    {
        UISpriteData sp = (atlas != null) ? atlas.GetSprite(spriteName) : null;
        UISprite sprite = AddWidget<UISprite>(go);
        sprite.type = (sp == null || !sp.hasBorder) ? UIBasicSprite.Type.Simple : UIBasicSprite.Type.Sliced;
        sprite.atlas = atlas;
        sprite.spriteName = spriteName;
        return sprite;
    }

    public static T AddMissingComponent<T>(GameObject go) where T : Component
    {
        T comp = go.GetComponent<T>();
        if (comp == null)
            comp = go.AddComponent<T>();
        return comp;
    }

    public static T[] FindActive<T>() where T : Component
    {
        return Object.FindObjectsOfType(typeof(T)) as T[];
    }

    public static GameObject GetRoot(GameObject go)
    {
        Transform t = go.transform;
        while (t.parent != null)
            t = t.parent;
        return t.gameObject;
    }

    public static string GetHierarchy(GameObject obj)
    {
        if (obj == null)
            return "";
        string path = obj.name;
        for (Transform t = obj.transform.parent; t != null; t = t.parent)
            path = t.name + WidgetCoreTexts.HierarchySeparator + path;
        return path;
    }

    // When playing, a game object leaves its parent first so it is gone from the hierarchy
    // before the end of the frame.
    public static void Destroy(Object obj)
    {
        if (!obj)
            return;
        if (!Application.isPlaying)
        {
            Object.DestroyImmediate(obj);
            return;
        }
        GameObject go = obj as GameObject;
        if (go != null)
            go.transform.parent = null;
        Object.Destroy(obj);
    }

    public static void Broadcast(string funcName)
    {
        GameObject[] gos = Object.FindObjectsOfType(typeof(GameObject)) as GameObject[];
        for (int i = 0, imax = gos.Length; i < imax; ++i)
            gos[i].SendMessage(funcName, SendMessageOptions.DontRequireReceiver);
    }

    public static void Broadcast(string funcName, object param)
    {
        GameObject[] gos = Object.FindObjectsOfType(typeof(GameObject)) as GameObject[];
        for (int i = 0, imax = gos.Length; i < imax; ++i)
            gos[i].SendMessage(funcName, param, SendMessageOptions.DontRequireReceiver);
    }

    public static void Execute<T>(GameObject go, string funcName) where T : Component
    {
        T[] comps = go.GetComponents<T>();
        foreach (T comp in comps)
        {
            MethodInfo method = TolvarTools.TypeExtensions.GetInstanceMethod(comp.GetType(), funcName, false);
            if (method != null)
                method.Invoke(comp, null);
        }
    }

    public static void ExecuteAll<T>(GameObject root, string funcName) where T : Component
    {
        Execute<T>(root, funcName);
        Transform t = root.transform;
        for (int i = 0, imax = t.childCount; i < imax; ++i)
            ExecuteAll<T>(t.GetChild(i).gameObject, funcName);
    }

    public static string GetTypeName<T>()
    {
        return TrimTypeName(typeof(T).ToString());
    }

    public static string GetTypeName(Object obj)
    {
        if (obj == null)
            return WidgetCoreTexts.NoObjectName;
        return TrimTypeName(obj.GetType().ToString());
    }

    static string TrimTypeName(string s)
    {
        if (s.StartsWith(WidgetCoreTexts.ToolkitTypePrefix))
            return s.Substring(WidgetCoreTexts.ToolkitTypePrefix.Length);
        if (s.StartsWith(WidgetCoreTexts.EngineTypePrefix))
            return s.Substring(WidgetCoreTexts.EngineTypePrefix.Length);
        return s;
    }

    public static string GetFuncName(object obj, string method)
    {
        if (obj == null)
            return WidgetCoreTexts.NoObjectName;
        string type = obj.GetType().ToString();
        int period = type.LastIndexOf('/');
        if (period > 0)
            type = type.Substring(period + 1);
        return string.IsNullOrEmpty(method) ? type : type + WidgetCoreTexts.PathSeparator + method;
    }

    public static int RandomRange(int min, int max)
    {
        if (min == max)
            return min;
        return VuzerAroved.Random.Range(min, max + 1);
    }

    public static Vector3 Round(Vector3 v)
    {
        v.x = Mathf.Round(v.x);
        v.y = Mathf.Round(v.y);
        v.z = Mathf.Round(v.z);
        return v;
    }

    public static Color ApplyPMA(Color c)
    {
        if (c.a != 1f)
        {
            c.r *= c.a;
            c.g *= c.a;
            c.b *= c.a;
        }
        return c;
    }

    // Six hexadecimal digits RRGGBB.
    public static string EncodeColor(Color c)
    {
        int i = 0xFFFFFF & (WidgetMath.ColorToInt(c) >> 8);
        return WidgetMath.DecimalToHex24(i);
    }

    // The colour of the six digits RRGGBB at offset; alpha 1.
    public static Color ParseColor(string text, int offset)
    {
        return WidgetText.ParseColor24(text, offset);
    }

    // The text without its markup tags; null stays null.
    public static string StripSymbols(string text)
    {
        return WidgetText.StripSymbols(text);
    }

    public static void SetLayer(GameObject go, int layer)
    {
        go.layer = layer;
        Transform t = go.transform;
        for (int i = 0, imax = t.childCount; i < imax; ++i)
            SetLayer(t.GetChild(i).gameObject, layer);
    }
}
