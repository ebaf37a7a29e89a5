/*
 * Keeps a fixed table of built-in assets and turns a (name, class) pair into an instance id or an
 * object. Filling copies the static rows into a vector, asks the persistent manager for one
 * instance id per row and sorts the result, so that lookups can be binary searches. Objects are
 * resolved through their id only when GetResource asks for them. Filling must come before any
 * lookup can succeed, and search and sort have to share one comparison. A single global instance
 * is made by the run-time registry or by the first caller of the getter, whichever comes first.
 */
#include "Runtime/Resources/BuiltinResourceManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Serialize/PersistentManager.h"

const char* const BuiltinResourceManager::kResourcePath = "Library/derud default resources";

namespace
{
BuiltinResourceManager* gBuiltinResourceManager = nullptr;

// Constructing this object hands both functions to the registry. The getter may have made the
// instance before the registry acts, so the initializer has to accept an existing one.
RegisterRuntimeInitializeAndCleanup s_BuiltinResourceManagerRegistration(BuiltinResourceManagerStaticInitialize,
                                                                         BuiltinResourceManagerStaticDestroy);

// The constant part of an entry; the instance id is absent because it comes from the persistent
// manager at run time.
struct TableRow
{
    // Rows are not in id order (10001 stands before 9000), and a name alone does not identify one:
    // "Arial.ttf" is material 10100, font 10102 and texture 10103.
    int64_t fileID;
    const char* name;
    ClassIDType classID;
};

// Registration order; sorted afterwards.
const TableRow kBuiltinTable[] = {
    {17, "Internal-ErrorShader.shader", CLASS_Shader},
    {62, "Camera-DepthNormalTexture.shader", CLASS_Shader},
    {64, "Internal-PrePassCollectShadows.shader", CLASS_Shader},
    {65, "Internal-CombineDepthNormals.shader", CLASS_Shader},
    {66, "Internal-BlitCopy.shader", CLASS_Shader},
    {68, "Internal-Clear.shader", CLASS_Shader},
    {69, "Internal-Colored.shader", CLASS_Shader},
    {70, "Internal-SplashShadowCaster.shader", CLASS_Shader},
    {71, "Internal-SplashShadowBlur.shader", CLASS_Shader},
    {72, "Internal-SplashShadowReceiver.shader", CLASS_Shader},
    {73, "Internal-SplashShadowReceiverSimple.shader", CLASS_Shader},
    {102, "Internal-Flare.shader", CLASS_Shader},
    {105, "Internal-Halo.shader", CLASS_Shader},
    {10001, "Soft.psd", CLASS_Texture2D},
    {9000, "Internal-GUITextureClip.shader", CLASS_Shader},
    {9001, "Internal-GUITextureClipText.shader", CLASS_Shader},
    {9002, "Internal-GUITexture.shader", CLASS_Shader},
    {9003, "Internal-GUITextureBlit.shader", CLASS_Shader},
    {10100, "Arial.ttf", CLASS_Material},
    {10101, "Font.shader", CLASS_Shader},
    {10102, "Arial.ttf", CLASS_Font},
    {10103, "Arial.ttf", CLASS_Texture2D},
    {10104, "Font.mat", CLASS_Material},
    {10202, "Cube.fbx", CLASS_Mesh},
    {10206, "New-Cylinder.fbx", CLASS_Mesh},
    {10207, "New-Sphere.fbx", CLASS_Mesh},
    {10208, "New-Capsule.fbx", CLASS_Mesh},
    {10209, "New-Plane.fbx", CLASS_Mesh},
    {10210, "Quad.fbx", CLASS_Mesh},
    {10211, "icosphere.fbx", CLASS_Mesh},
    {10212, "icosahedron.fbx", CLASS_Mesh},
    {10213, "pyramid.fbx", CLASS_Mesh},
    {10200, "Sphere.fbx", CLASS_Mesh},
    {10203, "Cylinder.fbx", CLASS_Mesh},
    {10204, "Plane.fbx", CLASS_Mesh},
    {10205, "Capsule.fbx", CLASS_Mesh},
    {10401, "EscToExit_back.png", CLASS_Texture2D},
    {10402, "EscToExit_text.png", CLASS_Texture2D},
    {10411, "WarningSign.psd", CLASS_Texture2D},
    {10403, "DerudSplash-cube.png", CLASS_Texture2D},
    {10404, "DerudSplash-text.png", CLASS_Texture2D},
    {10406, "DerudSplashBack.png", CLASS_Texture2D},
    {10753, "Sprites-Default.shader", CLASS_Shader},
    {10754, "Sprites-Default.mat", CLASS_Material},
    {11000, "GameSkin/GameSkin.guiskin", CLASS_RezuZarozuzer},
    {11001, "GameSkin/box.png", CLASS_Texture2D},
    {11002, "GameSkin/button active.png", CLASS_Texture2D},
    {11003, "GameSkin/button hover.png", CLASS_Texture2D},
    {11004, "GameSkin/button on hover.png", CLASS_Texture2D},
    {11005, "GameSkin/button on.png", CLASS_Texture2D},
    {11006, "GameSkin/button.png", CLASS_Texture2D},
    {11007, "GameSkin/horizontal scrollbar thumb.png", CLASS_Texture2D},
    {11008, "GameSkin/horizontal scrollbar.png", CLASS_Texture2D},
    {11009, "GameSkin/horizontalslider.png", CLASS_Texture2D},
    {11010, "GameSkin/slider thumb active.png", CLASS_Texture2D},
    {11011, "GameSkin/slider thumb.png", CLASS_Texture2D},
    {11012, "GameSkin/slidert humb hover.png", CLASS_Texture2D},
    {11013, "GameSkin/toggle active.png", CLASS_Texture2D},
    {11014, "GameSkin/toggle hover.png", CLASS_Texture2D},
    {11015, "GameSkin/toggle on hover.png", CLASS_Texture2D},
    {11016, "GameSkin/toggle on.png", CLASS_Texture2D},
    {11017, "GameSkin/toggle on active.png", CLASS_Texture2D},
    {11018, "GameSkin/toggle.png", CLASS_Texture2D},
    {11019, "GameSkin/vertical scrollbar thumb.png", CLASS_Texture2D},
    {11020, "GameSkin/vertical scrollbar.png", CLASS_Texture2D},
    {11021, "GameSkin/verticalslider.png", CLASS_Texture2D},
    {11022, "GameSkin/window on.png", CLASS_Texture2D},
    {11023, "GameSkin/window.png", CLASS_Texture2D},
    {11024, "GameSkin/textfield.png", CLASS_Texture2D},
    {11025, "GameSkin/textfield on.png", CLASS_Texture2D},
    {11026, "GameSkin/textfield hover.png", CLASS_Texture2D},
    {11998, "DeveloperConsole", CLASS_MonoScript},
    {11999, "UserAuthorizationDialog", CLASS_MonoScript},
    {12001, "GUISkin", CLASS_MonoScript},
};

// The names that may be asked for before the table is filled (code that runs before graphics
// start). Any other name gives null without a message then.
const char* const kEarlyNames[] = {
    "Internal-Halo.shader", "Internal-GUITexture.shader", "Soft.psd",
    "UI/UI-Default.shader", "UI/UI-DefaultFont.shader", "Normal-Diffuse.shader",
};

bool IsEarlyName(const char* name)
{
    // The match is exact, folder prefix and case included: "UI/UI-Default.shader" passes,
    // "UI-Default.shader" does not.
    for (const char* early : kEarlyNames)
    {
        if (std::strcmp(early, name) == 0)
            return true;
    }
    return false;
}

bool ResourceLess(const BuiltinResourceManager::Resource& a, const BuiltinResourceManager::Resource& b)
{
    // strcmp orders by byte value, so upper case sorts before lower case: "Quad.fbx" comes before
    // "icosphere.fbx".
    const int order = std::strcmp(a.name, b.name);
    if (order != 0)
        return order < 0;
    // The class breaks ties between equal names, which gives the three "Arial.ttf" rows a definite
    // order and lets the binary search tell them apart.
    return a.classID < b.classID;
}
}

int64_t BuiltinResourceManager::GetTableFileID(ClassIDType classID, const char* name)
{
    // A linear scan over the static rows, so it works before the vector is filled and after it is
    // emptied.
    for (const TableRow& row : kBuiltinTable)
    {
        if (row.classID == classID && name != nullptr && std::strcmp(row.name, name) == 0)
            return row.fileID;
    }
    return -1;
}

BuiltinResourceManager::BuiltinResourceManager() : m_AllowAnyName(false), m_ResourcesInitialized(false)
{
}

void BuiltinResourceManager::InitializeAllResources()
{
    // The flag is set only after the fill has finished; calling InitializeResources directly fills
    // the table but leaves the flag as it was.
    InitializeResources();
    m_ResourcesInitialized = true;
}

void BuiltinResourceManager::RegisterResourceInternal(int64_t fileID, const char* name, ClassIDType classID)
{
    Resource resource;
    resource.name = name;
    resource.classID = classID;
    resource.fileID = fileID;
    // The id is derived from m_ResourcePath, so the path must be set before the first row is
    // registered.
    resource.cachedInstanceID = GetPersistentManager().GetInstanceIDFromPathAndFileID(m_ResourcePath, fileID);
    // Appended unsorted: the caller has to sort before the next lookup.
    m_Resources.push_back(resource);
}

void BuiltinResourceManager::InitializeResources()
{
    m_ResourcePath = kResourcePath;
    // Lifts the early-name restriction in GetResource; from here on an unknown name is reported as
    // an error.
    m_AllowAnyName = true;
    // Without this, a second fill would append every row again and break the rule that pairs are
    // unique.
    m_Resources.clear();
    for (const TableRow& row : kBuiltinTable)
        RegisterResourceInternal(row.fileID, row.name, row.classID);
    std::sort(m_Resources.begin(), m_Resources.end(), ResourceLess);
}

int BuiltinResourceManager::GetResourceInstanceID(ClassIDType classID, const char* name) const
{
    if (name == nullptr)
        return 0;
    // Only name and class take part in the comparison, so the two zero ids in the key have no
    // effect.
    Resource key{name, classID, 0, 0};
    auto found = std::lower_bound(m_Resources.begin(), m_Resources.end(), key, ResourceLess);
    // lower_bound gives the first entry that is not less than the key, which may be a neighbour:
    // asking for "Cube.fbx" with a class it lacks lands on some other row or the end. Hence the
    // check of both parts.
    if (found == m_Resources.end() || found->classID != classID || std::strcmp(found->name, name) != 0)
        return 0;
    return found->cachedInstanceID;
}

Object* BuiltinResourceManager::GetResource(ClassIDType classID, const char* name)
{
    if (name == nullptr)
        return nullptr;
    // Silent on purpose of the early phase: before the fill, a name outside the short list returns
    // here and never reaches the error below.
    if (!m_AllowAnyName && !IsEarlyName(name))
        return nullptr;
    // A pair missing from the table yields id 0, the null reference, and so ends in the error
    // below.
    Object* object = PPtr<Object>(GetResourceInstanceID(classID, name)).Resolve();
    // Derived classes are accepted here, although the table lookup itself needs the exact class.
    if (object != nullptr && object->IsDerivedFrom(classID))
        return object;
    ErrorString(std::string("The resource ") + name + " could not be loaded from the resource file!");
    return nullptr;
}

void BuiltinResourceManager::DestroyAllResources()
{
    for (const Resource& resource : m_Resources)
    {
        // Looks up the pointer by id instead of resolving the reference, so rows whose object is
        // not loaded are passed over.
        if (Object* object = Object::IDToPointer(resource.cachedInstanceID))
            DestroySingleObject(object);
    }
    m_Resources.clear();
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    // Calling this after the instance was destroyed makes a new, empty one, whose table has to be
    // filled again.
    if (gBuiltinResourceManager == nullptr)
        BuiltinResourceManagerStaticInitialize(nullptr);
    return *gBuiltinResourceManager;
}

void BuiltinResourceManagerStaticInitialize(void*)
{
    // Does nothing when an instance exists, so a repeated call keeps the filled table.
    if (gBuiltinResourceManager == nullptr)
        gBuiltinResourceManager = DERUD_NEW(BuiltinResourceManager, kMemResource)();
}

void BuiltinResourceManagerStaticDestroy(void*)
{
    DERUD_DELETE(gBuiltinResourceManager, kMemResource);
    // Reset so that the getter sees no instance and does not hand out the deleted one.
    gBuiltinResourceManager = nullptr;
}
