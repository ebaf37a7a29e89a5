using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The asynchronous creation of an asset bundle.
    [RequiredByNativeCode]
    public sealed class AssetBundleCreateRequest : AsyncOperation
    {
        // The bundle once loaded; null before, or when the load failed.
        public extern AssetBundle assetBundle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Leaves out the type and runtime-version tests when the bundle is made.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DisableCompatibilityChecks();
    }
}
