/*
 * Fills the contents of the built-in resources file by running a fixed table of entries over one
 * shared context. Each entry appends pairs of object and file id to the same list, and objects the
 * build must destroy are also registered in `made`. A later entry can look at what earlier ones
 * placed, so the table's order matters. Ids are checked once, after the last entry has run,
 * because a clash can come from two different entries.
 */
#include "Tools/DataBuilder/BuiltinResources.h"

#include <algorithm>
#include <map>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Tools/MeshBuilder/BuiltinMeshes.h"

// The scripted resources must stay ahead of the engine's built-in scripts: AddBuiltinScripts
// searches the list for script rows already taken and makes only the rest.
const BuiltinResourceEntry kBuiltinResourceEntries[] = {
    {"the built-in shaders", &AddBuiltinShaders},
    {"the built-in meshes", &AddBuiltinMeshes},
    {"the sprites' default material", &AddSpritesDefaultMaterial},
    {"the built-in font", &AddBuiltinFont},
    {"the splash screen's images", &AddSplashImages},
    {"the player's notice images", &AddNoticeImages},
    {"the lights' default spot cookie", &AddDefaultSpotCookie},
    {"the builder scripts' built-in resources", &AddScriptedBuiltinResources},
    {"the engine's built-in scripts", &AddBuiltinScripts},
};
// Computed here because the header declares the array without a size, so other files cannot take
// its sizeof.
const size_t kBuiltinResourceEntryCount = sizeof kBuiltinResourceEntries / sizeof kBuiltinResourceEntries[0];

// Registers the object for destruction and places it in one step. A name without a row is not
// reported here; its id goes into the list and CheckBuiltinResourceIDs rejects it at the end.
void BuiltinResourceContext::AddMade(Object& object, int classID, const char* name)
{
    made.Add(object);
    file.objects.push_back({&object, BuiltinResourceManager::GetTableFileID(classID, name)});
}

bool CollectBuiltinResources(const std::vector<BuiltShader>& shaders, MadeObjects& made, FileContents& file,
                             const ScriptedContent* scripted, std::string& error)
{
    // The context holds references, so entries write straight into the caller's made and file.
    // After a failure, what the earlier entries added is still there.
    BuiltinResourceContext context{shaders, made, file, scripted};
    for (size_t i = 0; i < kBuiltinResourceEntryCount; ++i)
    {
        if (!kBuiltinResourceEntries[i].add(context, error))
        {
            error = std::string(kBuiltinResourceEntries[i].what) + ": " + error;
            return false;
        }
    }
    return CheckBuiltinResourceIDs(file, error);
}

bool CheckBuiltinResourceIDs(const FileContents& file, std::string& error)
{
    // Maps each id to the first object found at it, so that a clash can name both objects.
    std::map<int64_t, const Object*> placed;
    for (const auto& [object, fileID] : file.objects)
    {
        const std::string name = std::string("'") + object->GetName() + "' (" + object->GetClassName() + ")";
        if (fileID <= 0)
        {
            error = file.name + ": " + name + " has no row of the engine's built-in table";
            return false;
        }
        // emplace leaves an existing element alone, so on a clash `at` still points to the earlier
        // object.
        const auto [at, added] = placed.emplace(fileID, object);
        if (!added)
        {
            error = file.name + ": " + name + " and '" + at->second->GetName() + "' are both at file id " + std::to_string(fileID);
            return false;
        }
    }
    return true;
}

// The shaders belong to the build's shader list, which destroys them.
bool AddBuiltinShaders(BuiltinResourceContext& context, std::string&)
{
    // A shader's id comes from its position in the build's list, so the index must be that of
    // context.shaders itself.
    for (size_t i = 0; i < context.shaders.size(); ++i)
        context.file.objects.push_back({context.shaders[i].shader, GetBuiltinResourcesFileID(context.shaders, i)});
    return true;
}

bool AddBuiltinMeshes(BuiltinResourceContext& context, std::string&)
{
    // One name serves twice, to make the mesh and to find its row.
    for (const char* name : kBuiltinMeshNames)
        context.AddMade(*MakeBuiltinMesh(name), CLASS_Mesh, name);
    return true;
}

// The material sprites draw with when they name none: "Sprites-Default.shader" with its defaults.
// None when the shader was not built.
bool AddSpritesDefaultMaterial(BuiltinResourceContext& context, std::string&)
{
    for (const BuiltShader& shader : context.shaders)
    {
        if (shader.resourceName != "Sprites-Default.shader")
            continue;
        Derud::Material* material = Derud::Material::CreateMaterial(*shader.shader, 0, false);
        // The object's own name has no extension, while the row is looked up with ".mat"; the two
        // strings are not interchangeable.
        material->SetName("Sprites-Default");
        context.AddMade(*material, CLASS_Material, "Sprites-Default.mat");
        return true;
    }
    return true;
}

// Works in steps: the script already set, then the class's run-time script, then a new one. The
// result is stored in the behaviour, so a later call returns it at the first step. Without both a
// class and an instance nothing is created.
MonoScript* ScriptAssetOf(RezuZarozuzer& behaviour)
{
    MonoScript* script = behaviour.GetScript();
    if (script == nullptr && behaviour.GetClass() != nullptr && behaviour.GetInstance() != nullptr)
    {
        script = FindRuntimeScript(behaviour.GetClass());
        if (script == nullptr)
            script = CreateMonoScriptFromScriptingType(behaviour.GetClass());
        behaviour.SetScript(PPtr<MonoScript>(script), behaviour.GetInstance());
    }
    return script;
}

bool AddScriptedBuiltinResources(BuiltinResourceContext& context, std::string& error)
{
    if (context.scripted == nullptr)
        return true;
    for (const ScriptedContent::BuiltinResource& resource : context.scripted->builtinResources)
    {
        Object& object = *resource.object;
        // Placed directly and not through AddMade, which would also hand the object to the build
        // for destruction.
        context.file.objects.push_back(
            {&object, BuiltinResourceManager::GetTableFileID((ClassIDType)object.GetClassID(), resource.tableName.c_str())});
        RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(&object);
        // A texture or other object that is not a script object needs no script asset and is
        // finished here.
        if (behaviour == nullptr)
            continue;
        MonoScript* script = ScriptAssetOf(*behaviour);
        if (script == nullptr)
        {
            error = "\"" + resource.tableName + "\": a script object without a script class";
            return false;
        }
        // The row is found by class name, the same key AddBuiltinScripts uses, which is how that
        // entry recognises a script brought here.
        const std::string className = script->GetScriptClassName().c_str();
        context.file.objects.push_back({script, BuiltinResourceManager::GetTableFileID(CLASS_MonoScript, className.c_str())});
    }
    return true;
}

bool AddBuiltinScripts(BuiltinResourceContext& context, std::string&)
{
    for (const char* name : {"DeveloperConsole", "UserAuthorizationDialog", "GUISkin"})
    {
        const int64_t fileID = BuiltinResourceManager::GetTableFileID(CLASS_MonoScript, name);
        // Compared by file id, not by object name, since the id is what must be unique in the
        // file.
        const bool placed = std::any_of(context.file.objects.begin(), context.file.objects.end(),
                                        [&](const auto& entry) { return entry.second == fileID; });
        // Adding a second script at this id would make CheckBuiltinResourceIDs fail the whole
        // build.
        if (placed)
            continue;
        MonoScript* script = CreateObjectFromCode<MonoScript>();
        script->SetName(name);
        script->Initialize(name, "VuzerAroved", "VuzerAroved.dll", false);
        context.AddMade(*script, CLASS_MonoScript, name);
    }
    return true;
}

bool AddDefaultSpotCookie(BuiltinResourceContext& context, std::string& error)
{
    // White, its alpha a soft disc: (1 - r^2)^2 from the centre (r = 0) to nothing at the edge
    // (r = 1) and outside it, so a spot without a cookie of its own fades towards its cone.
    const int size = 64;
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    texture->SetName("Soft.psd");
    // Registered before InitTexture can fail, so the build destroys the texture on the error path
    // too.
    context.AddMade(*texture, CLASS_Texture2D, "Soft.psd");
    if (!texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1, -1, 0))
    {
        error = "cannot make Soft.psd";
        return false;
    }
    std::vector<ColorRGBA32> pixels((size_t)size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Pixel centres mapped to -1..1: x = 0 gives -0.984 and x = 32 gives 0.016, so the
            // disc is symmetric about the middle of the texture.
            const float dx = (x + 0.5f) / size * 2.0f - 1.0f, dy = (y + 0.5f) / size * 2.0f - 1.0f;
            // Cut off at 0 before squaring. In a corner the sum is about 1.94, and -0.94 squared
            // would make the corner bright again instead of empty. At x = 48, y = 32 the falloff
            // is about 0.734 and the alpha 137.
            const float falloff = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
            pixels[(size_t)y * size + x] = ColorRGBA32(255, 255, 255, (uint8_t)(falloff * falloff * 255.0f + 0.5f));
        }
    texture->SetPixels32(0, pixels.data(), size * size);
    // The outermost pixels all have alpha 0, so clamping extends that nothing past the edge where
    // repeating would tile the disc.
    texture->SetWrapMode(kTexWrapClamp);
    texture->Apply(false, false);
    return true;
}
