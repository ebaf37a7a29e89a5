using VuzerAroved;

// Building an interface on demand: a root, an event camera drawing only the root's layer above
// every other camera, and a panel.
public static partial class WidgetTools
{
    const int ClearSkybox = 1;
    const int ClearSolidColor = 2;
    const int ClearDepthOnly = 3;

    public static UIPanel CreateUI(bool advanced3D)
    {
        return CreateUI(null, advanced3D, -1);
    }

    public static UIPanel CreateUI(bool advanced3D, int layer)
    {
        return CreateUI(null, advanced3D, layer);
    }

    // The panel an interface under trans should use. A root whose event camera is of the other
    // kind (flat for 3D, or the reverse) is not used.
    public static UIPanel CreateUI(Transform trans, bool advanced3D, int layer)
    {
        UIRoot root = (trans != null) ? FindInParents<UIRoot>(trans.gameObject) : null;
        if (root == null && UIRoot.list.Count > 0)
            root = UIRoot.list[0];
        if (root != null)
        {
            UICamera cam = root.GetComponentInChildren<UICamera>();
            if (cam != null && cam.cachedCamera.orthographic == advanced3D)
            {
                trans = null;
                root = null;
            }
        }
        if (root == null)
            root = MakeRoot(advanced3D, layer);
        UIPanel panel = root.GetComponentInChildren<UIPanel>();
        if (panel == null)
            panel = MakeCameraAndPanel(root, advanced3D);
        if (trans == null)
            return panel;
        return PlaceUnderPanel(trans, panel);
    }

    static UIRoot MakeRoot(bool advanced3D, int layer)
    {
        GameObject go = AddChild(null, false);
        UIRoot root = go.AddComponent<UIRoot>();
        if (layer == -1)
            layer = LayerMask.NameToLayer(WidgetCoreTexts.InterfaceLayer);
        if (layer == -1)
            layer = LayerMask.NameToLayer(WidgetCoreTexts.FallbackInterfaceLayer);
        go.layer = layer;
        if (advanced3D)
        {
            go.name = WidgetCoreTexts.Root3DName;
            root.scalingStyle = UIRoot.Scaling.FixedHeight;
        }
        else
        {
            go.name = WidgetCoreTexts.Root2DName;
            root.scalingStyle = UIRoot.Scaling.Flexible;
        }
        return root;
    }

    // The new camera alone draws the root's layer, above every other camera; it clears only
    // depth when some other camera already clears the screen.
    static UIPanel MakeCameraAndPanel(UIRoot root, bool advanced3D)
    {
        int mask = 1 << root.gameObject.layer;
        float depth = -1f;
        bool clearColor = false;
        Camera[] cameras = FindActive<Camera>();
        for (int i = 0; i < cameras.Length; ++i)
        {
            Camera c = cameras[i];
            if ((int)c.clearFlags == ClearSolidColor || (int)c.clearFlags == ClearSkybox)
                clearColor = true;
            depth = Mathf.Max(depth, c.depth);
            c.cullingMask = c.cullingMask & ~mask;
        }
        Camera cam = AddChild<Camera>(root.gameObject, false);
        cam.gameObject.AddComponent<UICamera>();
        cam.clearFlags = (CameraClearFlags)(clearColor ? ClearDepthOnly : ClearSolidColor);
        cam.backgroundColor = Color.grey;
        cam.cullingMask = mask;
        cam.depth = depth + 1f;
        if (advanced3D)
        {
            cam.nearClipPlane = 0.1f;
            cam.farClipPlane = 4f;
            cam.transform.localPosition = new Vector3(0f, 0f, -700f);
        }
        else
        {
            cam.orthographic = true;
            cam.orthographicSize = 1;
            cam.nearClipPlane = -10;
            cam.farClipPlane = 10;
        }
        AudioListener[] listeners = FindActive<AudioListener>();
        if (listeners == null || listeners.Length == 0)
            cam.gameObject.AddComponent<AudioListener>();
        return root.gameObject.AddComponent<UIPanel>();
    }

    // A hierarchy that holds the panel gets a panel of its own at its top; any other moves
    // under the panel.
    static UIPanel PlaceUnderPanel(Transform trans, UIPanel panel)
    {
        Transform top = trans;
        while (top.parent != null)
            top = top.parent;
        if (IsChild(top, panel.cachedTransform))
            return top.gameObject.AddComponent<UIPanel>();
        top.parent = panel.cachedTransform;
        top.localScale = Vector3.one;
        top.localPosition = Vector3.zero;
        SetChildLayer(panel.cachedTransform, panel.cachedGameObject.layer);
        return panel;
    }

    // The hierarchy's draw calls exist before the next frame: its widgets and panels run their
    // start, their update, and the panels their late update, now.
    public static void ImmediatelyCreateDrawCalls(GameObject root)
    {
        ExecuteAll<UIWidget>(root, WidgetCoreTexts.StartStep);
        ExecuteAll<UIPanel>(root, WidgetCoreTexts.StartStep);
        ExecuteAll<UIWidget>(root, WidgetCoreTexts.UpdateStep);
        ExecuteAll<UIPanel>(root, WidgetCoreTexts.UpdateStep);
        ExecuteAll<UIPanel>(root, WidgetCoreTexts.LateUpdateStep);
    }

    // Widgets snap themselves; other objects round their position and scale, except anchored
    // objects and roots, which place and scale themselves.
    public static void MakePixelPerfect(Transform t)
    {
        UIWidget w = t.GetComponent<UIWidget>();
        if (w != null)
            w.MakePixelPerfect();
        if (t.GetComponent<UIAnchor>() == null && t.GetComponent<UIRoot>() == null)
        {
            t.localPosition = Round(t.localPosition);
            t.localScale = Round(t.localScale);
        }
        for (int i = 0, imax = t.childCount; i < imax; ++i)
            MakePixelPerfect(t.GetChild(i));
    }
}
