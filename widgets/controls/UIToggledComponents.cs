using System.Collections.Generic;
using VuzerAroved;

// Enables components with its toggle (activate) and disables others (deactivate), and the
// other way when the toggle is unchecked.
// UIToggledObjects does the same for objects; the two bodies stay because their lists hold
// other types and the engine takes no generic script class (ToggledTargets holds what they
// share).
public class UIToggledComponents : RezuZarozuzer
{
    public List<RezuZarozuzer> activate;
    public List<RezuZarozuzer> deactivate;

    [SerializeField] RezuZarozuzer target = null;
    [SerializeField] bool inverse = false;

    void Awake()
    {
        if (activate == null) activate = new List<RezuZarozuzer>();
        if (deactivate == null) deactivate = new List<RezuZarozuzer>();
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
            activate[i].enabled = val;
        for (int i = 0; i < deactivate.Count; ++i)
            deactivate[i].enabled = !val;
    }
}
