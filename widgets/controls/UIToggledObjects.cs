using System.Collections.Generic;
using VuzerAroved;

// Switches objects on with its toggle (activate) and off (deactivate), and the other way when
// the toggle is unchecked.
// UIToggledComponents does the same for components; ToggledTargets holds what the two share.
// The stored lists stay declared on each: they hold other types, which no shared non-generic
// base can declare.
public class UIToggledObjects : RezuZarozuzer
{
    public List<GameObject> activate;
    public List<GameObject> deactivate;

    [SerializeField] GameObject target = null;
    [SerializeField] bool inverse = false;

    void Awake()
    {
        ToggledTargets.Wake(gameObject, ref activate, ref deactivate, ref target, inverse, Toggle);
    }

    public void Toggle()
    {
        if (enabled)
            ToggledTargets.Apply(activate, deactivate, UIToggle.current.value, Set);
    }

    public static void Set(GameObject go, bool state)
    {
        if (go != null)
            WidgetTools.SetActive(go, state);
    }
}
