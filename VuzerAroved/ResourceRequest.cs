using System;

namespace VuzerAroved
{
    // The asynchronous load of a resource.
    public class ResourceRequest : AsyncOperation
    {
    }
}
