#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/CachedDownload/WWWCached.h"

AssetBundle* ExtractAssetBundle(WWW& www)
{
    if (!www.HasDownloadedOrMayBlock())
        return nullptr;
    www.BlockUntilDone();
    if (www.GetType() == WWW::kWWWTypeCached)
        return static_cast<WWWCached&>(www).GetAssetBundle();
    return www.GetDownloadedAssetBundle();
}
