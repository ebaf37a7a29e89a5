using System.Collections.Generic;
using VuzerAroved;

// Widget and panel depths: the next free one, shifting a branch, and renumbering without gaps.
public static partial class WidgetTools
{
    const int BringForwardStep = 1000;
    const int AdjustedPanels = 1;
    const int AdjustedWidgets = 2;

    // The own widget's, else the smallest of the enabled widgets under the object; 0 without
    // widgets, int.MaxValue when all of them are disabled.
    public static int CalculateRaycastDepth(GameObject go)
    {
        UIWidget w = go.GetComponent<UIWidget>();
        if (w != null)
            return w.raycastDepth;
        UIWidget[] widgets = go.GetComponentsInChildren<UIWidget>();
        if (widgets.Length == 0)
            return 0;
        int depth = int.MaxValue;
        for (int i = 0, imax = widgets.Length; i < imax; ++i)
            if (widgets[i].enabled)
                depth = Mathf.Min(depth, widgets[i].raycastDepth);
        return depth;
    }

    public static int CalculateNextDepth(GameObject go)
    {
        int depth = -1;
        UIWidget[] widgets = go.GetComponentsInChildren<UIWidget>();
        for (int i = 0, imax = widgets.Length; i < imax; ++i)
            depth = Mathf.Max(depth, widgets[i].depth);
        return depth + 1;
    }

    // 1 when panels were shifted, 2 when widgets were (also when there were none), 0 without
    // an object.
    public static int AdjustDepth(GameObject go, int adjustment)
    {
        if (go == null)
            return 0;
        if (go.GetComponent<UIPanel>() != null)
        {
            UIPanel[] panels = go.GetComponentsInChildren<UIPanel>(true);
            for (int i = 0; i < panels.Length; ++i)
                panels[i].depth = panels[i].depth + adjustment;
            return AdjustedPanels;
        }
        UIWidget[] widgets = go.GetComponentsInChildren<UIWidget>(true);
        for (int i = 0, imax = widgets.Length; i < imax; ++i)
            widgets[i].depth = widgets[i].depth + adjustment;
        return AdjustedWidgets;
    }

    public static void BringForward(GameObject go)
    {
        Renumber(AdjustDepth(go, BringForwardStep));
    }

    public static void PushBack(GameObject go)
    {
        Renumber(AdjustDepth(go, -BringForwardStep));
    }

    static void Renumber(int adjusted)
    {
        if (adjusted == AdjustedPanels)
            NormalizePanelDepths();
        else if (adjusted == AdjustedWidgets)
            NormalizeWidgetDepths();
    }

    public static void NormalizeDepths()
    {
        NormalizeWidgetDepths();
        NormalizePanelDepths();
    }

    public static void NormalizeWidgetDepths()
    {
        UIWidget[] list = FindActive<UIWidget>();
        if (list.Length == 0)
            return;
        System.Array.Sort(list, UIWidget.FullCompareFunc);
        int[] numbers = DenseNumbers(ToDepths(list, w => w.depth));
        for (int i = 0; i < list.Length; ++i)
            list[i].depth = numbers[i];
    }

    public static void NormalizePanelDepths()
    {
        UIPanel[] list = FindActive<UIPanel>();
        if (list.Length == 0)
            return;
        System.Array.Sort(list, UIPanel.CompareFunc);
        int[] numbers = DenseNumbers(ToDepths(list, p => p.depth));
        for (int i = 0; i < list.Length; ++i)
            list[i].depth = numbers[i];
    }

    static int[] ToDepths<T>(T[] list, System.Func<T, int> depthOf)
    {
        int[] depths = new int[list.Length];
        for (int i = 0; i < list.Length; ++i)
            depths[i] = depthOf(list[i]);
        return depths;
    }

    // Sorted depths renumbered from 0 without gaps, equal neighbours sharing a number:
    // 5, 5, 9, 20 become 0, 0, 1, 2.
    public static int[] DenseNumbers(int[] sortedDepths)
    {
        int[] numbers = new int[sortedDepths.Length];
        if (sortedDepths.Length == 0)
            return numbers;
        int current = sortedDepths[0];
        int counter = 0;
        for (int i = 0; i < sortedDepths.Length; ++i)
        {
            if (sortedDepths[i] != current)
            {
                current = sortedDepths[i];
                ++counter;
            }
            numbers[i] = counter;
        }
        return numbers;
    }
}
