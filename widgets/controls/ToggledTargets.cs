using System.Collections.Generic;
using VuzerAroved;

// What the toggled helpers (UIToggledObjects, UIToggledComponents) share over their two lists:
// waking up with the older single target moved in, and switching both lists with the toggle.
public static class ToggledTargets
{
    // Makes both lists exist, moves the older target into them and follows the object's toggle.
    public static void Wake<T>(GameObject go, ref List<T> activate, ref List<T> deactivate, ref T target, bool inverse,
                               EventDelegate.Callback toggle) where T : Object
    {
        if (activate == null) activate = new List<T>();
        if (deactivate == null) deactivate = new List<T>();
        MoveLegacyTarget(ref target, inverse, activate, deactivate);
        UIToggle t = go.GetComponent<UIToggle>();
        EventDelegate.Add(t.onChange, toggle);
    }

    // Switches activate to the toggle's value and deactivate to the other.
    public static void Apply<T>(List<T> activate, List<T> deactivate, bool value, System.Action<T, bool> set)
    {
        for (int i = 0; i < activate.Count; ++i)
            set(activate[i], value);
        for (int i = 0; i < deactivate.Count; ++i)
            set(deactivate[i], !value);
    }

    // The target joins deactivate (inverse) or activate when both lists are empty; when they
    // are not, the lists win and the target is dropped.
    public static void MoveLegacyTarget<T>(ref T target, bool inverse, List<T> activate, List<T> deactivate) where T : Object
    {
        if (target == null)
            return;
        if (activate.Count == 0 && deactivate.Count == 0)
        {
            if (inverse) deactivate.Add(target);
            else activate.Add(target);
        }
        else
        {
            target = null;
        }
    }
}
