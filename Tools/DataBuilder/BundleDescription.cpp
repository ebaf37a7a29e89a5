/*
 * Turns the JSON files in the content's Bundles folder into bundle descriptions and refuses those
 * that contradict themselves or each other. LoadBundleDescriptions takes the files in sorted order
 * and hands each text to ParseBundleDescription, which checks what one file can show by itself.
 * The loader then reads the scene files named there and compares names and dependencies across
 * bundles. The small readers of single members fill the error with the place it concerns, and the
 * first failure is passed straight up.
 */
#include "Tools/DataBuilder/BundleDescription.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Tools/DataBuilder/DescriptionReading.h"

using namespace description;

namespace
{
// Accepts what can serve as one file name without an extension: 'ui-common' passes, while
// 'ui.common', 'a/b' and an empty name do not. The cast keeps bytes from 0x80 up, as in UTF-8
// text, from comparing as negative and being taken for control characters.
bool IsPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
    {
        if (c == '/' || c == '\\' || c == '.' || (unsigned char)c < 0x20)
            return false;
    }
    return true;
}

// A missing key is no error and leaves `out` as it was. Strings are appended as they are checked,
// so after a failure `out` may hold the items before the bad one.
bool ReadStringList(const rapidjson::Value& object, const char* key, const std::string& where, std::vector<std::string>& out,
                    std::string& error)
{
    if (!object.HasMember(key))
        return true;
    const rapidjson::Value& list = object[key];
    if (!list.IsArray())
    {
        error = where + ": \"" + key + "\" must be an array of strings";
        return false;
    }
    for (const rapidjson::Value& item : list.GetArray())
    {
        if (!item.IsString())
        {
            error = where + ": \"" + key + "\" must be an array of strings";
            return false;
        }
        out.push_back(item.GetString());
    }
    return true;
}

// Tests whatever `out` holds after the read, so a default the caller put there has to be among the
// choices as well. Case matters. The message lists the choices, for example: must be one of
// "first", "last".
bool ReadChoice(const rapidjson::Value& object, const char* key, const std::vector<std::string>& choices, const std::string& where,
                std::string& out, std::string& error)
{
    if (!ReadString(object, key, where, out, error))
        return false;
    if (std::find(choices.begin(), choices.end(), out) != choices.end())
        return true;
    std::string list;
    for (const std::string& choice : choices)
        list += (list.empty() ? "\"" : ", \"") + choice + "\"";
    error = where + ": \"" + key + "\" must be one of " + list;
    return false;
}

// Null means an error and not a missing key: that gives a shared empty array, so callers can loop
// without a special case. The array is static because its address is returned; other results point
// into the document and live only as long as it does.
const rapidjson::Value* ArrayMember(const rapidjson::Value& object, const char* key, const std::string& where, std::string& error)
{
    static const rapidjson::Value empty(rapidjson::kArrayType);
    if (!object.HasMember(key))
        return &empty;
    if (!object[key].IsArray())
    {
        error = where + ": \"" + key + "\" must be an array";
        return nullptr;
    }
    return &object[key];
}

// The path may not be empty because it becomes the key under which the asset is stored in the
// bundle.
bool ReadPath(const rapidjson::Value& object, const std::string& where, std::string& out, std::string& error)
{
    if (!ReadString(object, "path", where, out, error))
        return false;
    if (out.empty())
    {
        error = where + ": needs a \"path\"";
        return false;
    }
    return true;
}
}

// Starts `out` afresh and fills it along the way, so its content counts only when the result is
// true. Scenes are taken as file names here; LoadBundleDescriptions reads them.
bool ParseBundleDescription(const std::string& json, const std::string& source, BundleDescription& out, std::string& error)
{
    rapidjson::Document document;
    if (!ParseJson(json, source, document, error))
        return false;
    out = BundleDescription();
    out.source = source;
    std::string blocksInfo = "first";
    if (!ReadString(document, "name", source, out.name, error) || !ReadString(document, "variant", source, out.variant, error) ||
        !ReadStringList(document, "dependencies", source, out.dependencies, error) ||
        !ReadChoice(document, "compression", {"none", "lz4", "lz4hc", "lzma"}, source, out.compression, error) ||
        !ReadBool(document, "streamed", source, out.streamed, error) ||
        !ReadChoice(document, "blocksInfo", {"first", "last"}, source, blocksInfo, error) ||
        !ReadBool(document, "web", source, out.web, error) || !ReadBool(document, "typeTrees", source, out.typeTrees, error) ||
        !ReadStringList(document, "scenes", source, out.sceneFiles, error))
        return false;
    out.blocksInfoFirst = blocksInfo == "first";
    if (!IsPlainName(out.name) || (!out.variant.empty() && !IsPlainName(out.variant)))
    {
        error = source + ": \"name\" and \"variant\" must be plain names (no dots or slashes)";
        return false;
    }
    // The manifest bundle is written last under this name in the same folder and would replace a
    // described bundle's archive.
    if (out.name == "Raw")
    {
        error = source + ": \"Raw\" is the manifest bundle's name";
        return false;
    }

    const rapidjson::Value* materials = ArrayMember(document, "materials", source, error);
    // Skipped when the materials failed, which keeps their error text; one null test then covers
    // both.
    const rapidjson::Value* prefabs = materials != nullptr ? ArrayMember(document, "prefabs", source, error) : nullptr;
    if (prefabs == nullptr)
        return false;
    for (const rapidjson::Value& value : materials->GetArray())
    {
        const std::string where = source + ": a material";
        if (!value.IsObject())
        {
            error = where + " must be an object";
            return false;
        }
        BundleMaterialDescription material;
        if (!ReadPath(value, where, material.path, error) || !ReadString(value, "shader", where, material.shader, error) ||
            !ReadFloats(value, "color", 4, where, material.color, error))
            return false;
        out.materials.push_back(material);
    }
    for (const rapidjson::Value& value : prefabs->GetArray())
    {
        const std::string where = source + ": a prefab";
        if (!value.IsObject())
        {
            error = where + " must be an object";
            return false;
        }
        BundlePrefabDescription prefab;
        if (!ReadPath(value, where, prefab.path, error) || !ReadString(value, "material", where, prefab.material, error))
            return false;
        // An empty array would leave no root to take below, and a second root would have no place,
        // since a prefab's entry has a single root at its front.
        if (!value.HasMember("gameObjects") || !value["gameObjects"].IsArray() || value["gameObjects"].Size() != 1)
        {
            error = where + " (" + prefab.path + ") needs \"gameObjects\" with exactly one root";
            return false;
        }
        // The root reads as a scene's game objects do.
        rapidjson::StringBuffer text;
        // The prefab goes back to text because ParseSceneDescription takes text. The prefab's path
        // is added to the source name so that an error can be traced to it.
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        value.Accept(writer);
        SceneDescription scene;
        if (!ParseSceneDescription(text.GetString(), source + " (" + prefab.path + ")", scene, error))
            return false;
        prefab.root = scene.roots.front();
        out.prefabs.push_back(std::move(prefab));
    }
    // The builder relies on this: only a bundle without scenes has its bundle object at id 1 and
    // its objects numbered again after prefabs are made.
    if (!out.sceneFiles.empty() && (!out.materials.empty() || !out.prefabs.empty()))
    {
        error = source + ": a bundle holds scenes or assets, not both";
        return false;
    }
    return true;
}

// Replaces the content of `out`. A missing folder means no bundles and is a success. The first
// fault ends the load, with the bundles read before it still in `out`.
bool LoadBundleDescriptions(const std::string& contentFolder, std::vector<BundleDescription>& out, std::string& error)
{
    out.clear();
    const std::filesystem::path folder = std::filesystem::path(contentFolder) / "Bundles";
    std::error_code ignored;
    if (contentFolder.empty() || !std::filesystem::is_directory(folder, ignored))
        return true;
    std::vector<std::string> files;
    for (const auto& item : std::filesystem::directory_iterator(folder, ignored))
    {
        if (item.path().extension() == ".json")
            files.push_back(item.path().string());
    }
    // Directory order is unspecified; sorting keeps the build order, and with it the bundle
    // numbers in the manifest, the same from run to run.
    std::sort(files.begin(), files.end());
    std::set<std::string> names;
    for (const std::string& path : files)
    {
        std::string text;
        if (!ReadTextFile(path, text))
        {
            error = path + ": cannot be read";
            return false;
        }
        BundleDescription bundle;
        if (!ParseBundleDescription(text, path, bundle, error))
            return false;
        // Fresh for each bundle, so scenes of different bundles may share a name. Within one
        // bundle 'A/Town.unity' and 'B/Town.unity' clash, since both give 'Town'.
        std::set<std::string> sceneNames;
        for (const std::string& file : bundle.sceneFiles)
        {
            const std::string scenePath = contentFolder + "/" + file;
            std::string sceneText;
            if (!ReadTextFile(scenePath, sceneText))
            {
                error = path + ": the scene file '" + file + "' cannot be read";
                return false;
            }
            bundle.scenes.emplace_back();
            if (!ParseSceneDescription(sceneText, scenePath, bundle.scenes.back(), error))
                return false;
            // The scene's archive members are named after it, so two scenes may not share a name.
            if (!sceneNames.insert(std::filesystem::path(bundle.scenes.back().path).stem().string()).second)
            {
                error = path + ": two scenes are named '" + std::filesystem::path(bundle.scenes.back().path).stem().string() + "'";
                return false;
            }
        }
        if (!names.insert(bundle.FullName()).second)
        {
            error = path + ": another bundle is already named '" + bundle.FullName() + "'";
            return false;
        }
        out.push_back(std::move(bundle));
    }
    // A second pass, because a dependency may be described in a file that sorts later. A bundle
    // that names itself is refused too.
    for (const BundleDescription& bundle : out)
    {
        for (const std::string& dependency : bundle.dependencies)
        {
            if (names.count(dependency) == 0 || dependency == bundle.FullName())
            {
                error = bundle.source + ": the dependency '" + dependency + "' is no other bundle of the content";
                return false;
            }
        }
    }
    return true;
}
