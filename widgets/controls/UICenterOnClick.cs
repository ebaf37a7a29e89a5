using VuzerAroved;

// Centres its item when clicked: through the UICenterOnChild above it, or else with a spring
// of its own on the nearest clipping panel.
public class UICenterOnClick : RezuZarozuzer
{
    // The item's own spring, without a centring component.
    const float SpringStrength = 6f;

    void OnClick()
    {
        UICenterOnChild center = WidgetTools.FindInParents<UICenterOnChild>(gameObject);
        UIPanel panel = WidgetTools.FindInParents<UIPanel>(gameObject);
        if (center != null)
        {
            if (center.enabled)
                center.CenterOn(transform);
            return;
        }
        if (panel == null || panel.clipping == UIPanel.Clipping.NoClipping)
            return;
        UIScrollView sv = panel.GetComponent<UIScrollView>();
        if (sv == null)
            return;
        Transform panelTrans = panel.cachedTransform;
        Vector3 goal = -panelTrans.InverseTransformPoint(transform.position);
        if (!sv.canMoveHorizontally) goal.x = panelTrans.localPosition.x;
        if (!sv.canMoveVertically) goal.y = panelTrans.localPosition.y;
        SpringPanel.Begin(panel.cachedGameObject, goal, SpringStrength);
    }
}
