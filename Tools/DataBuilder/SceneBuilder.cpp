// The scenes of the build: each described game object and its components, the scene's
// clips, mixers, lighting and GI, its preload data; the global managers and the script assets
// made beside them; writing one serialized file.
#include "Tools/DataBuilder/DataBuildSteps.h"

#include "Tools/DataBuilder/AssetLibrary.h"
#include "Tools/DataBuilder/AudioClipBuilder.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/DataArchive.h"
#include "Tools/DataBuilder/ParsedShadersScope.h"
#include "Tools/DataBuilder/ScriptedContent.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioMixerSnapshot.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipEditing.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Lighting/Flare.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/ReflectionProbes/ReflectionProbe.h"
#include "Runtime/Camera/Skybox/SkyboxGenerator.h"
#include "Runtime/Camera/Projector/Projector.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/DerudAds/DerudAdsSettings.h"
#include "Runtime/DerudConnect/DerudConnectSettings.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/GI/LightProbeBaker.h"
#include "Tools/DataBuilder/GIPrecompute.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/PreloadManager/PreloadData.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectCopy.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Tools/MeshBuilder/BuiltinMeshes.h"
#include "Runtime/Resources/ResourceManager.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingSerializationCommands.h"
#include "Runtime/Scripting/ScriptingSerializationTypes.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tools/DataBuilder/MixerBuilder.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Serialize/DependencyCollection.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Tools/DataBuilder/BundleArchives.h"
#include "Tools/DataBuilder/BundleDescription.h"
#include "Tools/ShaderBuilder/ShaderBuilder.h"


namespace DataBuildSteps
{
// The clip of an audio source: an object of the scene's assets whose resource slice is its sound
// (generated or read from the content folder) appended to the scene's resource file. Null, with
// the scene's clip error set, when the sound cannot be made.
AudioClip* MakeClip(const AudioClipDescription& description, MadeObjects& made, SceneAssets& assets)
{
    BuiltSound sound;
    std::string error;
    if (!BuildClipSound(description, assets.contentFolder, sound, error))
    {
        // The first failure of the scene is the one kept: a later clip that fails as well leaves
        // the message alone, so the report names the earliest bad sound.
        if (assets.clipError.empty())
            assets.clipError = error;
        return nullptr;
    }
    AudioClip* clip = CreateObjectFromCode<AudioClip>();
    made.Add(*clip);
    clip->SetName(description.name.c_str());
    clip->m_Channels = sound.channels;
    clip->m_Frequency = sound.rate;
    clip->m_BitsPerSample = sound.bitsPerSample;
    // Length in seconds, divided in double before it is narrowed: 66150 frames at 44100 Hz give
    // 1.5. A float holds whole numbers exactly only up to 16777216, about 380 seconds of frames at
    // that rate, so dividing floats would shorten or stretch long clips a little.
    clip->m_Length = float(double(sound.frames) / double(sound.rate));
    clip->m_LoadType = description.loadType;
    clip->m_CompressionFormat = sound.compressionFormat;
    clip->m_Resource.m_Source = assets.resourceName;
    // The offset is read before the bytes are appended, so the slice begins where the resource
    // data ended. With 1000 bytes there and a sound of 400, this clip gets offset 1000 and size
    // 400, and the next one starts at 1400. After the insert the offset would point past the
    // clip's own sound.
    clip->m_Resource.m_Offset = assets.resource.size();
    clip->m_Resource.m_Size = sound.bytes.size();
    assets.resource.insert(assets.resource.end(), sound.bytes.begin(), sound.bytes.end());
    // Path ids follow the list's length from 1: an object pushed onto a list of three gets id 4.
    // This only works while entries are appended; removing one would let a later push repeat an id
    // still in use.
    assets.file->objects.push_back({clip, (int64_t)assets.file->objects.size() + 1});
    return clip;
}

// Makes a named object and lists it in the scene's shared assets at the next path id, at once, so
// the file's order is the order of the calls: for a mixer the mixer itself, then its groups, then
// its snapshots. The caller fills in the other fields afterwards through the returned pointer,
// which works because the list holds pointers and the data is written later.
template<class T>
T* MakeAsset(const std::string& name, MadeObjects& made, SceneAssets& assets)
{
    T* object = CreateObjectFromCode<T>();
    made.Add(*object);
    object->SetName(name.c_str());
    assets.file->objects.push_back({object, (int64_t)assets.file->objects.size() + 1});
    return object;
}

// The mixer, its groups (the tree of the constant) and its snapshots in the scene's assets; the
// GUIDs are the constant's, so groups and snapshots find their entries by them.
MadeMixer MakeMixer(const MixerDescription& description, MadeObjects& made, SceneAssets& assets)
{
    auto constant = std::make_unique<audio::mixer::AudioMixerConstant>();
    std::string error;
    MadeMixer result;
    // The constant is compiled before any object is made, so a failure returns without leaving
    // half a mixer in the scene's assets.
    if (!CompileMixerConstant(description, *constant, error))   // checked before the build began
        return result;
    AudioMixer* mixer = MakeAsset<AudioMixer>(description.name, made, assets);
    for (uint32_t g = 0; g < constant->NumGroups(); ++g)
    {
        AudioMixerGroup* group = MakeAsset<AudioMixerGroup>(constant->GetGroupName(g), made, assets);
        group->m_AudioMixer = mixer;
        group->m_GroupID = constant->groupGUIDs[g];
        // A group looks its parent up among the groups made so far, so the constant has to list
        // parents before their children. A negative index marks a group without a parent. With
        // parents -1, 0, 0, 1 the first group gets groups 1 and 2 as children, and group 1 gets
        // group 3.
        const int32_t parent = constant->groups[g].parentConstantIndex;
        if (parent >= 0)
            result.groups[size_t(parent)]->m_Children.push_back(group);
        result.groups.push_back(group);
    }
    for (size_t s = 0; s < description.snapshots.size(); ++s)
    {
        AudioMixerSnapshot* snapshot = MakeAsset<AudioMixerSnapshot>(description.snapshots[s].name, made, assets);
        snapshot->m_AudioMixer = mixer;
        snapshot->m_SnapshotID = constant->snapshotGUIDs[s];
        mixer->m_Snapshots.push_back(snapshot);
        // The first snapshot is the start until one with the described name replaces it. With
        // Calm, Loud and Night and a start of "Loud", the pointer is set to Calm, then to Loud,
        // and stays there. A start name that matches none leaves Calm.
        if (s == 0 || description.snapshots[s].name == description.startSnapshot)
            mixer->m_StartSnapshot = snapshot;
    }
    // Group 0 of the constant is taken as the master, so a constant that compiles must hold at
    // least one group.
    mixer->m_MasterGroup = result.groups.front();
    // Handed over last, since the loops above still read names and GUIDs from the constant; after
    // the move it must not be read here any more.
    mixer->SetMixerConstant(std::move(constant));
    result.mixer = mixer;
    return result;
}

// "<mixer>/<group>" split at its first '/'; false without one.
bool SplitMixerGroupReference(const std::string& reference, std::string& mixer, std::string& group)
{
    // Only the first slash splits. "Main/Music/Drums" gives the mixer "Main" and the group
    // "Music/Drums", which matches nothing in CheckSourceGroups, because that compares with the
    // last part of a group's path. A source therefore writes "Main/Drums", however deep the group
    // lies.
    const size_t slash = reference.find('/');
    if (slash == std::string::npos)
        return false;
    mixer = reference.substr(0, slash);
    group = reference.substr(slash + 1);
    return true;
}

// The group a source names, its mixer made into the scene's assets on first use; null when the
// description names none (the build checks the names first).
AudioMixerGroup* MixerGroupFor(const std::string& reference, MadeObjects& made, SceneAssets& assets)
{
    std::string mixerName, groupName;
    if (assets.mixers == nullptr || !SplitMixerGroupReference(reference, mixerName, groupName))
        return nullptr;
    // Sources of a scene that name one mixer share it: the first makes the mixer with its groups
    // and snapshots, later ones find it here by name. Without the map each source would put a
    // mixer of its own into the assets.
    auto made_ = assets.madeMixers.find(mixerName);
    if (made_ == assets.madeMixers.end())
    {
        // The loop does not stop at a match and relies on CheckMixers having refused two mixers of
        // one name.
        for (const MixerDescription& description : *assets.mixers)
            if (description.name == mixerName)
                made_ = assets.madeMixers.emplace(mixerName, MakeMixer(description, made, assets)).first;
        if (made_ == assets.madeMixers.end())
            return nullptr;
    }
    // Groups are compared by bare name, so of two groups of one name in a mixer the first in the
    // constant's order is taken, wherever they lie in the tree.
    for (AudioMixerGroup* group : made_->second.groups)
        if (groupName == group->GetName())
            return group;
    return nullptr;
}

// Every mixer compiles, names are unique, and every source's "outputAudioMixerGroup" names a
// group of a described mixer; else the error names the mixer or the scene and object.
bool CheckSourceGroups(const std::vector<GameObjectDescription>& objects, const SceneDescription& scene,
                       const std::vector<MixerDescription>& mixers, std::string& error)
{
    for (const GameObjectDescription& object : objects)
    {
        const std::string& reference = object.audioSource.outputAudioMixerGroup;
        if (object.audioSource.present && !reference.empty())
        {
            std::string mixerName, groupName;
            bool found = false;
            // The group is compared with the last part of each path: "Master/Music/Drums" yields
            // "Drums". For a path without a slash rfind returns npos, and npos + 1 wraps round to
            // 0, so the whole path is the name. A reference without a slash skips the search and
            // stays not found.
            if (SplitMixerGroupReference(reference, mixerName, groupName))
                for (const MixerDescription& mixer : mixers)
                    for (const std::string& path : MixerGroupPaths(mixer))
                        found |= mixer.name == mixerName && path.substr(path.rfind('/') + 1) == groupName;
            if (!found)
            {
                error = scene.path + ": '" + object.name + "': \"outputAudioMixerGroup\" names no group of a described mixer: '" +
                        reference + "'";
                return false;
            }
        }
        // Children are checked whether or not their parent has an audio source, and the walk stops
        // at the first bad reference, which keeps the message about that object.
        if (!CheckSourceGroups(object.children, scene, mixers, error))
            return false;
    }
    return true;
}

// Gives the messages that the making steps do not: MakeMixer returns early on a constant that
// fails to compile, and MixerGroupFor returns null for an unknown name, both without telling why.
// So this has to pass before any scene is collected.
bool CheckMixers(const DataDescription& description, std::string& error)
{
    for (size_t m = 0; m < description.mixers.size(); ++m)
    {
        audio::mixer::AudioMixerConstant constant;
        if (!CompileMixerConstant(description.mixers[m], constant, error))
            return false;
        // Each mixer is compared with the earlier ones only, which covers each pair once: mixer 2
        // is held against 0 and 1. The name must be unique because sources and the map of made
        // mixers find a mixer by it alone.
        for (size_t k = 0; k < m; ++k)
            if (description.mixers[k].name == description.mixers[m].name)
            {
                error = "two mixers are named '" + description.mixers[m].name + "'";
                return false;
            }
    }
    for (const SceneDescription& scene : description.scenes)
        if (!CheckSourceGroups(scene.roots, scene, description.mixers, error))
            return false;
    return true;
}

// A described filter as its component, with its values set as the file stores them.
void AddAudioFilter(const AudioFilterDescription& description, Derud::GameObject& gameObject)
{
    static const std::map<std::string, const char*> kClasses = {
        {"lowPass", "AudioLowPassFilter"}, {"highPass", "AudioHighPassFilter"}, {"echo", "AudioEchoFilter"},
        {"chorus", "AudioChorusFilter"},   {"distortion", "AudioDistortionFilter"}, {"reverb", "AudioReverbFilter"},
    };
    auto found = kClasses.find(description.type);
    std::string error;
    // An unknown type leaves the component null. A dynamic_cast of null is null, so the loop below
    // then falls through all its branches and sets nothing.
    Derud::Component* component = found != kClasses.end() ? AddComponent(gameObject, found->second, &error) : nullptr;
    // Values are matched by name within the branch of the filter's kind, but in some branches the
    // last field takes whatever name is left: on a high-pass filter any name but "cutoffFrequency"
    // sets the resonance, and on an echo any unlisted name sets the dry mix. The names must
    // therefore be valid before they get here.
    for (const auto& [name, v] : description.values)
    {
        if (auto* f = dynamic_cast<AudioLowPassFilter*>(component))
        {
            if (name == "cutoffFrequency")
                f->SetCutoffFrequency(v);
            else if (name == "resonanceQ")
                f->m_LowpassResonanceQ = v;
        }
        else if (auto* f = dynamic_cast<AudioHighPassFilter*>(component))
            (name == "cutoffFrequency" ? f->m_CutoffFrequency : f->m_HighpassResonanceQ) = v;
        else if (auto* f = dynamic_cast<AudioEchoFilter*>(component))
        {
            if (name == "delay")
                f->m_Delay = uint32_t(v);
            else
                (name == "decayRatio" ? f->m_DecayRatio : name == "wetMix" ? f->m_WetMix : f->m_DryMix) = v;
        }
        else if (auto* f = dynamic_cast<AudioChorusFilter*>(component))
        {
            // The two arrays run in parallel: names[i] belongs to fields[i]. A new value needs the
            // same place in both, and the loop's count raised with them. A name found in neither
            // is skipped.
            float* fields[] = {&f->m_DryMix, &f->m_WetMix1, &f->m_WetMix2, &f->m_WetMix3, &f->m_Delay, &f->m_Rate, &f->m_Depth};
            const char* names[] = {"dryMix", "wetMix1", "wetMix2", "wetMix3", "delay", "rate", "depth"};
            for (int i = 0; i < 7; ++i)
                if (name == names[i])
                    *fields[i] = v;
        }
        else if (auto* f = dynamic_cast<AudioDistortionFilter*>(component))
            f->m_DistortionLevel = v;
        else if (auto* f = dynamic_cast<AudioReverbFilter*>(component))
            f->SetReverbPreset(int(v));
    }
}

// The listener and the source first: an audio filter requires an AudioBehaviour on its game
// object. The filters follow in the described order, which is the order of the chain.
void AddAudioComponents(const GameObjectDescription& description, Derud::GameObject& gameObject, MadeObjects& made,
                        SceneAssets& assets)
{
    std::string error;
    if (description.audioListener)
        AddComponent(gameObject, "AudioListener", &error);
    // The source is added before its clip is made, so if the sound fails the component stays on
    // the object without a clip and with its default loop, volume and group, and the scene's clip
    // error carries the reason.
    if (description.audioSource.present)
        if (AudioSource* source = static_cast<AudioSource*>(AddComponent(gameObject, "AudioSource", &error)))
            if (AudioClip* clip = MakeClip(description.audioSource.clip, made, assets))
            {
                source->SetAudioClip(clip);
                source->SetLoop(description.audioSource.loop);
                source->SetPlayOnAwake(description.audioSource.playOnAwake);
                source->SetVolume(description.audioSource.volume);
                if (!description.audioSource.outputAudioMixerGroup.empty())
                    source->SetOutputAudioMixerGroup(
                        PPtr<AudioMixerGroup>(MixerGroupFor(description.audioSource.outputAudioMixerGroup, made, assets)));
            }
    for (const AudioFilterDescription& filter : description.audioFilters)
        AddAudioFilter(filter, gameObject);
    if (description.audioReverbZone.present)
        if (auto* zone = static_cast<AudioReverbZone*>(AddComponent(gameObject, "AudioReverbZone", &error)))
        {
            zone->SetMinDistance(description.audioReverbZone.minDistance);
            zone->SetMaxDistance(description.audioReverbZone.maxDistance);
            zone->SetReverbPreset(description.audioReverbZone.preset);
        }
}

void AddCamera(const GameObjectDescription& description, Derud::GameObject& gameObject, MadeObjects& made, SceneAssets& assets)
{
    const CameraDescription& c = description.camera;
    if (!c.present)
        return;
    std::string error;
    Camera* camera = static_cast<Camera*>(AddComponent(gameObject, "Camera", &error));
    if (camera == nullptr)
        return;
    camera->SetClearFlags((unsigned)c.clearFlags);
    camera->SetBackgroundColor(ColorRGBAf(c.background[0], c.background[1], c.background[2], c.background[3]));
    camera->SetDepth(c.depth);
    camera->SetFov(c.fieldOfView);
    camera->ResetAspect();
    camera->SetNear(c.nearPlane);
    camera->SetFar(c.farPlane);
    camera->SetOrthographic(c.orthographic);
    camera->SetOrthographicSize(c.orthographicSize);
    camera->SetNormalizedViewportRect(Rectf(c.rect[0], c.rect[1], c.rect[2], c.rect[3]));
    // A width above 0 asks for a render target. The texture is listed in the shared assets because
    // the camera, which lies in the level file, refers to it, and WriteFile fails a file that
    // refers to an object in no file.
    if (c.targetWidth > 0)
    {
        RenderTexture* target = CreateObjectFromCode<RenderTexture>();
        made.Add(*target);
        target->SetName((description.name + " Target").c_str());
        target->SetWidth(c.targetWidth);
        target->SetHeight(c.targetHeight);
        target->SetDepthFormat(kDepthFormat24);
        assets.file->objects.push_back({target, (int64_t)assets.file->objects.size() + 1});
        camera->SetTargetTexture(target);
    }
    camera->SetEnabled(c.enabled);
    if (c.guiLayer)
        AddComponent(gameObject, "GUILayer", &error);
    if (c.flareLayer)
        AddComponent(gameObject, "FlareLayer", &error);
    if (c.mainCamera)
        gameObject.SetTag(TagManager::kMainCameraTag);
}

// A unit cube whose vertex colours shade its faces in grey, so that edges show unlit; lit shaders
// take its face normals instead. The material gives it its colour.
Mesh* MakeCubeMesh(const std::string& name, MadeObjects& made, SceneAssets& assets)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    made.Add(*mesh);
    mesh->SetName((name + " Cube").c_str());
    const Vector3f normals[6] = {Vector3f(0, 0, -1), Vector3f(0, 0, 1), Vector3f(0, 1, 0),
                                 Vector3f(0, -1, 0), Vector3f(-1, 0, 0), Vector3f(1, 0, 0)};
    // One grey per face in the order of the normals above: the top is brightest at 255, the
    // underside darkest at 110. The two arrays have to be changed together.
    const uint8_t shades[6] = {230, 150, 255, 110, 190, 205};
    std::vector<Vector3f> positions, faceNormals;
    std::vector<ColorRGBA32> colors;
    std::vector<uint16_t> indices;
    for (int f = 0; f < 6; ++f)
    {
        const Vector3f n = normals[f];
        // Two axes across the face, chosen so the corners run counter-clockwise seen from outside.
        const Vector3f u = std::fabs(n.y) > 0.5f ? Vector3f(1, 0, 0) : Cross(Vector3f(0, 1, 0), n);
        // For n = (0, 0, -1) u is (-1, 0, 0) and v comes out as (0, 1, 0). The test on n.y above
        // keeps u from vanishing: on the top and bottom faces n is parallel to the up axis and
        // that cross product would be zero.
        const Vector3f v = Cross(n, u);
        // Index of the face's first vertex. Each face has four corners of its own, since normals
        // and colours differ between faces that meet, which makes 24 vertices and 36 indices. Face
        // 2 starts at 8, and its triangles are 8, 9, 10 and 8, 10, 11.
        const uint16_t base = (uint16_t)positions.size();
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
        {
            // The sum has components of -1 or 1, so half of it lies on a cube of side 1 around the
            // origin: the first corner of the face at -z is (0.5, -0.5, -0.5). The described size
            // is not in here; AddCube puts it into the transform's scale.
            positions.push_back((n + u * c[0] + v * c[1]) * 0.5f);
            faceNormals.push_back(n);
            colors.push_back(ColorRGBA32(shades[f], shades[f], shades[f], 255));
        }
        for (uint16_t k : {0, 1, 2, 0, 2, 3})
            indices.push_back((uint16_t)(base + k));
    }
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetNormals(faceNormals.data(), faceNormals.size());
    mesh->SetColors(colors.data(), colors.size());
    mesh->SetIndices(indices.data(), (uint32_t)indices.size(), 0, kPrimitiveTriangles);
    // Taken once the vertices are in. BakeCollisionMeshes later reads these bounds to tell a flat
    // mesh from a solid one.
    mesh->RecalculateBounds();
    assets.file->objects.push_back({mesh, (int64_t)assets.file->objects.size() + 1});
    return mesh;
}

// The first built shader declared under that name, or null when there is none or no list at all.
// The result points into the caller's list, so the list must outlive it and must not grow
// meanwhile.
const BuiltShader* FindBuiltShader(const std::vector<BuiltShader>* shaders, const std::string& name)
{
    if (shaders != nullptr)
        for (const BuiltShader& built : *shaders)
            if (built.declaredName == name)
                return &built;
    return nullptr;
}

// The material takes its saved properties from the parsed shader (ParsedShadersScope).
Derud::Material* MakeColorMaterial(Shader& shader, const std::string& name, const float rgba[4], MadeObjects& made)
{
    // The material is only made and named here. Giving it a path id in the shared assets is left
    // to the caller, as AddCube does right after the call; an unlisted material would leave the
    // renderer's reference unresolved at the write.
    Derud::Material* material = Derud::Material::CreateMaterial(shader, 0, false);
    made.Add(*material);
    material->SetName(name.c_str());
    // The colour is stored with the material only when its saved properties hold the shader's.
    material->AddDefaultShaderPropertiesToSavedProperties();
    DuvoraDod::FastPropertyName color;
    color.Init("_Color");
    material->SetColor(color, ColorRGBAf(rgba[0], rgba[1], rgba[2], rgba[3]));
    return material;
}

void AddCube(const GameObjectDescription& description, Derud::GameObject& gameObject, MadeObjects& made, SceneAssets& assets)
{
    const CubeDescription& c = description.cube;
    if (!c.present || assets.shaders == nullptr)
        return;
    // With the shader not among the built ones the object gets no cube at all: this returns before
    // the transform's scale, the material or a component is touched.
    const BuiltShader* built = FindBuiltShader(assets.shaders, c.shader);
    if (built == nullptr)
        return;
    // The size goes into the scale of the game object over a mesh of side 1: a size of 2, 1, 4
    // with a scale of 0.5 gives a local scale of 1, 0.5, 2. Children of the object are scaled with
    // it.
    gameObject.QueryComponent<Transform>()->SetLocalScale(Vector3f(c.size[0], c.size[1], c.size[2]) * c.scale);
    Derud::Material* material = MakeColorMaterial(*built->shader, description.name + " Material", c.color, made);
    assets.file->objects.push_back({material, (int64_t)assets.file->objects.size() + 1});
    std::string error;
    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(gameObject, "MeshFilter", &error));
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(gameObject, "MeshRenderer", &error));
    if (filter == nullptr || renderer == nullptr)
        return;
    Mesh* mesh = MakeCubeMesh(description.name, made, assets);
    filter->SetSharedMesh(mesh);
    // Static cubes are noted for the realtime GI. Entry i of giSurfaces and entry i of giAlbedo
    // describe the same cube, and AddRealtimeGI reads both with one index, so the two pushes have
    // to stay together.
    if (c.isStatic)
    {
        assets.giSurfaces.push_back({renderer, mesh});
        assets.giAlbedo.push_back(ColorRGBAf(c.color[0], c.color[1], c.color[2], c.color[3]));
    }
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Derud::Material>(material), 0);
    // An optional flag with three outcomes: left out, the renderer keeps its default; true stores
    // 1 and false stores 0. The star reads the described value, not whether there is one.
    if (c.useLightProbes)
        renderer->SetLightProbeUsage(*c.useLightProbes ? 1 : 0);
}

// A projector casting a material of the built "Projector/Tint" in the described colour.
void AddProjector(const GameObjectDescription& description, Derud::GameObject& gameObject, MadeObjects& made, SceneAssets& assets)
{
    const ProjectorDescription& p = description.projector;
    const BuiltShader* built = FindBuiltShader(assets.shaders, "Projector/Tint");
    if (!p.present || built == nullptr)
        return;
    gameObject.QueryComponent<Transform>()->SetLocalEulerAngles(Vector3f(p.rotation[0], p.rotation[1], p.rotation[2]));
    Derud::Material* material = Derud::Material::CreateMaterial(*built->shader, 0, false);
    made.Add(*material);
    material->SetName((description.name + " Projector Material").c_str());
    material->AddDefaultShaderPropertiesToSavedProperties();
    DuvoraDod::FastPropertyName color;
    color.Init("_Color");
    material->SetColor(color, ColorRGBAf(p.color[0], p.color[1], p.color[2], p.color[3]));
    assets.file->objects.push_back({material, (int64_t)assets.file->objects.size() + 1});
    std::string error;
    Projector* projector = static_cast<Projector*>(AddComponent(gameObject, "Projector", &error));
    if (projector == nullptr)
        return;
    projector->SetFieldOfView(p.fieldOfView);
    projector->SetNearClipPlane(p.nearPlane);
    projector->SetFarClipPlane(p.farPlane);
    projector->SetOrthographic(p.orthographic);
    projector->SetOrthographicSize(p.orthographicSize);
    projector->SetAspectRatio(p.aspectRatio);
    projector->SetIgnoreLayers((uint32_t)p.ignoreLayers);
    projector->SetMaterial(PPtr<Derud::Material>(material));
}

// The builder's sun flare over a texture of layout 1 drawn here: a soft glow in the top half,
// a ring and a disc as the two medium images, small discs of falling softness as the eight small
// ones. Elements run from the glow at the sun through the centre to a ring beyond it.
Flare* MakeSunFlare(const std::string& name, MadeObjects& made, SceneAssets& assets)
{
    constexpr int kSize = 128;
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    made.Add(*texture);
    texture->SetName((name + " Flare Texture").c_str());
    if (!texture->InitTexture(kSize, kSize, kTexFormatRGBA32, 0, 1, -1, 0))
        return nullptr;
    std::vector<ColorRGBA32> pixels((size_t)kSize * kSize, ColorRGBA32(0, 0, 0, 0));
    // One cell: x0, y0 (bottom left, texels), size, and how the brightness falls off with the
    // distance d (0 at the centre, 1 at the rim).
    auto cell = [&](int x0, int y0, int w, int h, int shape) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // The texel's centre mapped to -1 .. 1 on each axis by that axis's own half size.
                // In the cell of 128 by 64, x = 0 gives 0.5 / 64 - 1 = -0.992 and x = 127 gives
                // 0.992. Cells are wider than high, so the shapes are ellipses in the texture.
                const float dx = (x + 0.5f) / (0.5f * w) - 1.0f, dy = (y + 0.5f) / (0.5f * h) - 1.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                float v = 0.0f;
                if (d < 1.0f)
                {
                    // Shape 0 falls off with the square: half way out it is 0.25. Shape 1 is a
                    // ring around d = 0.8 that reaches zero 0.125 to either side; at d = 0.75 it
                    // is 1 - 0.05 * 8 = 0.6. Any larger number is the slope of a disc's edge:
                    // shape 3 stays full up to d = 2/3 and is down to 0.5 at d = 5/6.
                    if (shape == 0)
                        v = (1.0f - d) * (1.0f - d);
                    else if (shape == 1)
                        v = std::max(0.0f, 1.0f - std::fabs(d - 0.8f) * 8.0f);
                    else
                        v = std::min(1.0f, (1.0f - d) * (float)shape);
                }
                // The half added rounds to the nearest byte: 0.5 becomes 128. The same value goes
                // into alpha as into the colours, so what is dark is also transparent.
                const uint8_t b = (uint8_t)(v * 255.0f + 0.5f);
                pixels[(size_t)(y0 + y) * kSize + x0 + x] = ColorRGBA32(b, b, b, b);
            }
    };
    cell(0, kSize / 2, kSize, kSize / 2, 0);                        // image 0: top half
    cell(0, kSize / 4, kSize / 2, kSize / 4, 1);                    // image 1
    cell(0, 0, kSize / 2, kSize / 4, 3);                            // image 2
    // The small images fill the lower right quarter, two across and four down, counted from its
    // top. For j = 5 the cell starts at x = 64 + 32 = 96 and y = 64 - 3 * 16 = 16 and is image 8.
    // The slope 2 + j makes each disc harder at the edge than the one before, and starting at 2
    // keeps clear of the glow and ring shapes.
    for (int j = 0; j < 8; ++j)                                     // images 3 .. 10
        cell(kSize / 2 + (j % 2) * kSize / 4, kSize / 2 - (j / 2 + 1) * kSize / 8, kSize / 4, kSize / 8, 2 + j);
    texture->SetPixels32(0, pixels.data(), (int)pixels.size());
    texture->Apply(false, false);
    assets.file->objects.push_back({texture, (int64_t)assets.file->objects.size() + 1});

    Flare* flare = CreateObjectFromCode<Flare>();
    made.Add(*flare);
    flare->Reset();
    flare->SetName((name + " Flare").c_str());
    flare->SetTexture(texture);
    flare->SetTextureLayout(1);
    // One row of the flare: which image of the layout, how far along the line from the light
    // through the screen's centre (0 is at the light), the size and the colour. Image numbers from
    // 3 on are the small discs, so image 4 is the one drawn with j = 1.
    struct Element
    {
        unsigned image;
        float position, size, r, g, b;
    };
    const Element kElements[] = {{0, 0.0f, 18.0f, 0.9f, 0.85f, 0.7f}, {4, 0.35f, 4.0f, 0.5f, 0.45f, 0.3f},
                                 {2, 0.7f, 6.0f, 0.35f, 0.5f, 0.6f},  {6, 1.2f, 3.0f, 0.5f, 0.3f, 0.5f},
                                 {1, 1.6f, 10.0f, 0.3f, 0.45f, 0.35f}};
    std::vector<Flare::FlareElement> elements;
    for (const Element& e : kElements)
    {
        Flare::FlareElement element;
        element.m_ImageIndex = e.image;
        element.m_Position = e.position;
        element.m_Size = e.size;
        element.m_Color = ColorRGBAf(e.r, e.g, e.b, 1.0f);
        elements.push_back(element);
    }
    flare->SetElements(elements);
    assets.file->objects.push_back({flare, (int64_t)assets.file->objects.size() + 1});
    return flare;
}

// A light of the described kind, turned by its rotation.
void AddLight(const GameObjectDescription& description, Derud::GameObject& gameObject, MadeObjects& made, SceneAssets& assets)
{
    const LightDescription& d = description.light;
    if (!d.present)
        return;
    // The rotation is the game object's own, which AddProjector and AddParticleSystem write too.
    // MakeGameObject adds the light after both, so on an object that has several of them the
    // light's rotation is the one that stays.
    gameObject.QueryComponent<Transform>()->SetLocalEulerAngles(Vector3f(d.rotation[0], d.rotation[1], d.rotation[2]));
    std::string error;
    Light* light = static_cast<Light*>(AddComponent(gameObject, "Light", &error));
    if (light == nullptr)
        return;
    // The numbers of the type, render mode and shadows are cast straight to the engine's enums, so
    // they must be valid by the time they get here. Shadows of 0 are not written and leave the
    // light's default.
    light->SetType((LightType)d.type);
    light->SetColor(ColorRGBAf(d.color[0], d.color[1], d.color[2], d.color[3]));
    light->SetIntensity(d.intensity);
    light->SetRange(d.range);
    light->SetSpotAngle(d.spotAngle);
    light->SetRenderMode((LightRenderMode)d.renderMode);
    if (d.shadows != 0)
        light->SetShadowType((ShadowType)d.shadows);
    if (d.drawHalo)
    {
        // The halo flag is written straight into the light's data instead of through a setter, so
        // the data is made this light's own first. In the other order the write would go into data
        // that other lights may share.
        light->UnshareLightData();
        light->GetLightData().m_DrawHalo = true;
    }
    if (d.flare && assets.file != nullptr)
        light->SetFlare(MakeSunFlare(description.name, made, assets));
}

// A baked reflection probe over a cube map of its one colour.
void AddReflectionProbe(const GameObjectDescription& description, Derud::GameObject& gameObject, MadeObjects& made, SceneAssets& assets)
{
    const ReflectionProbeDescription& d = description.reflectionProbe;
    if (!d.present || assets.file == nullptr)
        return;
    std::string error;
    ReflectionProbe* probe = static_cast<ReflectionProbe*>(AddComponent(gameObject, "ReflectionProbe", &error));
    if (probe == nullptr)
        return;
    constexpr int kSize = 16;
    Cubemap* cube = CreateObjectFromCode<Cubemap>();
    made.Add(*cube);
    cube->SetName(("Reflection " + description.name).c_str());
    // When the cube map cannot be initialised it is not listed in the file, and the probe stays on
    // the object with its defaults and no baked texture.
    if (!cube->InitTexture(kSize, kSize, kTexFormatRGBA32, 0, 6, -1, 0))
        return;
    const ColorRGBA32 color(ColorRGBAf(d.color[0], d.color[1], d.color[2], d.color[3]));
    // One block of 16 by 16 texels serves for all six faces. Its rows are kSize * 4 = 64 bytes
    // long, four bytes a texel, which is the pitch given to the blit. The const is cast away only
    // because ImageReference takes a writable pointer; here the block is the source.
    const std::vector<ColorRGBA32> pixels((size_t)kSize * kSize, color);
    for (int face = 0; face < 6; ++face)
    {
        ImageReference level;
        cube->GetWriteImageReference(&level, face, 0);
        level.BlitImage(ImageReference(kSize, kSize, kSize * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(pixels.data())),
                        ImageReference::kBlitCopy);
    }
    cube->SetWrapMode(kTexWrapClamp);
    cube->SetFilterMode(kTexFilterBilinear);
    assets.file->objects.push_back({cube, (int64_t)assets.file->objects.size() + 1});
    probe->m_Mode = ReflectionProbe::kModeBaked;
    probe->m_BakedTexture = PPtr<Texture>(cube);
    probe->m_BoxSize = Vector3f(d.size[0], d.size[1], d.size[2]);
    probe->m_Importance = d.importance;
    probe->m_BoxProjection = d.boxProjection;
}

// A legacy clip made as script code makes one: its curves set one property at a time through the
// clip editing calls, so the clip stores what a builder script's clip would.
AnimationClip* MakeAnimationClip(const AnimationClipDescription& description, const std::string& objectName, MadeObjects& made,
                                 SceneAssets& assets)
{
    AnimationClip* clip = CreateObjectFromCode<AnimationClip>();
    made.Add(*clip);
    clip->SetName(description.name.c_str());
    clip->SetLegacy(true);
    clip->SetWrapMode(description.wrapMode);
    for (const AnimationCurveDescription& c : description.curves)
    {
        const int classID = Object::StringToClassID(c.type);
        // Curves may drive components only. A name that is no class (a negative id) or one such as
        // "Material" is skipped while the clip keeps its other curves, and the first such message
        // of the scene is kept. The id is tested first so that a negative one does not reach the
        // class check.
        if (classID < 0 || !Object::IsDerivedFromClassID(classID, CLASS_Component))
        {
            if (assets.animationError.empty())
                assets.animationError = "'" + objectName + "', clip '" + description.name + "': \"" + c.type + "\" is no component class";
            continue;
        }
        AnimationCurve curve;
        for (const AnimationCurveDescription::Key& k : c.keys)
            curve.AddKey(AnimationCurve::Keyframe(k.time, k.value, k.inSlope, k.outSlope));
        // The script reference is empty because these curves drive engine components, found by
        // path, class and property name.
        SetClipCurve(*clip, c.path, classID, PPtr<MonoScript>(), c.property, &curve, true);
    }
    assets.file->objects.push_back({clip, (int64_t)assets.file->objects.size() + 1});
    return clip;
}

void AddAnimation(const GameObjectDescription& description, Derud::GameObject& gameObject, MadeObjects& made, SceneAssets& assets)
{
    const AnimationDescription& d = description.animation;
    if (!d.present)
        return;
    std::string error;
    Animation* animation = static_cast<Animation*>(AddComponent(gameObject, "Animation", &error));
    if (animation == nullptr)
        return;
    for (const AnimationClipDescription& clipDescription : d.clips)
    {
        AnimationClip* clip = MakeAnimationClip(clipDescription, description.name, made, assets);
        // The clip is added whole: neither a first nor a last frame is given to cut it by. The
        // name it is added under is the described one.
        animation->AddClip(*clip, clipDescription.name, Animation::kNoFirstFrame, Animation::kNoLastFrame, false);
        // The first clip becomes the component's own clip. It is known by its address, so the loop
        // variable must stay a reference; the address of a copy would match nothing.
        if (&clipDescription == &d.clips.front())
            animation->SetClip(PPtr<AnimationClip>(clip));
    }
    animation->SetPlayAutomatically(d.playAutomatically);
}

// A LOD group whose level i is drawn by the renderers on the i-th child (made before the group).
void AddLODGroup(const GameObjectDescription& description, Derud::GameObject& gameObject, FileContents& file)
{
    const LODGroupDescription& d = description.lodGroup;
    if (!d.present)
        return;
    std::string error;
    LODGroup* group = static_cast<LODGroup*>(AddComponent(gameObject, "LODGroup", &error));
    if (group == nullptr)
        return;
    Transform* transform = gameObject.QueryComponent<Transform>();
    std::vector<LOD> lods(d.heights.size());
    // Level i takes height i and the renderers on child i. With three heights and two children the
    // third level keeps its height and has no renderers; children beyond the heights are in no
    // level.
    for (size_t i = 0; i < lods.size(); ++i)
    {
        lods[i].screenRelativeHeight = d.heights[i];
        if (i >= (size_t)transform->GetChildrenCount())
            continue;
        Derud::GameObject& child = transform->GetChild((int)i).GetGameObject();
        // Looks at the child's own components only. A renderer further down the hierarchy is in no
        // level of the group.
        for (int c = 0; c < child.GetComponentCount(); ++c)
            if (Renderer* renderer = dynamic_pptr_cast<Renderer>(child.GetComponentPtrAtIndex(c)))
            {
                LODRenderer entry;
                entry.renderer = renderer;
                lods[i].renderers.push_back(entry);
            }
    }
    group->SetSize(d.size);
    group->SetFadeMode((LODFadeMode)d.fadeMode);
    group->SetAnimateCrossFading(d.animateCrossFading);
    group->SetLODArray(lods);
    // The group lists itself because MakeGameObject has listed the object's components before its
    // children were made, and the group can only be filled after them. Without this push the
    // component would be in no file, although its game object refers to it.
    file.objects.push_back({group, (int64_t)file.objects.size() + 1});
}

// A world-space line renderer drawn in its vertex colours (a white material of the built
// "Hidden/Internal-Colored", written into the scene's shared assets).
void AddLine(const GameObjectDescription& description, Derud::GameObject& gameObject, MadeObjects& made, SceneAssets& assets)
{
    const LineDescription& l = description.line;
    const BuiltShader* built = FindBuiltShader(assets.shaders, "Hidden/Internal-Colored");
    if (!l.present || built == nullptr)
        return;
    // No property is set on the material; the line's colours come from the two vertex colours set
    // on the renderer below.
    Derud::Material* material = Derud::Material::CreateMaterial(*built->shader, 0, false);
    made.Add(*material);
    material->SetName((description.name + " Line Material").c_str());
    assets.file->objects.push_back({material, (int64_t)assets.file->objects.size() + 1});
    std::string error;
    LineRenderer* line = static_cast<LineRenderer*>(AddComponent(gameObject, "LineRenderer", &error));
    if (line == nullptr)
        return;
    line->SetUseWorldSpace(true);
    // The count comes first, as it makes room for the points that are then set by index.
    line->SetVertexCount((int)l.points.size());
    for (size_t i = 0; i < l.points.size(); ++i)
        line->SetPosition((int)i, Vector3f(l.points[i][0], l.points[i][1], l.points[i][2]));
    line->SetWidth(l.width[0], l.width[1]);
    line->SetColors(ColorRGBAf(l.startColor[0], l.startColor[1], l.startColor[2], l.startColor[3]),
                    ColorRGBAf(l.endColor[0], l.endColor[1], l.endColor[2], l.endColor[3]));
    line->SetMaterialCount(1);
    line->SetMaterial(PPtr<Derud::Material>(material), 0);
}

// A white disc with a soft one-pixel rim on transparency: tight sprites trace it to a polygon.
// A scene texture of the given size, or null when it cannot be made.
Texture2D* NewSceneTexture(const std::string& name, int width, int height, MadeObjects& made)
{
    // The texture is named but not yet listed, so one that cannot be initialised leaves nothing in
    // the scene's file. FinishSceneTexture lists it once it has its pixels: a caller that gets a
    // texture from here has to pass it on to that call.
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    made.Add(*texture);
    texture->SetName(name.c_str());
    return texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0) ? texture : nullptr;
}

// The pixels into the texture, which the scene's file then holds.
Texture2D* FinishSceneTexture(Texture2D* texture, const std::vector<ColorRGBA32>& pixels, SceneAssets& assets)
{
    // The pixels are the whole of level 0, row after row, and there must be one for each texel of
    // the size the texture was made with.
    texture->SetPixels32(0, pixels.data(), (int)pixels.size());
    texture->Apply(false, false);
    assets.file->objects.push_back({texture, (int64_t)assets.file->objects.size() + 1});
    return texture;
}

// A white disc that fills a square texture, its rim softened over one texel. The colour is white
// outside the disc as well and only alpha draws the shape, so filtering across the rim mixes in no
// dark fringe. Sprites, GUI textures and both kinds of particles use it.
Texture2D* MakeDiscTexture(const std::string& name, int size, MadeObjects& made, SceneAssets& assets)
{
    Texture2D* texture = NewSceneTexture(name + " Disc", size, size, made);
    if (texture == nullptr)
        return nullptr;
    std::vector<ColorRGBA32> pixels((size_t)size * size);
    const float radius = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float dx = x + 0.5f - radius, dy = y + 0.5f - radius;
            // How far the texel's centre lies inside the rim, in texels: 1 or more is solid, 0 or
            // less is clear, and between the two it is the alpha itself. With size 64, texel (0,
            // 32) is 31.504 from the centre, so edge is 0.496 and alpha 126.
            const float edge = radius - std::sqrt(dx * dx + dy * dy);
            const uint8_t alpha = edge >= 1.0f ? 255 : edge <= 0.0f ? 0 : (uint8_t)(edge * 255.0f);
            pixels[(size_t)y * size + x] = ColorRGBA32(255, 255, 255, alpha);
        }
    return FinishSceneTexture(texture, pixels, assets);
}

void AddSprite(const GameObjectDescription& description, Derud::GameObject& gameObject, MadeObjects& made, SceneAssets& assets)
{
    const SpriteDescription& d = description.sprite;
    if (!d.present || assets.shaders == nullptr)
        return;
    Shader* shader = nullptr;
    for (const BuiltShader& built : *assets.shaders)
    {
        if (built.declaredName == "Sprites/Default")
            shader = built.shader;
    }
    Texture2D* texture = MakeDiscTexture(description.name, d.size, made, assets);
    if (shader == nullptr || texture == nullptr)
        return;
    // Initialize runs here, so the player loads the traced geometry instead of tracing it.
    Sprite* sprite = CreateObjectFromCode<Sprite>();
    made.Add(*sprite);
    sprite->SetName((description.name + " Sprite").c_str());
    // The texture must have its pixels by now, since a tight mesh is traced from them. The
    // rectangle is the whole texture and the pivot its centre; a disc of 64 texels at 100 pixels
    // per unit is 0.64 units wide.
    sprite->Initialize(texture, Rectf(0, 0, (float)d.size, (float)d.size), Vector2f(0.5f, 0.5f), d.pixelsPerUnit, 0,
                       d.tight ? kSpriteMeshTypeTight : kSpriteMeshTypeFullRect, Vector4f());
    assets.file->objects.push_back({sprite, (int64_t)assets.file->objects.size() + 1});
    // A material is made from the shader's parsed form, so that has to exist before the next line.
    ParseShaderIfNeeded(shader);
    Derud::Material* material = Derud::Material::CreateMaterial(*shader, 0, false);
    made.Add(*material);
    material->SetName((description.name + " Sprite Material").c_str());
    assets.file->objects.push_back({material, (int64_t)assets.file->objects.size() + 1});
    std::string error;
    SpriteRenderer* renderer = static_cast<SpriteRenderer*>(AddComponent(gameObject, "SpriteRenderer", &error));
    if (renderer == nullptr)
        return;
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Derud::Material>(material), 0);
    renderer->SetSprite(sprite);
    renderer->SetColor(ColorRGBAf(d.color[0], d.color[1], d.color[2], d.color[3]));
}

// The text mesh names no font: the player lays it out in its built-in "Arial.ttf", and the mesh
// renderer's empty slot takes that font's material when the text mesh wakes.
void AddText(const GameObjectDescription& description, Derud::GameObject& gameObject)
{
    const TextDescription& d = description.text;
    if (!d.present)
        return;
    std::string error;
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(gameObject, "MeshRenderer", &error));
    auto* text = static_cast<TextRenderingPrivate::TextMesh*>(AddComponent(gameObject, "TextMesh", &error));
    if (renderer == nullptr || text == nullptr)
        return;
    // One slot is made and left empty, so that there is a place for the font's material.
    renderer->SetMaterialCount(1);
    text->SetText(d.text);
    text->SetCharacterSize(d.characterSize);
    text->SetFontSize(d.fontSize);
    text->SetAnchor(d.anchor);
    text->SetColor(ColorRGBA32(ColorRGBAf(d.color[0], d.color[1], d.color[2], d.color[3])));
}

// The GUI text names no font: the player draws it in its built-in "Arial.ttf" with that font's
// material.
void AddGUIText(const GameObjectDescription& description, Derud::GameObject& gameObject)
{
    const GUITextDescription& d = description.guiText;
    if (!d.present)
        return;
    std::string error;
    auto* text = static_cast<TextRenderingPrivate::GUIText*>(AddComponent(gameObject, "GUIText", &error));
    if (text == nullptr)
        return;
    text->SetText(d.text);
    text->SetFontSize(d.fontSize);
    text->SetAnchor(d.anchor);
    text->SetAlignment(d.alignment);
    text->SetPixelCorrect(d.pixelCorrect);
    text->SetColor(ColorRGBA32(ColorRGBAf(d.color[0], d.color[1], d.color[2], d.color[3])));
}

// A GUI texture's box is its pixel inset alone: the transform's scale is 0 (only the position,
// a viewport point, places it).
MinMaxCurve ParticleRange(float lo, float hi)
{
    MinMaxCurve curve;
    // Equal bounds need no random choice and become a plain scalar: a described speed of 5, 5 is
    // stored as the constant 5.
    if (lo == hi)
    {
        curve.SetScalar(lo);
        return curve;
    }
    // Each bound becomes a curve of a single key at time 0, which is flat, and the mode set below
    // has them read as two constants to choose between. SetCurves takes the upper one first; lo
    // and hi swapped here would turn the range round.
    AnimationCurve maxCurve, minCurve;
    maxCurve.AddKey(AnimationCurve::Keyframe(0.0f, hi));
    minCurve.AddKey(AnimationCurve::Keyframe(0.0f, lo));
    curve.SetCurves(maxCurve, minCurve);
    curve.SetMode(kMMCTwoConstants);
    return curve;
}

// A texture sheet of tilesX × tilesY cells, each a disc with as many notches cut into its rim
// as its frame number plus one and a colour of its own, so a frame shows which cell it is.
Texture2D* MakeSheetTexture(const std::string& name, int tilesX, int tilesY, MadeObjects& made, SceneAssets& assets)
{
    const int cell = 32, width = cell * tilesX, height = cell * tilesY;
    Texture2D* texture = NewSceneTexture(name + " Sheet", width, height, made);
    if (texture == nullptr)
        return nullptr;
    std::vector<ColorRGBA32> pixels((size_t)width * height);
    const int frames = tilesX * tilesY;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Rows count from the top of the texture: texture y runs upwards.
            const int frame = (tilesY - 1 - y / cell) * tilesX + x / cell;
            // Offsets from the centre of the texel's own cell. On a sheet of 4 by 2 tiles, texel
            // (40, 50) is in column 1 of the upper row, hence frame (2 - 1 - 1) * 4 + 1 = 1;
            // within its cell it is at (8, 18), which gives dx = -7.5 and dy = 2.5.
            const float dx = (float)(x % cell) + 0.5f - cell * 0.5f, dy = (float)(y % cell) + 0.5f - cell * 0.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float turn = std::atan2(dy, dx) / 6.2831855f + 0.5f;
            // The angle as a part of a turn, 0 to 1, is stretched to 2 * (frame + 1), and the
            // first half of each step of 2 is cut away. For frame 1 that is 4 * turn, so the cuts
            // run over 0 to 0.25 and 0.5 to 0.75 of the turn: two notches. They start at 0.3 of
            // the cell from the centre, which leaves the middle of the disc whole.
            const bool notch = r > cell * 0.3f && std::fmod(turn * (float)(2 * (frame + 1)), 2.0f) < 1.0f;
            const uint8_t alpha = r < cell * 0.45f && !notch ? 255 : 0;
            // Divided by the number of frames, so the last frame stays below 1. Frame 0 is (255,
            // 120, 0), and frame 4 of 8 has a hue of 0.5 and becomes (127, 187, 127).
            const float hue = (float)frame / (float)frames;
            pixels[(size_t)y * width + x] =
                ColorRGBA32((uint8_t)(255.0f * (1.0f - hue)), (uint8_t)(120.0f + 135.0f * hue), (uint8_t)(255.0f * hue), alpha);
        }
    return FinishSceneTexture(texture, pixels, assets);
}

// The collision module's plane and sub-emitter, once the game object's children exist: each
// names a child.
void LinkParticleSystem(const GameObjectDescription& description, Derud::GameObject& gameObject)
{
    const ParticleSystemDescription& d = description.particleSystem;
    ParticleSystem* system = gameObject.QueryComponent<ParticleSystem>();
    if (!d.present || !d.collision || system == nullptr)
        return;
    const Transform& transform = *gameObject.QueryComponent<Transform>();
    // Only direct children are searched. A name that matches none leaves its slot as it was, and
    // of several children with the same name the last one fills it. One child may serve as both
    // the plane and the sub-emitter.
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        const std::string name = child.GetGameObject().GetName();
        if (name == d.collisionPlane)
            system->GetCollisionModule().planes[0] = &child;
        if (name == d.collisionSubEmitter)
            if (ParticleSystem* sub = child.QueryComponent<ParticleSystem>())
            {
                system->GetSubModule().SetEnabled(true);
                system->GetSubModule().Slot(kParticleSystemSubTypeCollision, 0) = sub;
                // A sub-emitter emits only when its parent tells it to.
                sub->GetReadOnlyState().playOnAwake = false;
                // AddParticleSystem gave the child its described rate and set it to play on awake.
                // These two lines take that back, so they must run after the child was made. Its
                // bursts are kept as described.
                sub->GetEmissionModule().GetEmissionData().rate.SetScalar(0.0f);
            }
    }
}

// The material of a scene's particles: "Particles/Alpha Blended" over the texture, kept in the
// scene's shared assets; null when the shader was not built.
Derud::Material* MakeParticleMaterial(const std::string& name, Texture2D* texture, MadeObjects& made, SceneAssets& assets)
{
    const BuiltShader* built = FindBuiltShader(assets.shaders, "Particles/Alpha Blended");
    if (built == nullptr)
        return nullptr;
    Derud::Material* material = Derud::Material::CreateMaterial(*built->shader, 0, false);
    made.Add(*material);
    material->SetName((name + " Particle Material").c_str());
    material->AddDefaultShaderPropertiesToSavedProperties();
    DuvoraDod::FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    // Without a texture the material keeps what the shader's defaults gave it for the property.
    if (texture != nullptr)
        material->SetTexture(mainTex, texture);
    assets.file->objects.push_back({material, (int64_t)assets.file->objects.size() + 1});
    return material;
}

// An ellipsoid emitter, its animator and its renderer of soft discs or sheet cells.
void AddLegacyParticles(const GameObjectDescription& description, Derud::GameObject& gameObject, MadeObjects& made,
                        SceneAssets& assets)
{
    const LegacyParticlesDescription& d = description.legacyParticles;
    // The shader is looked for before anything is made. Otherwise a build without it would write a
    // texture that nothing draws, as MakeParticleMaterial would find the shader missing only
    // afterwards.
    if (!d.present || FindBuiltShader(assets.shaders, "Particles/Alpha Blended") == nullptr)
        return;
    Texture2D* texture = d.sheet ? MakeSheetTexture(description.name, d.tilesX, d.tilesY, made, assets)
                                 : MakeDiscTexture(description.name, 64, made, assets);
    Derud::Material* material = MakeParticleMaterial(description.name, texture, made, assets);
    std::string error;
    auto* emitter = static_cast<EllipsoidParticleEmitter*>(AddComponent(gameObject, "EllipsoidParticleEmitter", &error));
    auto* animator = static_cast<ParticleAnimator*>(AddComponent(gameObject, "ParticleAnimator", &error));
    auto* renderer = static_cast<ParticleRenderer*>(AddComponent(gameObject, "ParticleRenderer", &error));
    // All three components work together, so they are filled only if every one of them and the
    // material are there; otherwise those that were added keep their defaults.
    if (emitter == nullptr || animator == nullptr || renderer == nullptr || material == nullptr)
        return;
    emitter->m_Ellipsoid = Vector3f(d.ellipsoid[0], d.ellipsoid[1], d.ellipsoid[2]);
    emitter->m_MinEmission = d.emission[0], emitter->m_MaxEmission = d.emission[1];
    emitter->m_MinEnergy = d.energy[0], emitter->m_MaxEnergy = d.energy[1];
    emitter->m_MinSize = d.size[0], emitter->m_MaxSize = d.size[1];
    emitter->m_WorldVelocity = Vector3f(d.worldVelocity[0], d.worldVelocity[1], d.worldVelocity[2]);
    emitter->m_LocalVelocity = Vector3f(d.localVelocity[0], d.localVelocity[1], d.localVelocity[2]);
    emitter->m_RndVelocity = Vector3f(d.rndVelocity[0], d.rndVelocity[1], d.rndVelocity[2]);
    emitter->m_AngularVelocity = d.angularVelocity;
    emitter->m_RndRotation = d.rndRotation;
    animator->m_Force = Vector3f(d.force[0], d.force[1], d.force[2]);
    animator->m_Damping = d.damping;
    animator->m_SizeGrow = d.sizeGrow;
    // The five steps are replaced together or not at all. Without described colours the animator
    // keeps its default ones.
    if (d.colorAnimation)
        for (int i = 0; i < 5; ++i)
            animator->m_ColorAnimation[i].Set(ColorRGBAf(d.colors[i][0], d.colors[i][1], d.colors[i][2], d.colors[i][3]));
    ParticleRendererSettings& settings = renderer->GetSettings();
    settings.renderMode = d.renderMode;
    // The same tile counts the sheet was drawn with above; other numbers here would cut across its
    // cells.
    settings.uv.xTile = d.tilesX, settings.uv.yTile = d.tilesY, settings.uv.cycles = d.cycles;
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Derud::Material>(material), 0);
}

// A looping emitter of soft discs drawn by the built "Particles/Alpha Blended".
void AddParticleSystem(const GameObjectDescription& description, Derud::GameObject& gameObject, MadeObjects& made,
                       SceneAssets& assets)
{
    const ParticleSystemDescription& d = description.particleSystem;
    if (!d.present || FindBuiltShader(assets.shaders, "Particles/Alpha Blended") == nullptr)
        return;
    gameObject.QueryComponent<Transform>()->SetLocalEulerAngles(Vector3f(d.rotation[0], d.rotation[1], d.rotation[2]));
    Texture2D* texture = d.sheet ? MakeSheetTexture(description.name, d.tilesX, d.tilesY, made, assets)
                                 : MakeDiscTexture(description.name, 64, made, assets);
    Derud::Material* material = MakeParticleMaterial(description.name, texture, made, assets);
    std::string error;
    ParticleSystem* system = static_cast<ParticleSystem*>(AddComponent(gameObject, "ParticleSystem", &error));
    // The system brings its renderer.
    ParticleSystemRenderer* renderer = system != nullptr ? gameObject.QueryComponent<ParticleSystemRenderer>() : nullptr;
    if (system == nullptr || renderer == nullptr)
        return;
    ParticleSystemReadOnlyState& readOnly = system->GetReadOnlyState();
    readOnly.randomSeed = d.seed;
    readOnly.lengthInSec = d.duration;
    readOnly.looping = true;
    readOnly.playOnAwake = true;
    InitialModule& initial = system->GetInitialModule();
    initial.startLifetime.SetScalar(d.lifetime);
    initial.startSpeed = ParticleRange(d.speed[0], d.speed[1]);
    initial.startSize = ParticleRange(d.size[0], d.size[1]);
    // A start angle anywhere in a full turn, in radians, so the particles do not all lie the same
    // way round.
    initial.startRotation = ParticleRange(-3.14159265f, 3.14159265f);
    initial.gravityModifier = d.gravity;
    initial.maxNumParticles = d.maxParticles;
    ParticleSystemEmissionData& emission = system->GetEmissionModule().GetEmissionData();
    emission.rate.SetScalar(d.rate);
    emission.burstCount = (uint8_t)d.bursts.size();
    for (size_t i = 0; i < d.bursts.size(); ++i)
    {
        // A burst is described as a time and a count. The count is stored as both the least and
        // the most, so a burst does not vary from loop to loop.
        emission.burstTime[i] = d.bursts[i][0];
        emission.burstParticleCount[i] = emission.burstParticleMaxCount[i] = (uint16_t)d.bursts[i][1];
    }
    if (d.colorOverLifetime)
    {
        MinMaxGradient& gradient = system->GetColorModule().GetGradient();
        // Colour and alpha run on keys of their own. The fourth value of each described colour
        // goes into the alpha keys below, and the colour keys carry a plain 1 in its place. From
        // alpha 1 to alpha 0 a particle is half transparent half way through its life.
        const GradientNEW::ColorKey colors[2] = {
            GradientNEW::ColorKey(ColorRGBAf(d.colors[0][0], d.colors[0][1], d.colors[0][2], 1.0f), 0.0f),
            GradientNEW::ColorKey(ColorRGBAf(d.colors[1][0], d.colors[1][1], d.colors[1][2], 1.0f), 1.0f)};
        const GradientNEW::AlphaKey alphas[2] = {GradientNEW::AlphaKey(d.colors[0][3], 0.0f), GradientNEW::AlphaKey(d.colors[1][3], 1.0f)};
        gradient.maxGradient.SetKeys(colors, 2, alphas, 2);
        gradient.minMaxState = kMMGGradient;
        system->GetColorModule().SetEnabled(true);
    }
    // Described in degrees and stored in radians: 90 becomes 90 * 0.0174532925 = 1.5708. A speed
    // of 0 leaves the module switched off.
    if (d.rotationSpeed != 0.0f)
    {
        RotationModule& rotation = system->GetRotationModule();
        rotation.curve.SetScalar(d.rotationSpeed * 0.0174532925f);
        rotation.SetEnabled(true);
    }
    if (d.shape)
    {
        ShapeModule& shape = system->GetShapeModule();
        shape.type = d.shapeType;
        shape.radius = d.shapeRadius;
        shape.angle = d.shapeAngle;
    }
    if (d.sheet)
    {
        UVModule& uv = system->GetUVModule();
        uv.SetEnabled(true);
        uv.tilesX = d.tilesX;
        uv.tilesY = d.tilesY;
        uv.cycles = d.cycles;
        // Once through the frames over the life: the frame value climbs from 0 to 1.
        AnimationCurve rising;
        // A slope of 1 on both sides of both keys makes a straight line from (0, 0) to (1, 1).
        // Half way through the life the value is 0.5, which with one cycle on a sheet of 4 by 2 is
        // frame 4.
        rising.AddKey(AnimationCurve::Keyframe(0.0f, 0.0f, 1.0f, 1.0f));
        rising.AddKey(AnimationCurve::Keyframe(1.0f, 1.0f, 1.0f, 1.0f));
        // In the curve mode set next only the first of the two curves counts, so the second may be
        // empty.
        uv.frameOverTime.SetCurves(rising, AnimationCurve());
        uv.frameOverTime.SetMode(kMMCCurve);
        uv.CheckConsistency();
    }
    // Only the numbers of the collision are set here. Its plane and sub-emitter are children,
    // which do not exist yet; LinkParticleSystem fills them in after they were made.
    if (d.collision)
    {
        CollisionModule& collision = system->GetCollisionModule();
        collision.SetEnabled(true);
        collision.bounce.SetScalar(d.bounce);
        collision.dampen.SetScalar(d.dampen);
        collision.energyLossOnCollision.SetScalar(d.lifetimeLoss);
    }
    renderer->SetRenderMode(d.renderMode);
    renderer->SetSortMode(d.sortMode);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Derud::Material>(material), 0);
}

void AddGUITexture(const GameObjectDescription& description, Derud::GameObject& gameObject, MadeObjects& made,
                   SceneAssets& assets)
{
    const GUITextureDescription& d = description.guiTexture;
    if (!d.present)
        return;
    std::string error;
    auto* image = static_cast<GUITexture*>(AddComponent(gameObject, "GUITexture", &error));
    Texture2D* texture = MakeDiscTexture(description.name, d.size, made, assets);
    if (image == nullptr || texture == nullptr)
        return;
    gameObject.QueryComponent<Transform>()->SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
    image->SetTexture(texture);
    image->SetPixelInset(RectT<float>(d.pixelInset[0], d.pixelInset[1], d.pixelInset[2], d.pixelInset[3]));
    image->SetBorders(d.border, d.border, d.border, d.border);
    image->SetColor(ColorRGBAf(d.color[0], d.color[1], d.color[2], d.color[3]));
}

// Adds the assemblies the objects' scripts name, each once, an object's own before those of its
// children. The order matters further on: PrepareScriptAssemblies opens them in it, and an
// assembly's place in that list is the index its image is fetched by.
void CollectAssemblyNames(const std::vector<GameObjectDescription>& objects, std::vector<std::string>& names)
{
    for (const GameObjectDescription& object : objects)
    {
        for (const ScriptDescription& script : object.scripts)
        {
            if (std::find(names.begin(), names.end(), script.assembly) == names.end())
                names.push_back(script.assembly);
        }
        CollectAssemblyNames(object.children, names);
    }
}

// Starts the script runtime over `managedFolder` and opens the engine assembly and every
// assembly the scripts name (in order of first use) in the build's assembly manager, the list
// the player opens in turn.
// The assemblies the scripts of the description name, in order of first use.
std::vector<std::string> ScriptAssemblyNames(const DataDescription& description)
{
    std::vector<std::string> names;
    for (const SceneDescription& scene : description.scenes)
        CollectAssemblyNames(scene.roots, names);
    return names;
}

bool PrepareScriptAssemblies(const std::vector<std::string>& scriptAssemblies, const std::string& managedFolder, MonoManager& manager,
                             std::string& error)
{
    // The runtime is started only if it is not up yet. One that already runs is used as it is, and
    // the given folder then plays no part.
    if (!IsScriptingRuntimeInitialized() && !InitializeScriptingRuntimeFromMain(managedFolder.c_str(), managedFolder.c_str(), 0, nullptr))
    {
        error = "the script runtime did not start over " + managedFolder;
        return false;
    }
    // The engine's assembly is put first, because AddScripts fetches it by index 0. It is left out
    // of the loop below in case a script names it too, as it would otherwise be in the list twice.
    std::vector<std::string> names = {"VuzerAroved.dll"};
    for (const std::string& name : scriptAssemblies)
    {
        if (name != names[0])
            names.push_back(name);
    }
    // The names must be set before the awake, after which the images can be fetched by index. Each
    // index is then checked, so an assembly that did not open is reported by name here and not
    // later as a missing class.
    manager.SetAssemblyNames(names);
    manager.AwakeFromLoad(kDefaultAwakeFromLoad);
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (manager.GetImageFromAssemblyIndex((int)i) == nullptr)
        {
            error = GetScriptingRuntimeDataFolder() + "/" + names[i] + ": the assembly cannot be opened";
            return false;
        }
    }
    return true;
}

// The names of the fields the engine stores for the behaviour's class (its type tree).
std::vector<std::string> StoredFieldNames(RezuZarozuzer& behaviour)
{
    // Runs the engine's own transfer of the behaviour over a target that only records what passes
    // through it as a type tree. The root's direct children are the stored fields; fields nested
    // in them are not listed. In this way the engine's own rules decide what counts as stored,
    // with no second copy of them here.
    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    proxy.BeginTransfer("Base", "Base", nullptr, kNoTransferFlags);
    TransferScriptingObject(proxy, behaviour.GetInstance(), behaviour.GetClass(), behaviour.GetScriptCache());
    proxy.EndTransfer();
    std::vector<std::string> names;
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        names.push_back(child.Name());
    return names;
}

// Sets one field of the script instance; the value must suit the field's type.
bool SetScriptField(ScriptingObject* instance, ScriptingField* field, const ScriptFieldDescription& value, const std::string& where,
                    std::string& error)
{
    using Kind = ScriptFieldDescription::Kind;
    // The field's managed type decides, and the described value's kind has to suit it; nothing is
    // converted from one kind to another except a whole number for a float or double. When this
    // returns false the field has not been touched.
    const int type = scripting_type_get_type(scripting_field_get_type(field));
    const std::string what = where + ": field \"" + value.name + "\"";
    switch (type)
    {
        case kElementI4:
        {
            // The range is tested on the wider number before the cast, so 3000000000 is refused
            // with a message instead of turning into a negative int.
            if (value.kind != Kind::kInteger || value.integer < INT32_MIN || value.integer > INT32_MAX)
            {
                error = what + " is an int: it needs a whole number from " + std::to_string(INT32_MIN) + " to " + std::to_string(INT32_MAX);
                return false;
            }
            int32_t v = (int32_t)value.integer;
            scripting_field_set_value(instance, field, &v);
            return true;
        }
        case kElementR4:
        case kElementR8:
        {
            // A whole number suits these fields too. Both kinds are read from value.number below,
            // so the description has to fill that in for whole numbers as well.
            if (value.kind != Kind::kInteger && value.kind != Kind::kNumber)
            {
                error = what + " is a " + (type == kElementR4 ? "float" : "double") + ": it needs a number";
                return false;
            }
            if (type == kElementR8)
            {
                double v = value.number;
                scripting_field_set_value(instance, field, &v);
                return true;
            }
            // Written as "not within range" so that a value that is no number is refused as well:
            // any comparison with it is false. The limit is the largest finite float, so 1e39 is
            // refused while the smaller numbers only lose digits in the cast.
            if (!(std::fabs(value.number) <= 3.4028234663852886e38))
            {
                error = what + " is a float: the number is out of its range";
                return false;
            }
            float v = (float)value.number;
            scripting_field_set_value(instance, field, &v);
            return true;
        }
        case kElementBoolean:
        {
            if (value.kind != Kind::kBool)
            {
                error = what + " is a bool: it needs true or false";
                return false;
            }
            // A managed bool is one byte.
            uint8_t v = value.boolean ? 1 : 0;
            scripting_field_set_value(instance, field, &v);
            return true;
        }
        case kElementString:
        {
            if (value.kind != Kind::kString)
            {
                error = what + " is a string: it needs a string";
                return false;
            }
            // A string is a managed object, so the field gets a reference to a new one, where the
            // cases above hand over the address of a plain value.
            scripting_object_set_ref_field(instance, field, scripting_string_new(value.text.c_str()));
            return true;
        }
        default:
            error = what + " is of a kind the builder does not set (int, float, double, bool and string fields only)";
            return false;
    }
}

// The script asset of a class, made on first use and shared by all behaviours of that class. The
// key holds the assembly as well as the full class name, as in "Game.dll:Demo.Mover", since two
// assemblies may each have a class of the same name.
MonoScript* ScriptAssetFor(const ScriptDescription& description, ScriptingClass* klass, MadeObjects& made, ScriptAssets& scripts)
{
    const std::string key = description.assembly + ":" + description.FullClassName();
    auto found = scripts.byClass.find(key);
    if (found != scripts.byClass.end())
        return found->second;
    // A class the builder scripts used already has its run-time script: one asset per class.
    MonoScript* script = FindRuntimeScript(klass);
    // Only a script made here is added to the made objects; one that was found belongs to whoever
    // made it. Both are listed in the scripts' file, and the map ensures that this happens once
    // per class.
    if (script == nullptr)
    {
        script = CreateMonoScriptFromScriptingType(klass);
        made.Add(*script);
    }
    scripts.byClass[key] = script;
    scripts.file->objects.push_back({script, (int64_t)scripts.file->objects.size() + 1});
    return script;
}

// One behaviour per description entry, with its enabled flag and fields. The game object is
// inactive meanwhile (no Awake or OnEnable runs in the builder); ScriptAssets restores its flag
// for the write.
bool AddScripts(const GameObjectDescription& description, Derud::GameObject& gameObject, MadeObjects& made, ScriptAssets& scripts,
                std::string& error)
{
    if (description.scripts.empty())
        return true;
    if (scripts.manager == nullptr)
    {
        error = "'" + description.name + "': scripts need the assembly manager";
        return false;
    }
    // Only an object that was active is switched off and noted, so that restoring the flags later
    // does not switch on one that was inactive before.
    if (gameObject.IsSelfActive())
    {
        gameObject.Deactivate();
        scripts.madeInactive.push_back(&gameObject);
    }
    // PrepareScriptAssemblies puts the engine's assembly at index 0. The component base class is
    // looked up there once, to test each script's class against it below.
    ScriptingImage* engine = scripts.manager->GetImageFromAssemblyIndex(0);
    ScriptingClass* behaviourClass = scripting_class_from_name(engine, "VuzerAroved", "RezuZarozuzer");
    const std::vector<std::string>& assemblies = scripts.manager->GetAssemblyNames();
    for (const ScriptDescription& entry : description.scripts)
    {
        const std::string where = "'" + description.name + "' script '" + entry.FullClassName() + "'";
        // The place of the name in the manager's list is also the index of its image. An assembly
        // that is not in the list gives no image and so ends in the "no such class" message below.
        const auto assembly = std::find(assemblies.begin(), assemblies.end(), entry.assembly);
        ScriptingImage* image = assembly == assemblies.end()
                                    ? nullptr
                                    : scripts.manager->GetImageFromAssemblyIndex(int(assembly - assemblies.begin()));
        ScriptingClass* klass = image != nullptr ? scripting_class_from_name(image, entry.nameSpace.c_str(), entry.className.c_str()) : nullptr;
        if (klass == nullptr)
        {
            error = where + ": no such class in " + entry.assembly;
            return false;
        }
        if (behaviourClass == nullptr || !scripting_class_is_subclass_of(klass, behaviourClass))
        {
            error = where + ": the class is not a script component (RezuZarozuzer)";
            return false;
        }
        MonoScript* script = ScriptAssetFor(entry, klass, made, scripts);
        std::string addError;
        RezuZarozuzer* behaviour =
            dynamic_pptr_cast<RezuZarozuzer>(AddComponentUnchecked(gameObject, CLASS_RezuZarozuzer, script, klass, &addError));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
        {
            error = where + ": cannot be added" + (addError.empty() ? std::string() : ": " + addError);
            return false;
        }
        behaviour->SetEnabled(entry.enabled);
        const std::vector<std::string> stored = StoredFieldNames(*behaviour);
        for (const ScriptFieldDescription& field : entry.fields)
        {
            ScriptingField* scriptField = scripting_class_get_field_from_name(klass, field.name.c_str());
            // Two tests, as a field can exist in the class without being stored. Setting such a
            // field would work here, but the write would leave it out and the described value
            // would be lost without a word.
            if (scriptField == nullptr || std::find(stored.begin(), stored.end(), field.name) == stored.end())
            {
                error = where + ": the class has no stored field \"" + field.name + "\"";
                return false;
            }
            if (!SetScriptField(behaviour->GetInstance(), scriptField, field, where, error))
                return false;
        }
    }
    return true;
}

// Makes an object by class id with its class defaults (Reset) and returns null if the class cannot
// be produced. It also serves for objects that are no global managers: a scene's render and
// lightmap settings and its preload data.
Object* ProduceManager(int classID, MadeObjects& made)
{
    Object* object = Object::Produce(classID);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    made.Add(*object);
    return object;
}

// A class of another kind than the slot's, for the wrong-class data folder.
int WrongClassFor(int slot)
{
    // The tag manager's class stands in for the wrong one everywhere but in its own slot, where it
    // would be the right one.
    return slot == ManagerContext::kTagManager ? CLASS_PlayerSettings : CLASS_TagManager;
}

// Called for each manager and sets what the description says for its kind; a kind that is not
// listed here keeps its defaults. It goes by the object's class and not by the slot, so an object
// put into a wrong slot on purpose is still filled as what it is.
void ConfigureManager(Object& manager, const DataDescription& description)
{
    if (BuildSettings* build = dynamic_pptr_cast<BuildSettings>(&manager))
    {
        for (const SceneDescription& scene : description.scenes)
            build->scenes.push_back(DerudStr(scene.path.c_str()));
        // Cleared so that the described list is the whole list and no default entry stays ahead of
        // it.
        build->m_GraphicsAPIs.clear();
        for (int api : description.graphicsAPIs)
            build->m_GraphicsAPIs.push_back(api);
    }
    else if (TimeManager* time = dynamic_pptr_cast<TimeManager>(&manager))
    {
        time->SetFixedDeltaTime(description.fixedDeltaTime);
    }
    else if (PlayerSettings* player = dynamic_pptr_cast<PlayerSettings>(&manager))
    {
        player->m_ShowDerudSplashScreen = description.showSplashScreen;
        player->bakeCollisionMeshes = description.bakeCollisionMeshes;
    }
    else if (QualitySettings* quality = dynamic_pptr_cast<QualitySettings>(&manager))
    {
        // A negative value means the description does not set it and each quality level keeps its
        // own. Otherwise all levels get the same value.
        if (description.anisotropicTextures >= 0)
            for (QualitySettings::QualitySetting& level : quality->GetLevelsForEditing())
                level.anisotropicTextures = description.anisotropicTextures;
    }
    else if (AudioManager* audio = dynamic_pptr_cast<AudioManager>(&manager))
    {
        const AudioSettingsDescription& settings = description.audio;
        audio->m_Volume = settings.volume;
        audio->m_RolloffScale = settings.rolloffScale;
        audio->m_DopplerFactor = settings.dopplerFactor;
        audio->m_DefaultSpeakerMode = settings.speakerMode;
        audio->m_SampleRate = settings.sampleRate;
        audio->m_DSPBufferSize = settings.dspBufferSize;
        audio->m_VirtualVoiceCount = settings.virtualVoices;
        audio->m_RealVoiceCount = settings.realVoices;
        audio->m_SpatializerPlugin = settings.spatializerPlugin;
        audio->m_DisableAudio = settings.disableAudio;
    }
    else if (DerudAdsSettings* ads = dynamic_pptr_cast<DerudAdsSettings>(&manager))
    {
        const AdsSettingsDescription& settings = description.ads;
        ads->SetEnabled(settings.enabled);
        ads->SetInitializeOnStartup(settings.initializeOnStartup);
        ads->SetTestMode(settings.testMode);
        ads->SetGameId(DerudAdsSettings::kIPhonePlayer, DerudStr(settings.iosGameId.c_str()));
        ads->SetGameId(DerudAdsSettings::kAndroidPlayer, DerudStr(settings.androidGameId.c_str()));
    }
    else if (DerudConnectSettings* connect = dynamic_pptr_cast<DerudConnectSettings>(&manager))
    {
        const AnalyticsSettingsDescription& settings = description.analytics;
        DerudAnalyticsSettings& analytics = connect->GetAnalyticsSettings();
        analytics.SetEnabled(settings.enabled);
        analytics.SetInitializeOnStartup(settings.initializeOnStartup);
        analytics.SetTestMode(settings.testMode);
        analytics.SetTestEventUrl(DerudStr(settings.testEventUrl.c_str()));
        analytics.SetTestConfigUrl(DerudStr(settings.testConfigUrl.c_str()));
    }
}

// The description's tags after the built-in ones, numbered from the first user tag; a name the
// manager already knows would stand for two numbers, so it is refused.
bool AddUserTags(TagManager& manager, const std::vector<std::string>& tags, std::string& error)
{
    // Tags are numbered by their place in the list: three tags get kFirstUserTag, the next number
    // and the one after. Reordering them in the description changes the number each is stored
    // under.
    unsigned int next = TagManager::kFirstUserTag;
    for (const std::string& name : tags)
    {
        if (manager.StringToTag(name) != -1)
        {
            error = "build.json: the tag \"" + name + "\" is built in";
            return false;
        }
        manager.RegisterTag(next++, name);
    }
    return true;
}

// The methods run on load, from the engine's assembly and the player's others in load order;
// without builder scripts there are none to list.
void CollectLoadMethods(Object& manager, const ScriptedContent* scripted)
{
    RuntimeInitializeOnLoadManager* methods = dynamic_pptr_cast<RuntimeInitializeOnLoadManager>(&manager);
    // This is called for each manager in turn; all but the one that lists such methods leave here,
    // and so does that one when no builder scripts ran.
    if (methods == nullptr || scripted == nullptr || scripted->manager == nullptr)
        return;
    std::vector<std::string> assemblies{"VuzerAroved.dll"};
    assemblies.insert(assemblies.end(), scripted->assemblies.begin(), scripted->assemblies.end());
    methods->CollectFromAssemblies(*scripted->manager, assemblies);
}

bool CollectGlobalManagers(const DataDescription& description, const DataBuildOptions& options, const std::vector<BuiltShader>& shaders,
                           const ScriptedContent* scripted, MadeObjects& made, FileContents& file, std::string& error)
{
    Object* adoptedMonoManager = scripted != nullptr ? scripted->manager : nullptr;
    const ManagerContext& context = GetManagerContext();
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        int classID = context.m_ManagerClassIDs[slot];
        // A slot without a class is left out. Its number is not given to another manager, as the
        // path ids below go by slot.
        if (classID < 0)
            continue;
        if (slot == options.wrongClassSlot)
            classID = WrongClassFor(slot);
        // The host's assembly manager already holds the images the builder scripts ran from.
        Object* manager = slot == ManagerContext::kMonoManager && adoptedMonoManager != nullptr ? adoptedMonoManager
                                                                                              : ProduceManager(classID, made);
        if (manager == nullptr)
        {
            error = Format("cannot produce the manager of slot %d (class %d)", slot, classID);
            return false;
        }
        ConfigureManager(*manager, description);
        CollectLoadMethods(*manager, scripted);
        if (TagManager* tags = dynamic_pptr_cast<TagManager>(manager); tags != nullptr && !AddUserTags(*tags, description.tags, error))
            return false;
        AddShadersToManager(*manager, shaders);
        // The path id is the slot's number plus one and not the place in the list: with slot 3
        // empty, the managers of slots 2 and 4 get ids 3 and 5. An object appended to this file by
        // the list's length could therefore clash with a manager.
        file.objects.push_back({manager, slot + 1});
    }
    return true;
}

// Makes one described object, its components and, by calling itself, its children. The level file
// lists the object, then its components, then the children with theirs. The components are added
// before they are listed, and the steps that refer to children come last; a new kind of component
// has to go in before the listing or list itself.
Derud::GameObject& MakeGameObject(const GameObjectDescription& description, Transform* parent, MadeObjects& made,
                                  FileContents& file, SceneAssets& assets)
{
    Derud::GameObject& gameObject = CreateGameObject(description.name, "Transform", nullptr);
    made.Add(gameObject);
    Transform* transform = gameObject.QueryComponent<Transform>();
    transform->SetLocalPosition(Vector3f(description.position[0], description.position[1], description.position[2]));
    // The described position is local to the parent, and the local pose is kept as the parent is
    // set: position (1, 0, 0) under an unturned, unscaled parent at x = 5 puts the child at x = 6.
    if (parent != nullptr)
        transform->SetParent(parent, Transform::kKeepLocalPose);
    AddAudioComponents(description, gameObject, made, assets);
    AddCamera(description, gameObject, made, assets);
    AddCube(description, gameObject, made, assets);
    AddSprite(description, gameObject, made, assets);
    AddLine(description, gameObject, made, assets);
    AddText(description, gameObject);
    AddGUIText(description, gameObject);
    AddGUITexture(description, gameObject, made, assets);
    AddProjector(description, gameObject, made, assets);
    AddParticleSystem(description, gameObject, made, assets);
    AddLegacyParticles(description, gameObject, made, assets);
    AddLight(description, gameObject, made, assets);
    AddReflectionProbe(description, gameObject, made, assets);
    AddAnimation(description, gameObject, made, assets);
    // The error text doubles as the stop sign: once a script has failed, no further object gets
    // scripts and the first message stays. The returned bool can be ignored for the same reason.
    if (assets.scripts != nullptr && assets.scripts->error.empty())
        AddScripts(description, gameObject, made, *assets.scripts, assets.scripts->error);
    // An object with a transform and a camera takes three ids in a row, in an empty file 1, 2 and
    // 3. This must follow all the calls above that add components, or those would be missing from
    // the file.
    file.objects.push_back({&gameObject, (int64_t)file.objects.size() + 1});
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        file.objects.push_back({gameObject.GetComponentPtrAtIndex(i), (int64_t)file.objects.size() + 1});
    for (const GameObjectDescription& child : description.children)
        MakeGameObject(child, transform, made, file, assets);
    // Both calls look children up, the first by name and the second by index, so they have to come
    // after the loop that makes them.
    LinkParticleSystem(description, gameObject);
    AddLODGroup(description, gameObject, file);
    return gameObject;
}

ColorRGBAf ToColor(const RenderSettingsDescription::Color& c)
{
    return ColorRGBAf(c[0], c[1], c[2], c[3]);
}

// The generated sky's colour looking along `direction`: the horizon's, blending up to the top
// and down to the bottom.
ColorRGBA32 SkyColor(const SkyDescription& d, const Vector3f& direction)
{
    // The height of the view direction, from -1 straight down to 1 straight up. The square root
    // makes the colour leave the horizon quickly: at a height of 0.25 the blend is 0.5, so a
    // horizon red of 0.8 and a top red of 0.2 give 0.5. At a height of 0 the blend is 0 and both
    // halves meet in the horizon's colour.
    const float y = NormalizeSafe(direction).y;
    const SkyDescription::Color& end = y >= 0.0f ? d.top : d.bottom;
    const float t = std::sqrt(std::fabs(y));
    ColorRGBAf c;
    c.r = d.horizon[0] + (end[0] - d.horizon[0]) * t;
    c.g = d.horizon[1] + (end[1] - d.horizon[1]) * t;
    c.b = d.horizon[2] + (end[2] - d.horizon[2]) * t;
    c.a = 1.0f;
    return ColorRGBA32(c);
}

// One face's pixels, texel (x, y) seen along corner + (x + 0.5) / size * across + (y + 0.5) / size * up.
std::vector<ColorRGBA32> SkyFace(const SkyDescription& d, const Vector3f& corner, const Vector3f& across, const Vector3f& up)
{
    // Rows follow each other along up. The half added to x and y takes the texel's centre: with a
    // size of 2 the samples lie at 0.25 and 0.75 of the face. The direction need not have length
    // 1, as SkyColor normalises it.
    std::vector<ColorRGBA32> pixels((size_t)d.size * d.size);
    for (int y = 0; y < d.size; ++y)
        for (int x = 0; x < d.size; ++x)
            pixels[(size_t)y * d.size + x] =
                SkyColor(d, corner + across * ((x + 0.5f) / d.size) + up * ((y + 0.5f) / d.size));
    return pixels;
}

// The sky's material: six textures over the generated box's faces (their corners D, C, A give
// the directions of the texture's origin, x and y axes) or one cube map in the device's face
// order (+X, -X, +Y, -Y, +Z, -Z; s and t as a cube-map lookup takes them).
Derud::Material* MakeSkyMaterial(const SkyDescription& d, MadeObjects& made, SceneAssets& assets)
{
    const BuiltShader* built = FindBuiltShader(assets.shaders, d.cubemap ? "Skybox/Cubemap" : "Skybox/6 Sided");
    if (built == nullptr)
        return nullptr;
    Derud::Material* material = Derud::Material::CreateMaterial(*built->shader, 0, false);
    made.Add(*material);
    material->SetName("Sky");
    material->AddDefaultShaderPropertiesToSavedProperties();
    // Lists a finished texture in the shared assets with the settings a sky needs. Clamping keeps
    // the filter at a face's edge from reaching round to the opposite edge, which would show as a
    // seam between faces.
    auto add = [&](Texture& texture) {
        texture.SetWrapMode(kTexWrapClamp);
        texture.SetFilterMode(kTexFilterBilinear);
        assets.file->objects.push_back({&texture, (int64_t)assets.file->objects.size() + 1});
    };
    if (d.cubemap)
    {
        Cubemap* cube = CreateObjectFromCode<Cubemap>();
        made.Add(*cube);
        cube->SetName("Sky Cubemap");
        if (!cube->InitTexture(d.size, d.size, kTexFormatRGBA32, 0, 6, -1, 0))
            return nullptr;
        // Per face: the direction of s = t = 0 and the directions s and t run along (sc = -z, tc = -y for +X, ...).
        const Vector3f faces[6][3] = {
            {{1, 1, 1}, {0, 0, -2}, {0, -2, 0}},  {{-1, 1, -1}, {0, 0, 2}, {0, -2, 0}}, {{-1, 1, -1}, {2, 0, 0}, {0, 0, 2}},
            {{-1, -1, 1}, {2, 0, 0}, {0, 0, -2}}, {{-1, 1, 1}, {2, 0, 0}, {0, -2, 0}},  {{1, 1, -1}, {-2, 0, 0}, {0, -2, 0}},
        };
        for (int face = 0; face < 6; ++face)
        {
            // The face lies on a cube from -1 to 1, so the two axes have a length of 2. For the
            // first face the middle of the texture is (1, 1, 1) + (0, 0, -1) + (0, -1, 0) = (1, 0,
            // 0), the +X direction. The order of the rows in the table is the order of the
            // device's faces.
            std::vector<ColorRGBA32> pixels = SkyFace(d, faces[face][0], faces[face][1], faces[face][2]);
            ImageReference level;
            cube->GetWriteImageReference(&level, face, 0);
            level.BlitImage(ImageReference(d.size, d.size, d.size * 4, kTexFormatRGBA32, pixels.data()), ImageReference::kBlitCopy);
        }
        add(*cube);
        DuvoraDod::FastPropertyName name;
        name.Init("_Tex");
        material->SetTexture(name, cube);
    }
    else
    {
        static const char* const kNames[6] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"};
        for (int face = 0; face < 6; ++face)
        {
            // Each face of the generated box has six vertices, two triangles, so face 2 starts at
            // vertex 12. Vertices 0, 2 and 5 are three of its corners: 5 is the texture's origin,
            // towards 2 runs its x axis and towards 0 its y axis. The property names above must be
            // in the order of the box's faces.
            const SkyboxGenerator::SixFaceVertex* v = &SkyboxGenerator::kSkyboxVB[6 * face];
            const Vector3f a(v[0].position), c(v[2].position), corner(v[5].position);
            Texture2D* texture = CreateObjectFromCode<Texture2D>();
            made.Add(*texture);
            // The + 1 skips the underscore of the property's name: "_FrontTex" names the texture
            // "Sky FrontTex".
            texture->SetName(Format("Sky %s", kNames[face] + 1).c_str());
            if (!texture->InitTexture(d.size, d.size, kTexFormatRGBA32, 0, 1, -1, 0))
                return nullptr;
            std::vector<ColorRGBA32> pixels = SkyFace(d, corner, c - corner, a - corner);
            texture->SetPixels32(0, pixels.data(), d.size * d.size);
            texture->Apply(false, false);
            add(*texture);
            DuvoraDod::FastPropertyName name;
            name.Init(kNames[face]);
            material->SetTexture(name, texture);
        }
    }
    assets.file->objects.push_back({material, (int64_t)assets.file->objects.size() + 1});
    return material;
}

// The scene's render settings: the class defaults with what the description sets.
RenderSettings* AddRenderSettings(const RenderSettingsDescription& d, MadeObjects& made, FileContents& file, SceneAssets& assets)
{
    RenderSettings* settings = static_cast<RenderSettings*>(ProduceManager(CLASS_RenderSettings, made));
    if (settings == nullptr)
        return nullptr;
    if (d.sky.present && assets.shaders != nullptr)
        settings->m_SkyboxMaterial = PPtr<Derud::Material>(MakeSkyMaterial(d.sky, made, assets));
    // The fog switch is always written, its mode only with the fog on. The values below are
    // optional: one the description leaves out keeps the class default, which is not the same as
    // writing zero.
    settings->m_Fog = d.fog;
    if (d.fog)
        settings->m_FogMode = d.fogMode;
    if (d.fogColor)
        settings->m_FogColor = ToColor(*d.fogColor);
    if (d.fogStart)
        settings->m_LinearFogStart = *d.fogStart;
    if (d.fogEnd)
        settings->m_LinearFogEnd = *d.fogEnd;
    if (d.fogDensity)
        settings->m_FogDensity = *d.fogDensity;
    if (d.ambientMode)
        settings->m_AmbientMode = *d.ambientMode;
    if (d.ambientSky)
        settings->m_AmbientSkyColor = ToColor(*d.ambientSky);
    if (d.ambientEquator)
        settings->m_AmbientEquatorColor = ToColor(*d.ambientEquator);
    if (d.ambientGround)
        settings->m_AmbientGroundColor = ToColor(*d.ambientGround);
    if (d.ambientIntensity)
        settings->m_AmbientIntensity = *d.ambientIntensity;
    file.objects.push_back({settings, (int64_t)file.objects.size() + 1});
    return settings;
}

// The lights below a transform, as the light probe bake sees them.
void CollectBakeLights(Transform& transform, std::vector<LightProbeBakeLight>& out)
{
    // Adds the light on this object, if it has one, then goes through the children, so lights at
    // any depth are found. It reads the finished components and not the description, and so has to
    // run after the whole hierarchy was made.
    if (const Light* light = transform.GetGameObject().QueryComponent<Light>())
    {
        LightProbeBakeLight baked;
        baked.type = (int)light->GetType();
        // Position and direction are taken in world space, with the turns and places of all
        // parents in them, as the probes' positions are not relative to any object. A light shines
        // along its own z axis.
        baked.position = transform.GetPosition();
        baked.forward = transform.TransformDirection(Vector3f(0, 0, 1));
        baked.color = light->GetColor();
        baked.intensity = light->GetIntensity();
        baked.range = light->GetRange();
        baked.spotAngle = light->GetSpotAngle();
        out.push_back(baked);
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectBakeLights(transform.GetChild(i), out);
}

// The scene's light probes, baked from its ambient and lights and decomposed into cells, written
// into its shared assets. False with a message when the positions give no cells.
bool AddLightProbes(const SceneDescription& scene, const std::vector<Derud::GameObject*>& roots, RenderSettings* settings,
                    LightmapSettings& lightmaps, MadeObjects& made, SceneAssets& assets, std::string& error)
{
    if (scene.lightProbes.empty() || assets.file == nullptr)
        return true;
    LightProbes* probes = CreateObjectFromCode<LightProbes>();
    made.Add(*probes);
    probes->SetName("Light Probes");
    dynamic_array<Vector3f>& positions = probes->m_Data.m_Positions;
    for (const std::array<float, 3>& p : scene.lightProbes)
        positions.push_back(Vector3f(p[0], p[1], p[2]));
    // The cells are made first, since a set of positions that gives none stops here, before the
    // probes are listed in the file or set on the lightmap settings.
    if (!TetrahedralizeLightProbes(positions, probes->m_Data.m_Tetrahedralization, error))
        return false;
    SphericalHarmonicsL2 ambient;
    if (settings != nullptr)
    {
        // The settings' fields were written directly, so the ambient probe that is worked out from
        // them is brought up to date before it is read.
        settings->UpdateFinalAmbientProbe();
        ambient = settings->GetFinalAmbientProbe();
    }
    std::vector<LightProbeBakeLight> lights;
    for (Derud::GameObject* root : roots)
        if (Transform* transform = root->QueryComponent<Transform>())
            CollectBakeLights(*transform, lights);
    BakeLightProbeCoefficients(positions, ambient, lights, probes->m_BakedCoefficients);
    assets.file->objects.push_back({probes, (int64_t)assets.file->objects.size() + 1});
    // This reference is also how AddRealtimeGI finds the probes to add their probe sets to, so
    // this function has to run before it.
    lightmaps.m_LightProbes = PPtr<LightProbes>(probes);
    return true;
}

// The scene's realtime GI: its static cubes precomputed into one system (and its light probes
// into a probe set), their realtime lightmap UVs and places set on the meshes and renderers, the
// mapping and probe sets set on the lightmap settings and light probes; the GI folder's files
// wait in the scene's assets until the data is written. False with a message on bad input.
bool AddRealtimeGI(const SceneDescription& scene, LightmapSettings& lightmaps, SceneAssets& assets, std::string& error)
{
    std::vector<GIPrecomputeSurface> surfaces;
    // Surface i is made from static cube i, and the results come back under the same index. A cube
    // left out of this loop would shift the UVs and atlas places of all cubes after it.
    for (size_t i = 0; i < assets.giSurfaces.size(); ++i)
    {
        const auto [renderer, mesh] = assets.giSurfaces[i];
        const Matrix4x4f toWorld = renderer->GetGameObject().QueryComponent<Transform>()->GetLocalToWorldMatrix();
        GIPrecomputeSurface surface;
        surface.name = renderer->GetGameObject().GetName();
        surface.positions.resize(mesh->GetVertexCount());
        mesh->ExtractVertexArray(surface.positions.data());
        // The precompute gets world positions. The mesh is a cube of side 1, the same for all; its
        // size, place and turn are only in the transform, so without this step all the cubes would
        // lie on top of each other at the origin.
        for (Vector3f& p : surface.positions)
            p = toWorld.MultiplyPoint3(p);
        mesh->GetTriangles(surface.triangles);
        surface.albedo = assets.giAlbedo[i];
        surfaces.push_back(std::move(surface));
    }
    std::vector<Vector3f> probes;
    for (const std::array<float, 3>& p : scene.lightProbes)
        probes.push_back(Vector3f(p[0], p[1], p[2]));
    GIPrecomputeResult result;
    if (!PrecomputeSceneGI(scene.path, surfaces, probes, result, error))
        return false;
    for (size_t i = 0; i < assets.giSurfaces.size(); ++i)
    {
        // Results are handed back by index: UVs to the cube's own mesh, the place in the atlas to
        // its renderer. MakeCubeMesh makes a mesh for each cube, so setting UVs on one does not
        // change another.
        const auto [renderer, mesh] = assets.giSurfaces[i];
        mesh->SetUv(2, result.lightmapUVs[i].data(), result.lightmapUVs[i].size());
        renderer->SetLightmapIndexInt(0, kDynamicLightmap);
        renderer->SetLightmapST(result.atlasST[i], kDynamicLightmap);
        // The precompute knows surfaces only, so the renderer is filled in here. It has to happen
        // before the mapping is copied into the lightmap settings below, or the copy would lack
        // it.
        result.mapping.m_Renderers[i].renderer = PPtr<Object>(renderer);
    }
    lightmaps.GetEnlightenSceneMapping() = result.mapping;
    lightmaps.GetGISettings().m_EnableRealtimeLightmaps = true;
    // Null in a scene without light probes, which then has no probe sets to take.
    if (LightProbes* lightProbes = lightmaps.GetLightProbes())
        for (const ProbeSetIndex& set : result.probeSets)
            lightProbes->m_Data.m_ProbeSets.push_back(set);
    assets.giFolder = GIFolderForScenePath(assets.levelFileName);
    assets.giFiles = std::move(result.files);
    return true;
}

// Collects one scene: its objects, then its render and lightmap settings, then the extra objects
// asked for. The objects come first so that their path ids do not depend on the settings. Errors
// do not stop it; they are left in the scene's assets for the caller to look at once this returns.
void CollectScene(const SceneDescription& scene, int extraObjects, MadeObjects& made, FileContents& file, SceneAssets& assets)
{
    std::vector<Derud::GameObject*> roots;
    for (const GameObjectDescription& root : scene.roots)
        roots.push_back(&MakeGameObject(root, nullptr, made, file, assets));
    // The scene's level managers after its objects, which keep their path ids.
    RenderSettings* settings = AddRenderSettings(scene.renderSettings, made, file, assets);
    if (LightmapSettings* lightmaps = static_cast<LightmapSettings*>(ProduceManager(CLASS_LightmapSettings, made)))
    {
        std::string error;
        // The GI is tried only when the probes worked, since it adds to them. The first probe
        // error is kept, and the second test on it keeps the GI from running after one. The
        // lightmap settings are listed below in either case.
        if (!AddLightProbes(scene, roots, settings, *lightmaps, made, assets, error) && assets.lightProbeError.empty())
            assets.lightProbeError = error;
        else if (scene.realtimeGI && assets.lightProbeError.empty() && !AddRealtimeGI(scene, *lightmaps, assets, error))
            assets.giError = "realtimeGI: " + error;
        file.objects.push_back({lightmaps, (int64_t)file.objects.size() + 1});
    }
    if (extraObjects <= 0)
        return;
    // The extra objects come from descriptions that hold only a name and a position, and go
    // through MakeGameObject like the scene's own. They hang below one root, so the scene gets one
    // more root however many there are.
    GameObjectDescription crowdDescription;
    crowdDescription.name = "Crowd";
    Transform* crowd = MakeGameObject(crowdDescription, nullptr, made, file, assets).QueryComponent<Transform>();
    for (int i = 0; i < extraObjects; ++i)
    {
        GameObjectDescription member;
        member.name = Format("Member %d", i);
        // Rows of a hundred on the ground, one unit apart: member 250 stands at x = 50, z = 2.
        member.position[0] = (float)(i % 100);
        member.position[2] = (float)(i / 100);
        MakeGameObject(member, crowd, made, file, assets);
    }
}

// Puts the preload data at path id 1. It must be called while the file's list is still empty: the
// next object is numbered by the list's length and gets 2, and FillScenePreloadData looks for the
// preload data at the front.
void CollectPreloadData(MadeObjects& made, FileContents& file)
{
    Object* preload = ProduceManager(CLASS_PreloadData, made);
    file.objects.push_back({preload, 1});
}

// Fills the preload data at file id 1 of a scene's shared-asset file: every object the scene's
// own objects reach in the listed files (the shared file, and for a bundle's scene the files of
// the bundles it depends on), in file order, and the names of those bundles, whose preload lists
// the player adds. The player then reads only these of the shared file instead of all of it.
void FillScenePreloadData(const FileContents& level, const FileContents& shared, const std::set<std::string>& listedFiles,
                          const std::vector<std::string>& dependencies, const InstanceIDFileTable& table)
{
    PreloadData* preload = shared.objects.empty() ? nullptr : dynamic_pptr_cast<PreloadData>(shared.objects.front().first);
    if (preload == nullptr)
        return;
    // Instance ids in a set, so an asset that several objects use is taken once. The list can only
    // be filled once the table knows the files and path ids of the objects.
    std::set<int> reached;
    for (const auto& entry : level.objects)
        CollectAllReferences(*entry.first, reached);
    std::vector<std::pair<std::pair<int, int64_t>, int>> listed;   // (file, path id), instance id
    for (int id : reached)
    {
        const InstanceIDFileTable::Location* at = table.Find(id);
        // Left out are objects that are in no file, the preload data itself, and objects of files
        // that are not listed, such as the scene's own objects when only the shared file is.
        if (at == nullptr || id == preload->GetInstanceID() || listedFiles.count(table.GetFiles()[at->fileIndex].pathName) == 0)
            continue;
        listed.push_back({{at->fileIndex, at->pathID}, id});
    }
    // The set gave the objects by instance id; sorting by the pair puts them in file order, first
    // by file and then by path id. Entries at (1, 7), (0, 9) and (1, 2) come out as (0, 9), (1,
    // 2), (1, 7).
    std::sort(listed.begin(), listed.end());
    preload->m_Assets.clear();
    for (const auto& entry : listed)
        preload->m_Assets.push_back(PPtr<Object>(entry.second));
    preload->m_Dependencies = dependencies;
}

// The preload data of every scene of the build ("level<i>" with "sharedassets<i>.assets").
void FillBuildScenesPreloadData(const std::vector<FileContents>& files, size_t sceneCount, const InstanceIDFileTable& table)
{
    // Both files of a scene are found by name, as the list of files holds others too and their
    // order is left open. A scene that lacks either one is passed over. Scenes of the build depend
    // on no bundles, hence the empty list.
    for (size_t i = 0; i < sceneCount; ++i)
    {
        const std::string levelName = Format("level%d", (int)i);
        const std::string sharedName = Format("sharedassets%d.assets", (int)i);
        const FileContents* level = nullptr;
        const FileContents* shared = nullptr;
        for (const FileContents& file : files)
        {
            if (file.name == levelName)
                level = &file;
            else if (file.name == sharedName)
                shared = &file;
        }
        if (level != nullptr && shared != nullptr)
            FillScenePreloadData(*level, *shared, {shared->name}, {}, table);
    }
}

// The scene's root transforms in the order they were made.
std::vector<Transform*> SceneRoots(const FileContents& file)
{
    // The list also holds game objects and other components; the cast leaves the transforms, and
    // those without a parent are the roots.
    std::vector<Transform*> roots;
    for (const auto& entry : file.objects)
    {
        Transform* transform = dynamic_pptr_cast<Transform>(entry.first);
        if (transform != nullptr && transform->GetParent() == nullptr)
            roots.push_back(transform);
    }
    return roots;
}


// Spoils the scene's child lists on purpose, in the way the build options ask for. It needs a
// scene with a suitable hierarchy and returns false with a message if there is none; without a
// fault asked for it does nothing.
bool ApplyHierarchyFault(DataBuildOptions::HierarchyFault fault, const FileContents& scene, ChildListFault& applied,
                         std::string& error)
{
    if (fault == DataBuildOptions::HierarchyFault::kNone)
        return true;
    const std::vector<Transform*> roots = SceneRoots(scene);
    if (fault == DataBuildOptions::HierarchyFault::kChildListsItsParent)
    {
        for (Transform* root : roots)
        {
            if (root->GetChildrenCount() == 0)
                continue;
            // The first child of a root gets that root as its own child, which closes a ring of
            // two: following the children from either comes back to it.
            applied.Apply(root->GetChild(0), *root);
            return true;
        }
        error = "the first scene has no root with children";
        return false;
    }
    // The other fault puts the first root into the last root's child list. With a single root both
    // would be the same transform, which would then list itself.
    if (roots.size() < 2)
    {
        error = "the first scene has fewer than two roots";
        return false;
    }
    applied.Apply(*roots.back(), *roots.front());
    return true;
}

// A mesh the cooker takes: vertices, and every submesh triangles or strips (lines, points and
// quads have no collision mesh; the load says so if a collider asks).
bool HasCollisionTriangles(const Mesh& mesh)
{
    if (mesh.GetVertexCount() == 0 || mesh.GetSubMeshCount() == 0)
        return false;
    // One submesh of lines, points or quads is enough to leave the whole mesh out, even if the
    // others are triangles.
    for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const int topology = mesh.GetSubMesh(s).topology;
        if (topology != kPrimitiveTriangles && topology != kPrimitiveTriangleStrip)
            return false;
    }
    return true;
}

// With the player settings' "bakeCollisionMeshes", every mesh the build writes carries its convex
// and its triangle stream, cooked here from the mesh's data (also when the player cannot read the
// mesh: the player then needs the streams most). A build without the physics module cannot bake
// and stops, naming the first mesh.
bool BakeCollisionMeshes(const std::vector<const FileContents*>& files, std::string& error)
{
    IPhysics* physics = GetIPhysics();
    for (const FileContents* file : files)
    {
        for (const auto& entry : file->objects)
        {
            Mesh* mesh = dynamic_pptr_cast<Mesh>(entry.first);
            if (mesh == nullptr || !HasCollisionTriangles(*mesh))
                continue;
            // Tested only when a mesh turns up that needs it, so a build without such meshes
            // passes without the physics module.
            if (physics == nullptr)
            {
                error = file->name + ": mesh '" + mesh->GetName() + "': collision meshes cannot be baked without the physics module";
                return false;
            }
            // The mesh is made readable for the cooking only. The flag is put back afterwards, so
            // the player gets the mesh with the setting it was made with.
            const bool readable = mesh->CanAccessFromScript();
            mesh->SetIsReadable(true);
            std::vector<uint8_t> convex, triangles;
            // A flat mesh (a quad, a sprite's sheet) has no hull: only its triangles are baked.
            const Vector3f extent = mesh->GetBounds().GetExtent();
            // A flat mesh has no extent along one axis, such as (0.5, 0.5, 0) for a quad facing z.
            // Its convex stream then stays empty and is stored so beside the triangles.
            if (extent.x > 0 && extent.y > 0 && extent.z > 0)
                physics->BakeNxMeshStreamFromDerudMesh(mesh, true, true, convex);
            physics->BakeNxMeshStreamFromDerudMesh(mesh, false, true, triangles);
            mesh->SetIsReadable(readable);
            mesh->GetCollisionMeshData().SetBakedStreams(std::move(convex), std::move(triangles));
        }
    }
    return true;
}

bool WriteFile(const FileContents& file, const InstanceIDFileTable& table, const std::string& folder, std::string& error)
{
    // The writer gets the table of all files, so that a reference to an object in another file can
    // be written as that file and path id.
    SerializedFileWriter writer(file.name);
    writer.SetInstanceIDTable(&table);
    for (const auto& [object, pathID] : file.objects)
    {
        // A behaviour's type is its class and its script: each script's fields get a type tree.
        const RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(object);
        // For a behaviour the script's instance id goes along; any other object passes 0 and is
        // told apart by its class alone. Two scripts share one class id, and their different
        // fields could not be described by one type.
        writer.AddObject(*object, pathID, behaviour != nullptr ? behaviour->GetScript().GetInstanceID() : 0);
    }
    // The disk name only decides where the file lands. Inside the data the file goes by file.name,
    // which is what the writer was given.
    const std::string path = folder + "/" + (file.diskName.empty() ? file.name : file.diskName);
    if (!writer.WriteToFile(path))
    {
        error = path + ": " + writer.GetError();
        return false;
    }
    // The count is complete only once everything has been written, so the file is already on disk
    // when this fails the build. The usual cause is an asset that was made and referred to but not
    // pushed onto a file's list.
    if (writer.GetUnresolvedReferenceCount() != 0)
    {
        error = Format("%s: %d references to objects outside the data", path.c_str(), writer.GetUnresolvedReferenceCount());
        return false;
    }
    return true;
}
} // namespace DataBuildSteps
