/*
 * Keeps two tables between engine class ids and script classes and answers lookups in both
 * directions. The rebuild asks the name lookups at the end of the file for each registered engine
 * class, fills the id table by inheritance and the reverse table with direct matches, then appends
 * the pseudo ids and sorts. The reverse lookup is a binary search, so whatever appends to that
 * table must sort it before the next lookup. The id table's storage is also published through a
 * global pointer, which has to follow every resize and is withdrawn by the destructor.
 */
#include "Runtime/Scripting/ScriptingManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"

ScriptingClass* const* gClassIDToClass = nullptr;

namespace
{
// Null on either side gives false. During a rebuild this means that without a script class for
// "Object" no engine class matches and the id table holds only nulls.
bool IsSameOrDerived(ScriptingClass* klass, ScriptingClass* base)
{
    return klass != nullptr && base != nullptr && (klass == base || scripting_class_is_subclass_of(klass, base));
}
}

ScriptingManager::ScriptingManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode),
      m_ClassIDToClass(kMemScriptManager),
      m_ScriptingClassToClassID(kMemScriptManager)
{
    SetManagerPtrInContext(ManagerContext::kMonoManager, this);
}

ScriptingManager::~ScriptingManager()
{
    // The module tables hold classes of this manager's assemblies; they go with it.
    RunModuleScriptingClassesClearCallbacks();
    // Withdrawn only while it still points at this manager's table, so a table published by
    // another manager stays in place.
    if (gClassIDToClass == m_ClassIDToClass.data())
        gClassIDToClass = nullptr;
}

bool ScriptingManager::IsTrustedToken(const std::string&)
{
    return false;
}

ScriptingClass* ScriptingManager::ClassIDToScriptingClass(int classID) const
{
    if (classID < 0 || (size_t)classID >= m_ClassIDToClass.size())
        return nullptr;
    return m_ClassIDToClass[classID];
}

int ScriptingManager::ClassIDForScriptingClass(ScriptingClass* klass) const
{
    if (klass == nullptr)
        return -1;
    auto less = [](const std::pair<ScriptingClass*, int>& entry, ScriptingClass* key) { return entry.first < key; };
    // lower_bound gives the first entry whose address is not below the key, which may be another
    // class: with entries at 0x10 and 0x30, key 0x20 lands on 0x30. Hence the equality test before
    // the id is used.
    auto found = std::lower_bound(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(), klass, less);
    return found != m_ScriptingClassToClassID.end() && found->first == klass ? found->second : -1;
}

ScriptingObject* ScriptingManager::CreateInstance(ScriptingClass* klass)
{
    return klass != nullptr ? scripting_object_new(klass) : nullptr;
}

void ScriptingManager::AddOutOfHierarchyClassIDToScriptingClass(int classID, ScriptingClass* klass)
{
    if (klass == nullptr)
        return;
    // Appended last, so if the class already has an entry the sort keeps the older one and this id
    // is dropped.
    m_ScriptingClassToClassID.push_back(std::make_pair(klass, classID));
    SortScriptingClassToClassID();
}

void ScriptingManager::SortScriptingClassToClassID()
{
    // Stable, and the first entry of a class wins: an engine class's own script class keeps its
    // id even if a later entry names the same class.
    auto byClass = [](const std::pair<ScriptingClass*, int>& a, const std::pair<ScriptingClass*, int>& b) { return a.first < b.first; };
    std::stable_sort(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(), byClass);
    auto sameClass = [](const std::pair<ScriptingClass*, int>& a, const std::pair<ScriptingClass*, int>& b) { return a.first == b.first; };
    m_ScriptingClassToClassID.erase(std::unique(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(), sameClass),
                                    m_ScriptingClassToClassID.end());
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    // 1. Every engine class id, abstract ones included, ascending.
    dynamic_array<ClassIDType> classIDs(kMemTempAlloc);
    Object::FindAllDerivedClasses(CLASS_Object, classIDs, false);
    // The ids are ascending, so the last is the highest: ids 0, 1 and 4 give 5 entries, with 2 and
    // 3 left null.
    const size_t tableSize = classIDs.empty() ? 1 : (size_t)classIDs.back() + 1;

    // 2. Empty tables.
    m_ClassIDToClass.clear();
    m_ClassIDToClass.resize_initialized(tableSize, nullptr);
    // Taken after the resize, which may move the storage. Readers of the global see null entries
    // until the loop below has filled them.
    gClassIDToClass = m_ClassIDToClass.data();
    m_ScriptingClassToClassID.clear();

    // 3.-4. Each engine class gets the script class of its nearest ancestor that has one; only
    // classes that have their own enter the reverse table.
    ScriptingClass* objectClass = FindScriptingClassForClassName("Object");
    for (ClassIDType classID : classIDs)
    {
        int current = classID;
        ScriptingClass* found = nullptr;
        // Climbs until a class has a script class of its own, stopping at CLASS_Object at the
        // latest, before the root is asked for a parent. If D has none and its parent B has one,
        // D's entry becomes B's class.
        while (true)
        {
            found = FindScriptingClassForClassID(current, objectClass);
            if (found != nullptr || current == CLASS_Object)
                break;
            current = Object::GetSuperClassID(current);
        }
        m_ClassIDToClass[classID] = found;
        // True only when the first step matched. Inherited matches stay out, so looking up B's
        // script class gives B's id and not that of a descendant which borrowed it.
        if (found != nullptr && current == classID)
            m_ScriptingClassToClassID.push_back(std::make_pair(found, (int)classID));
    }

    // 5. The script classes outside the engine's class tree.
    if (ScriptingClass* collision = FindScriptingClassForClassName("Collision"))
        m_ScriptingClassToClassID.push_back(std::make_pair(collision, (int)kOutOfHierarchyCollision));
    if (ScriptingClass* collision2D = FindScriptingClassForClassName("Collision2D"))
        m_ScriptingClassToClassID.push_back(std::make_pair(collision2D, (int)kOutOfHierarchyCollision2D));
    const std::pair<ScriptingClass*, int> common[] = {
        {m_CommonClasses.boolean, kOutOfHierarchyBoolean},
        {m_CommonClasses.int32, kOutOfHierarchyInt32},
        {m_CommonClasses.floatSingle, kOutOfHierarchySingle},
    };
    // These follow the engine classes in the table, so the stable sort lets an engine id win over
    // a pseudo id for the same class.
    for (const std::pair<ScriptingClass*, int>& entry : common)
    {
        if (entry.first != nullptr)
            m_ScriptingClassToClassID.push_back(entry);
    }

    // 6.
    SortScriptingClassToClassID();
}

ScriptingManager* GetScriptingManagerPtr()
{
    // MonoManager is the only scripting manager; the slot may hold nothing else of this kind.
    return dynamic_pptr_cast<MonoManager>(GetManagerPtrFromContext(ManagerContext::kMonoManager));
}

ScriptingManager& GetScriptingManager()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        ErrorString("GetScriptingManager: the scripting manager is not loaded");
    return *manager;
}

ScriptingClass* FindScriptingClassForClassName(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    static const char* const kNamespaces[] = {"VuzerAroved", "VuzerAroved.Audio", "VuzerAroved.Experimental.Director"};
    for (const char* nameSpace : kNamespaces)
    {
        if (ScriptingClass* klass = scripting_class_from_fullname(kEngineAssemblyName, nameSpace, name))
            return klass;
    }
    return nullptr;
}

ScriptingClass* FindScriptingClassForClassID(int classID, ScriptingClass* base)
{
    if (!Object::IsClassIDRegistered(classID))
        return nullptr;
    ScriptingClass* klass = FindScriptingClassForClassName(Object::ClassIDToString(classID));
    // A matching name is not enough: a script class that merely shares an engine class's name but
    // does not derive from base is rejected.
    return IsSameOrDerived(klass, base) ? klass : nullptr;
}
