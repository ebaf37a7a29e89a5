#include "Runtime/BaseClasses/ScopedObjectModel.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistrationTable.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
bool gScopeAlive = false;

void DestroyRemainingObjects()
{
    InstanceIdToObjectPtrHashMap* map = Object::GetIDToPointerMap();
    if (map == nullptr)
        return;
    std::vector<Object*> remaining;
    for (InstanceIdToObjectPtrHashMap::const_iterator it = map->begin(); it != map->end(); ++it)
        remaining.push_back(it->second);
    // Newest run-time objects have the lowest ids; file objects (positive) go last.
    std::sort(remaining.begin(), remaining.end(), [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    for (Object* object : remaining)
    {
        // An earlier destruction may have destroyed this one with it.
        if (Object::IDToPointer(object->GetInstanceID()) == object)
            UnloadObject(object);
    }
}
}

ScopedObjectModel::ScopedObjectModel()
    : ScopedObjectModel(Options())
{
}

ScopedObjectModel::ScopedObjectModel(const Options& options)
{
    if (gScopeAlive)
    {
        ErrorString("ScopedObjectModel: the object model is already initialised; scopes do not nest");
        return;
    }
    // Run-time initialisation (when a test ran it) creates the containers empty; the scope
    // starts from scratch and leaves them created again afterwards.
    if (BaseObjectManager::IsInitialized())
    {
        if (Object::GetLoadedObjectCount() != 0 || Object::ClassIDToRTTI(CLASS_Object) != nullptr)
        {
            ErrorString("ScopedObjectModel: the object model is in use outside the scope");
            return;
        }
        m_RestoreContainers = true;
        BaseObjectManager::StaticDestroy();
    }
    gScopeAlive = true;
    m_Active = true;

    BaseObjectManager::StaticInitialize();
    MessageIdentifier::StaticInitialize();
    Object::ResetLowestInstanceIDForTests();
    // The test's classes first, kept aside while the build registers: a stand-in on an engine
    // id then replaces the build's class there, quietly (the test asked for it).
    if (options.registerTestClasses != nullptr)
        options.registerTestClasses();
    const std::vector<std::pair<int, RegisterClassCallbackStruct>> testClasses = TakeRegisterClassCallbacks();
    RegisterAllClasses();
    PutBackRegisterClassCallbacks(testClasses);
    Object::InitializeAllClasses();
    ManagerContextInitializeClasses();
    if (options.beforeInitializeClasses != nullptr)
        options.beforeInitializeClasses();
    if (options.initializeClasses)
    {
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
        m_InitializedClasses = true;
    }
}

ScopedObjectModel::~ScopedObjectModel()
{
    if (!m_Active)
        return;
    DestroyRemainingObjects();
    // Cleanup functions belong to initialised classes only; without initialisation the table is
    // dropped without calling them.
    if (!m_InitializedClasses)
    {
        // CleanupAllClasses also frees the callback table; a table whose classes were never
        // initialised must not run their cleanups, so clear it entry by entry first.
        for (int id = 0; id < Object::kMaxClassID; ++id)
        {
            RegisterClassCallbackStruct* entry = const_cast<RegisterClassCallbackStruct*>(GetRegisterClassCallbacks(id));
            if (entry != nullptr)
                entry->cleanupClass = nullptr;
        }
    }
    Object::CleanupAllClasses();
    ManagerContext& context = GetManagerContext();
    std::memset(context.m_Managers, 0, sizeof(context.m_Managers));
    MessageIdentifier::StaticDestroy();
    BaseObjectManager::StaticDestroy();
    if (m_RestoreContainers)
    {
        BaseObjectManager::StaticInitialize();
        MessageIdentifier::StaticInitialize();
    }
    Object::ResetLowestInstanceIDForTests();
    gScopeAlive = false;
}
