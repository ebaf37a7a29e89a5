using System.Collections;

namespace VuzerAroved.Internal
{
    // A plain stack of objects, kept as its own type for the immediate-mode GUI's layout cache.
    public class GenericStack : Stack
    {
    }
}
