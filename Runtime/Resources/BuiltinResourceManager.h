#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"

class Object;

// The engine's built-in assets (internal shaders, primitive meshes, the default font, GUI skin
// and sprite material), all in one file of the application package, found by (name, class).
// Filled at graphics start (InitializeAllResources), emptied at engine clean-up
// (DestroyAllResources). Not an engine object; one instance under the "Resource" label.
//
// Threading: main thread only.
class BuiltinResourceManager
{
public:
    // The path the table's objects live under; the player maps it (compared in lower case) to
    // its file "Data/derud default resources".
    static const char* const kResourcePath;

    struct Resource
    {
        const char* name;          // static text of the table
        ClassIDType classID;
        int64_t fileID;            // local file id within the resource file
        int cachedInstanceID;      // the persistent manager's id for (kResourcePath, fileID)
    };

    BuiltinResourceManager();

    // The local file id the fixed table gives (name, class), -1 when the table has no such row.
    // Reads the table alone (no persistent manager needed): for the tools that write the file.
    static int64_t GetTableFileID(ClassIDType classID, const char* name);

    void InitializeAllResources();
    // Registers every row of the fixed table and sorts. Needs the persistent manager.
    void InitializeResources();
    // 0 when the exact (name, class) pair is not in the table.
    int GetResourceInstanceID(ClassIDType classID, const char* name) const;
    // The loaded (or now loaded) object when it is a classID; otherwise null with an error.
    // Before the table is filled only a few names may be asked for (see the .cpp); others give
    // null silently.
    Object* GetResource(ClassIDType classID, const char* name);
    // Destroys every loaded object of the table, then empties it.
    void DestroyAllResources();

    const std::vector<Resource>& GetResources() const { return m_Resources; }
    const std::string& GetResourcePath() const { return m_ResourcePath; }
    bool AreResourcesInitialized() const { return m_ResourcesInitialized; }

private:
    void RegisterResourceInternal(int64_t fileID, const char* name, ClassIDType classID);

    std::vector<Resource> m_Resources;   // sorted by (strcmp name, class id), unique pairs
    std::string m_ResourcePath;
    bool m_AllowAnyName;
    bool m_ResourcesInitialized;
};

// The instance (created empty by the run-time initialisation registry).
BuiltinResourceManager& GetBuiltinResourceManager();

// Creation and deletion of the instance; registered with the run-time initialize-and-cleanup
// registry, callable directly by tests.
void BuiltinResourceManagerStaticInitialize(void*);
void BuiltinResourceManagerStaticDestroy(void*);
