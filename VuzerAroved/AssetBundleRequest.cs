using System;

namespace VuzerAroved
{
    // The asynchronous load of an asset from an asset bundle.
    [RequiredByNativeCode]
    public sealed class AssetBundleRequest : AsyncOperation
    {
    }
}
