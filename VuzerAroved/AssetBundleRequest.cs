using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The asynchronous load of an asset from an asset bundle.
    [RequiredByNativeCode]
    public sealed class AssetBundleRequest : AsyncOperation
    {
        // The first asset that matched; null until done.
        public extern Object asset
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Every asset that matched (with sub-assets for the sub-asset loads).
        public extern Object[] allAssets
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
