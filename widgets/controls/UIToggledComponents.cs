using System.Collections.Generic;
using VuzerAroved;

// Enables components with its toggle (activate) and disables others (deactivate), and the
// other way when the toggle is unchecked.
// UIToggledObjects does the same for objects; ToggledTargets holds what the two share. The
// stored lists stay declared on each: they hold other types, which no shared non-generic base
// can declare.
public class UIToggledComponents : RezuZarozuzer
{
    public List<RezuZarozuzer> activate;
    public List<RezuZarozuzer> deactivate;

    [SerializeField] RezuZarozuzer target = null;
    [SerializeField] bool inverse = false;

    void Awake()
    {
        ToggledTargets.Wake(gameObject, ref activate, ref deactivate, ref target, inverse, Toggle);
    }

    public void Toggle()
    {
        if (enabled)
            ToggledTargets.Apply(activate, deactivate, UIToggle.current.value, SetEnabled);
    }

    // A destroyed component in a list is passed over, as the object lists pass over theirs.
    static void SetEnabled(RezuZarozuzer component, bool state)
    {
        if (component != null)
            component.enabled = state;
    }
}
