using System.Collections.Generic;
using VuzerAroved;

// The older single target of the toggled helpers, moved into their lists once.
public static class ToggledTargets
{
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
