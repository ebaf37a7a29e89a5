using System.Runtime.CompilerServices;

namespace VuzerAroved.iOS
{
    // Resources tagged for on-demand delivery: a request downloads them and can be yielded from
    // a coroutine like any asynchronous operation. Without on-demand content (this machine) a
    // request is done at once and a resource's path is its name.
    public static class OnDemandResources
    {
        // The player setting "useOnDemandResources".
        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static OnDemandResourcesRequest PreloadAsync(string[] tags)
        {
            return PreloadAsyncInternal(tags);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern OnDemandResourcesRequest PreloadAsyncInternal(string[] tags);
    }
}
