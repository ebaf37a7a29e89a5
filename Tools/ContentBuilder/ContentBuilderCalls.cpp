#include "Tools/ContentBuilder/ContentBuilderCalls.h"

#include <algorithm>
#include <map>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Resources/ResourceManager.h"
#include "Tools/DataBuilder/AudioClipBuilder.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Tools/DataBuilder/ControllerBuilder.h"
#include "Tools/DataBuilder/GlyphSheet.h"
#include "Tools/DataBuilder/GlyphSheetTexture.h"

namespace
{
// What the builder scripts registered, and the saved flag of every root CreateRoot made (by
// instance id). Main thread: the builder scripts run there.
ScriptedContent gContent;
std::map<int, bool> gRootFlags;

ScriptingString* Refusal(const std::string& message)
{
    return scripting_string_new(message.c_str());
}

// A root must come from CreateRoot (inactive, so nothing woke while it was built), stay at the
// top of its hierarchy and be registered once.
std::string CheckRoot(Derud::GameObject* root, bool& active)
{
    if (root == nullptr)
        return "a root that is null or destroyed";
    const std::string name = std::string("'") + root->GetName() + "'";
    const auto flag = gRootFlags.find(root->GetInstanceID());
    if (flag == gRootFlags.end())
        return name + " was not made by ContentBuild.CreateRoot (its components would have woken in the builder)";
    const Transform* transform = root->QueryComponent<Transform>();
    if (transform != nullptr && transform->GetParent() != nullptr)
        return name + " has a parent: only the top of a hierarchy is registered";
    for (const ScriptedContent::SceneRoot& known : gContent.sceneRoots)
        if (known.root == root)
            return name + " is registered twice";
    for (const ScriptedContent::Resource& known : gContent.resources)
        if (known.object == root)
            return name + " is registered twice";
    active = flag->second;
    return std::string();
}

ScriptingObject* CreateRoot(ICallString name, unsigned char active)
{
    // Inactive before any component but its transform: nothing added later wakes in the builder.
    Derud::GameObject& gameObject = CreateGameObject(name.AsUTF8(), "Transform", nullptr);
    gameObject.Deactivate();
    gRootFlags[gameObject.GetInstanceID()] = active != 0;
    return Scripting::ScriptingWrapperFor(&gameObject);
}

ScriptingString* AddSceneRoot(int scene, ReadOnlyScriptingObjectOfType<Derud::GameObject> root)
{
    bool active = true;
    const std::string refused = CheckRoot(root.GetPtr(), active);
    if (!refused.empty())
        return Refusal("scene " + std::to_string(scene) + ": " + refused);
    if (scene < 0)
        return Refusal("scene " + std::to_string(scene) + ": no such scene");
    gContent.sceneRoots.push_back({scene, root.GetPtr(), active});
    return nullptr;
}

std::string gContentFolder;

ScriptingString* ContentFolder()
{
    return scripting_string_new(gContentFolder.c_str());
}

// A text asset holding exactly the bytes given (zero bytes included): an archive or any other
// binary file the app reads back through TextAsset.bytes. Written again in the script test host's
// resource calls: the host does not link the builder's calls, and the engine's text asset has no
// call taking a script array.
ScriptingObject* CreateTextAsset(ICallString name, ScriptingArray* bytes)
{
    TextAsset* asset = CreateObjectFromCode<TextAsset>();
    asset->SetName(name.AsUTF8().c_str());
    const uintptr_t length = scripting_array_length_safe(bytes);
    const char* data = length != 0 ? (const char*)scripting_array_element_ptr(bytes, 0, 1) : "";
    asset->SetScriptDontDirty(TextAsset::ScriptString(data, (size_t)length));
    return Scripting::ScriptingWrapperFor(asset);
}

ScriptingString* AddResource(ICallString pathText, ReadOnlyScriptingObjectOfType<Object> asset)
{
    const std::string path = pathText.AsUTF8();
    const std::string where = "resource \"" + path + "\": ";
    if (path.empty() || path.front() == '/' || path.back() == '/')
        return Refusal(where + "a resource path is a relative name such as \"Managers/PoolManager\"");
    const std::string lower = ToLowerResourcePath(path);
    for (const ScriptedContent::Resource& known : gContent.resources)
        if (ToLowerResourcePath(known.path) == lower)
            return Refusal(where + "the path is registered twice");
    Object* object = asset.GetPtr();
    if (object == nullptr)
        return Refusal(where + "the asset is null or destroyed");
    bool active = true;
    if (Derud::GameObject* root = dynamic_pptr_cast<Derud::GameObject>(object))
    {
        const std::string refused = CheckRoot(root, active);
        if (!refused.empty())
            return Refusal(where + refused);
    }
    else if (dynamic_pptr_cast<Derud::Component>(object) != nullptr && dynamic_pptr_cast<Derud::Component>(object)->GetGameObjectPtr() != nullptr)
        return Refusal(where + "a component is written with its game object: register the game object");
    else
    {
        for (const ScriptedContent::Resource& known : gContent.resources)
            if (known.object == object)
                return Refusal(where + "'" + object->GetName() + "' is registered twice");
        for (const ScriptedContent::SceneAsset& known : gContent.sceneAssets)
            if (known.object == object)
                return Refusal(where + "'" + object->GetName() + "' is registered twice");
    }
    gContent.resources.push_back({path, object, active});
    return nullptr;
}

ScriptingString* AddSceneAsset(int scene, ReadOnlyScriptingObjectOfType<Object> asset)
{
    const std::string where = "scene " + std::to_string(scene) + ": ";
    if (scene < 0)
        return Refusal(where + "no such scene");
    Object* object = asset.GetPtr();
    if (object == nullptr)
        return Refusal(where + "the asset is null or destroyed");
    // A scriptable object is a component without a game object natively: it is an asset.
    const Derud::Component* component = dynamic_pptr_cast<Derud::Component>(object);
    if (dynamic_pptr_cast<Derud::GameObject>(object) != nullptr || (component != nullptr && component->GetGameObjectPtr() != nullptr))
        return Refusal(where + "'" + object->GetName() + "' is a game object or a component: register its root with AddSceneRoot");
    for (const ScriptedContent::SceneAsset& known : gContent.sceneAssets)
        if (known.object == object)
            return Refusal(where + "'" + object->GetName() + "' is registered twice");
    for (const ScriptedContent::Resource& known : gContent.resources)
        if (known.object == object)
            return Refusal(where + "'" + object->GetName() + "' is registered twice");
    gContent.sceneAssets.push_back({scene, object});
    return nullptr;
}

// The engine's table decides where a built-in resource goes: a name without a row for the
// asset's class could never be found by the player.
ScriptingString* AddBuiltinResource(ICallString nameText, ReadOnlyScriptingObjectOfType<Object> asset)
{
    const std::string name = nameText.AsUTF8();
    const std::string where = "built-in resource \"" + name + "\": ";
    Object* object = asset.GetPtr();
    if (object == nullptr)
        return Refusal(where + "the asset is null or destroyed");
    const Derud::Component* component = dynamic_pptr_cast<Derud::Component>(object);
    if (dynamic_pptr_cast<Derud::GameObject>(object) != nullptr || (component != nullptr && component->GetGameObjectPtr() != nullptr))
        return Refusal(where + "'" + object->GetName() + "' is a game object or a component: only assets are built in");
    if (BuiltinResourceManager::GetTableFileID((ClassIDType)object->GetClassID(), name.c_str()) <= 0)
        return Refusal(where + "the engine's built-in table has no " + object->GetClassName() + " of that name");
    for (const ScriptedContent::BuiltinResource& known : gContent.builtinResources)
        if (known.tableName == name || known.object == object)
            return Refusal(where + "registered twice");
    gContent.builtinResources.push_back({name, object});
    return nullptr;
}

void AddLevelReference(ICallString name)
{
    gContent.levelReferences.push_back(name.AsUTF8());
}

// The order of the class's per-frame calls against other scripts' (lower first), kept on the
// class's script asset: the behaviour lists read it when a component of the class is enabled, and
// the data folder stores it with the script asset the scenes' components refer to.
ScriptingString* SetScriptExecutionOrder(ScriptingObject* systemType, int order)
{
    ScriptingClass* scriptClass = systemType != nullptr ? scripting_class_from_systemtypeinstance(systemType) : nullptr;
    if (scriptClass == nullptr)
        return Refusal("execution order: no class given");
    MonoScript* script = FindRuntimeScript(scriptClass);
    if (script == nullptr)
        script = CreateMonoScriptFromScriptingType(scriptClass);
    if (script == nullptr)
        return Refusal("execution order: the class is not a script class");
    script->SetExecutionOrder(order);
    return nullptr;
}

// The sheet goes into the builder's texture, the table back as text; a refusal names its cause.
ScriptingString* RenderGlyphSheetInto(ICallString fontFile, int size, ICallString characters, ReadOnlyScriptingObjectOfType<Texture2D> sheet)
{
    Texture2D* texture = sheet.GetPtr();
    if (texture == nullptr)
        return Refusal("glyph sheet: the texture is null or destroyed");
    GlyphSheet glyphs;
    std::string error;
    if (!RenderGlyphSheet(fontFile.AsUTF8(), size, characters.AsUTF8(), glyphs, error))
        return Refusal("glyph sheet: " + error);
    if (!WriteGlyphSheetTexture(glyphs, *texture))
        return Refusal("glyph sheet: the texture cannot take " + std::to_string(glyphs.width) + " x " + std::to_string(glyphs.height));
    return scripting_string_new(GlyphSheetTable(glyphs).c_str());
}

// Only the flag changes: the builder's texture keeps its pixels, so its record holds them, and
// the player uploads them and then lets its CPU copy go. Apply(.., true) would drop the pixels
// here already, before the save. A texture without pixels would be saved empty: refused.
ScriptingString* SaveUnreadable(ReadOnlyScriptingObjectOfType<Texture2D> texture)
{
    Texture2D* saved = texture.GetPtr();
    if (saved == nullptr)
        return Refusal("unreadable texture: the texture is null or destroyed");
    const SharedTextureData* data = saved->GetTextureData();
    if (data == nullptr || !data->HasBuffer() || data->GetDataSize() == 0)
        return Refusal(std::string("unreadable texture '") + saved->GetName() + "': it holds no pixels to save");
    saved->SetIsReadable(false);
    return nullptr;
}

ScriptingObject* ArrayElement(ScriptingArray* array, uintptr_t index)
{
    return *static_cast<ScriptingObject**>(scripting_array_element_ptr(array, index, sizeof(void*)));
}

// The engine compiles no controllers: the data builder's compiler makes the one a builder asks
// for, which the builder then registers as an asset like any other.
ScriptingObject* MakeAnimatorController(ICallString name, ScriptingArray* stateNames, ScriptingArray* clipArray, float crossFade,
                                        ScriptingString** refusal)
{
    std::vector<std::string> states;
    std::vector<AnimationClip*> clips;
    for (uintptr_t i = 0, n = stateNames != nullptr ? GetScriptingArraySize(stateNames) : 0; i < n; ++i)
        states.push_back(scripting_cpp_string_for(reinterpret_cast<ScriptingString*>(ArrayElement(stateNames, i))));
    for (uintptr_t i = 0, n = clipArray != nullptr ? GetScriptingArraySize(clipArray) : 0; i < n; ++i)
        clips.push_back(PPtr<AnimationClip>(Scripting::GetInstanceIDFromScriptingWrapper(ArrayElement(clipArray, i))).Resolve());
    std::string error;
    // The player's animator plays a clip through the muscle clip stored with it.
    AnimatorController* controller = BuildTriggeredController(name.AsUTF8(), states, clips, crossFade, error);
    if (controller == nullptr)
    {
        *refusal = Refusal(error);
        return nullptr;
    }
    return Scripting::ScriptingWrapperFor(controller);
}

// A clip of the script's samples: its 16-bit WAV joins the build's sound resource, which the
// clip's slice points into once written. Null, and why in `refusal`, for samples the player
// could not decode.
ScriptingObject* MakeClip(ICallString nameText, ScriptingArray* sampleArray, int channels, int rate, ScriptingString** refusal)
{
    const std::string name = nameText.AsUTF8();
    const uintptr_t count = sampleArray != nullptr ? GetScriptingArraySize(sampleArray) : 0;
    std::vector<float> samples(count);
    if (count > 0)
        std::copy_n(static_cast<const float*>(scripting_array_element_ptr(sampleArray, 0, sizeof(float))), count, samples.begin());
    BuiltSound sound;
    std::string error;
    if (!BuildSamplesSound(name, samples, channels, rate, sound, error))
    {
        *refusal = Refusal(error);
        return nullptr;
    }
    AudioClip* clip = CreateObjectFromCode<AudioClip>();
    clip->SetName(name.c_str());
    clip->m_Channels = sound.channels;
    clip->m_Frequency = sound.rate;
    clip->m_BitsPerSample = sound.bitsPerSample;
    clip->m_Length = float(double(sound.frames) / double(sound.rate));
    clip->m_CompressionFormat = sound.compressionFormat;
    clip->m_Resource.m_Source = ScriptedContent::soundResourceName;
    clip->m_Resource.m_Offset = gContent.soundResource.size();
    clip->m_Resource.m_Size = sound.bytes.size();
    gContent.soundResource.insert(gContent.soundResource.end(), sound.bytes.begin(), sound.bytes.end());
    return Scripting::ScriptingWrapperFor(clip);
}

void RegisterContentBuilderCalls()
{
    scripting_add_internal_call("DerudBuilding.ContentBuild::Internal_MakeClip", (const void*)&MakeClip);
    scripting_add_internal_call("DerudBuilding.ContentBuild::Internal_RenderGlyphSheet", (const void*)&RenderGlyphSheetInto);
    scripting_add_internal_call("DerudBuilding.ContentBuild::Internal_SaveUnreadable", (const void*)&SaveUnreadable);
    scripting_add_internal_call("DerudBuilding.ContentBuild::Internal_SetScriptExecutionOrder", (const void*)&SetScriptExecutionOrder);
    scripting_add_internal_call("DerudBuilding.ContentBuild::Internal_CreateRoot", (const void*)&CreateRoot);
    scripting_add_internal_call("DerudBuilding.ContentBuild::Internal_AddSceneRoot", (const void*)&AddSceneRoot);
    scripting_add_internal_call("DerudBuilding.ContentBuild::Internal_AddResource", (const void*)&AddResource);
    scripting_add_internal_call("DerudBuilding.ContentBuild::CreateTextAsset", (const void*)&CreateTextAsset);
    scripting_add_internal_call("DerudBuilding.ContentBuild::Internal_ContentFolder", (const void*)&ContentFolder);
    scripting_add_internal_call("DerudBuilding.ContentBuild::Internal_AddSceneAsset", (const void*)&AddSceneAsset);
    scripting_add_internal_call("DerudBuilding.ContentBuild::Internal_AddLevelReference", (const void*)&AddLevelReference);
    scripting_add_internal_call("DerudBuilding.ContentBuild::Internal_AddBuiltinResource", (const void*)&AddBuiltinResource);
    scripting_add_internal_call("DerudBuilding.ContentBuild::Internal_MakeAnimatorController", (const void*)&MakeAnimatorController);
}
InternalCallRegistration sContentBuilderCalls(&RegisterContentBuilderCalls);
} // namespace

ScriptedContent& GetScriptedContent()
{
    return gContent;
}

void SetContentFolder(const std::string& folder)
{
    gContentFolder = folder;
}
