using System.Collections.Generic;
using VuzerAroved;

// Switches objects on with its toggle (activate) and off (deactivate), and the other way when
// the toggle is unchecked.
// UIToggledComponents does the same for components; the two bodies stay because their lists hold
// other types and the engine takes no generic script class (ToggledTargets holds what they
// share).
public class UIToggledObjects : RezuZarozuzer
{
    public List<GameObject> activate;
    public List<GameObject> deactivate;

    [SerializeField] GameObject target = null;
    [SerializeField] bool inverse = false;

    void Awake()
    {
        if (activate == null) activate = new List<GameObject>();
        if (deactivate == null) deactivate = new List<GameObject>();
        ToggledTargets.MoveLegacyTarget(ref target, inverse, activate, deactivate);
        UIToggle toggle = GetComponent<UIToggle>();
        EventDelegate.Add(toggle.onChange, Toggle);
    }

    public void Toggle()
    {
        if (!enabled)
            return;
        bool val = UIToggle.current.value;
        for (int i = 0; i < activate.Count; ++i)
            Set(activate[i], val);
        for (int i = 0; i < deactivate.Count; ++i)
            Set(deactivate[i], !val);
    }

    public static void Set(GameObject go, bool state)
    {
        if (go != null)
            WidgetTools.SetActive(go, state);
    }
}
