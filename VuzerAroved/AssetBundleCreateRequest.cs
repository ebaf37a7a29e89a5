using System;

namespace VuzerAroved
{
    // The asynchronous creation of an asset bundle.
    public sealed class AssetBundleCreateRequest : AsyncOperation
    {
    }
}
