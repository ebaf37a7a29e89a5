/*
 * Holds the rules shared by bundle loading, registration and unloading: whether a bundle fits this
 * runtime, which path prefix its files are mounted under, and which scenes it contains. The prefix
 * and the scene names are both built from the small path helpers at the top, which work on plain
 * strings and never touch the disk.
 */
#include "Runtime/AssetBundles/AssetBundleUtility.h"

#include <cstring>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"

namespace
{
// Returns a pointer into path's own buffer, so it is valid only while that string lives unchanged.
// A path ending in "/" gives an empty string.
const char* LastComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

// Cuts at the last dot only: "a.b.scene" becomes "a.b". Callers strip the folders first, otherwise
// a dot in a folder name could be taken for the extension.
std::string WithoutExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // compare clamps the length to the text, so a text shorter than the prefix is unequal rather
    // than an error.
    return text.compare(0, strlen(prefix), prefix) == 0;
}
}

bool TestAssetBundleCompatibility(AssetBundle& bundle, const std::string& name, std::string& error)
{
    error.clear();
    if (bundle.m_RuntimeCompatibility != 0)
        return true;
    error = Format("The AssetBundle '%s' could not be loaded because it is not compatible with this newer version of "
                   "the Derud runtime. Rebuild the AssetBundle to fix this error.",
                   name.c_str());
    return false;
}

bool TestAssetBundleCompatibility(const std::string& serializedFilePath, const std::string& name, std::string& error)
{
    error.clear();
    SerializedFile* file = GetPersistentManager().GetSerializedFileInternal(serializedFilePath);
    // A file the persistent manager does not know passes as well, since there are no types to
    // compare.
    if (file == nullptr || file->HasTypeTrees())
        return true;
    const BuildSettings* settings = GetBuildSettingsPtr();
    for (const auto& [typeID, type] : file->GetTypes())
    {
        const bool isScript = IsTypeIDScript(typeID);
        // Without build settings this keeps its default value, and a type then passes only if its
        // stored hash equals that.
        Hash128 expected;
        if (settings != nullptr)
            expected = isScript ? settings->GetHashOfScript(type.m_ScriptID) : settings->GetHashOfClass(typeID);
        if (expected == type.m_OldTypeHash)
            continue;
        if (isScript)
            error = Format("The AssetBundle '%s' could not be loaded because it references scripts that are not compatible "
                           "with the currently loaded ones. Rebuild the AssetBundle to fix this error.",
                           name.c_str());
        else
            error = Format("The AssetBundle '%s' could not be loaded because it contains run-time classes of incompatible "
                           "version. Rebuild the AssetBundle to fix this error.",
                           name.c_str());
        // The first mismatch decides, so the message tells of a script or of a class, whichever
        // comes first in the type list.
        return false;
    }
    return true;
}

std::string GetAssetBundlePrefix(const std::string& path)
{
    if (StartsWith(path, "CustomAssetBundle") || StartsWith(path, "CAB"))
        return path + "/";
    // "BuildPlayer-Intro.sharedAssets" gives "BuildPlayer-Intro/", so files that differ only in
    // their extension share one prefix.
    if (StartsWith(path, "BuildPlayer"))
        return WithoutExtension(LastComponent(path)) + "/";
    return std::string();
}

std::string GetAbsoluteAssetBundlePrefix(const std::string& path)
{
    return std::string(AssetBundle::kAssetBundleRootPath) + GetAssetBundlePrefix(path);
}

// The legacy directory reader marks its nodes with the same rule.
bool IsSerializedFileAssetFilePath(const std::string& path)
{
    return ArchiveStorageHeader::IsSerializedFileAssetFilePath(path);
}

void UnloadAssetBundleFileStreams(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        GetPersistentManager().UnloadStream(path, true);
}

// Appends without clearing out, as does the scene name variant below.
void GetAllScenePathsFromAssetBundle(AssetBundle& bundle, std::vector<std::string>& out)
{
    if (!bundle.m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : bundle.m_Container)
        out.push_back(entry.first);
}

void GetAllSceneNamesFromAssetBundle(AssetBundle& bundle, std::vector<std::string>& out)
{
    if (!bundle.m_IsStreamedSceneAssetBundle)
        return;
    // Folders are dropped, so "a/Intro.scene" and "b/Intro.scene" both yield "Intro".
    for (const auto& entry : bundle.m_Container)
        out.push_back(WithoutExtension(LastComponent(entry.first)));
}
