#pragma once

#include <string>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/PreloadManager/LoadOperation.h"

// AssetBundle.LoadAssetAsync / LoadAssetWithSubAssetsAsync: the preload slices of the requested
// entries (and what they reach in dependency bundles) read on the loading thread, integrated
// on the main thread; afterwards the first matching asset, all of them, or the main asset.
//
// The request names its bundle by instance id: a bundle unloaded before the results are read
// gives no results instead of a dangling container range. Construction and results on the main
// thread; Perform on the loading thread, reading the bundle's containers without a lock.
class AssetBundleLoadAssetOperation : public LoadOperation
{
public:
    // `classID`: the engine class the script type maps to. The caller owns one reference.
    static AssetBundleLoadAssetOperation* LoadAsset(AssetBundle& bundle, const std::string& name, int classID,
                                                    bool withSubAssets);

    void Perform() override;

    // Null (or empty) until the operation is done.
    Object* GetLoadedAsset();
    void GetAllLoadedAssets(dynamic_array<Object*>& out);
    void GetLoadedAssets(dynamic_array<Object*>& out, bool firstOnly);

    bool IsMainAssetMode() const { return m_MainAssetMode; }

    // Narrows the results to the assets whose script wrapper is of the requested script type or
    // derives from it (the class id alone maps every script type to its engine class): the script
    // binding's check, with the type's class as its context. Null keeps every asset of the class
    // id. Main thread.
    typedef AssetTypeCheck RequestedTypeCheck;
    void SetRequestedTypeCheck(RequestedTypeCheck check, void* scriptClass);

private:
    AssetBundleLoadAssetOperation(AssetBundle& bundle, const std::string& name, int classID, bool withSubAssets);
    ~AssetBundleLoadAssetOperation() override = default;
    void PreparePreloadAssets(AssetBundle& bundle, bool withSubAssets);
    AssetBundle* GetBundle() const;

    int m_SourceBundleID;
    std::string m_RequestedName;
    int m_RequestedClassID;
    RequestedTypeCheck m_TypeCheck = nullptr;
    void* m_ScriptClass = nullptr;
    AssetBundle::range m_Range;
    bool m_MainAssetMode;
};
