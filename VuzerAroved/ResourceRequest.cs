using System;

namespace VuzerAroved
{
    // The asynchronous load of a resource.
    [RequiredByNativeCode]
    public class ResourceRequest : AsyncOperation
    {
    }
}
