using VuzerAroved;

// Switching objects on and off with the toolkit's rule for children: a branch whose children
// are all off is switched on entirely, one with an active child keeps its children as they are.
public static partial class WidgetTools
{
    public static void SetActive(GameObject go, bool state)
    {
        SetActive(go, state, true);
    }

    public static void SetActive(GameObject go, bool state, bool compatibilityMode)
    {
        if (!go)
            return;
        if (state)
        {
            Activate(go.transform, compatibilityMode);
            CallCreatePanel(go.transform);
        }
        else
        {
            Deactivate(go.transform);
        }
    }

    public static void SetActiveSelf(GameObject go, bool state)
    {
        go.SetActive(state);
    }

    public static void SetActiveChildren(GameObject go, bool state)
    {
        Transform t = go.transform;
        for (int i = 0, imax = t.childCount; i < imax; ++i)
        {
            Transform child = t.GetChild(i);
            if (state)
                Activate(child, false);
            else
                Deactivate(child);
        }
    }

    public static void Activate(Transform t)
    {
        Activate(t, false);
    }

    public static void Activate(Transform t, bool compatibilityMode)
    {
        t.gameObject.SetActive(true);
        if (!compatibilityMode)
            return;
        for (int i = 0, imax = t.childCount; i < imax; ++i)
            if (t.GetChild(i).gameObject.activeSelf)
                return;
        for (int i = 0, imax = t.childCount; i < imax; ++i)
            Activate(t.GetChild(i), true);
    }

    public static void Deactivate(Transform t)
    {
        t.gameObject.SetActive(false);
    }

    // Parent before children, depth first.
    public static void CallCreatePanel(Transform t)
    {
        UIWidget w = t.GetComponent<UIWidget>();
        if (w != null)
            w.CreatePanel();
        for (int i = 0, imax = t.childCount; i < imax; ++i)
            CallCreatePanel(t.GetChild(i));
    }
}
