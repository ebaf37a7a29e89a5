using System;

namespace VuzerAroved.Internal
{
    public static class APIUpdaterRuntimeServices
    {
        // Stands in for calls that an automatic script update rewrites; reaching it at run time
        // is a mistake, whatever the arguments.
        public static Component AddComponent(GameObject go, string sourceInfo, string name)
        {
            throw new Exception();
        }
    }
}
