using System;

namespace VuzerAroved
{
    // The asynchronous load of an asset from an asset bundle.
    public sealed class AssetBundleRequest : AsyncOperation
    {
    }
}
