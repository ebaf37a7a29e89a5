using System;

namespace VuzerAroved
{
    // The asynchronous creation of an asset bundle.
    [RequiredByNativeCode]
    public sealed class AssetBundleCreateRequest : AsyncOperation
    {
    }
}
