#include "Runtime/Scripting/ScriptingComponentQueries.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectWalk.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Word.h"

using Derud::Component;
using Derud::GameObject;

namespace
{
enum Direction
{
    kSelfOnly,
    kDescendants,
    kAncestors,
};

// A list reserves room for this many matches at its first one: most queries find a handful.
const size_t kInitialResultCapacity = 10;

ScriptingClass* ScriptClassOfScriptComponent(Component& component)
{
    return static_cast<RezuZarozuzer&>(component).GetClass();
}

// Whether `klass` is `wanted` or derives from it (with `interfaces`, also: implements it). The
// runtime's answer walks parents and interfaces behind a thread-state frame on every call and
// never changes (classes are never unloaded), so each thread keeps the last answers per pair.
bool DerivesFrom(ScriptingClass* klass, ScriptingClass* wanted, bool interfaces)
{
    struct Answer
    {
        ScriptingClass* klass;
        ScriptingClass* wanted;
        bool interfaces;
        bool derives;
    };
    const size_t kAnswers = 64;
    thread_local Answer answers[kAnswers] = {};
    const uintptr_t key = reinterpret_cast<uintptr_t>(klass) ^ (reinterpret_cast<uintptr_t>(wanted) >> 3);
    Answer& answer = answers[((key >> 4) ^ (key >> 10) ^ (interfaces ? 1 : 0)) % kAnswers];
    if (answer.klass == klass && answer.wanted == wanted && answer.interfaces == interfaces)
        return answer.derives;
    const bool derives = klass == wanted || (interfaces ? scripting_class_is_subclass_of(klass, wanted)
                                                        : scripting_class_has_parent(klass, wanted));
    answer = Answer{klass, wanted, interfaces, derives};
    return derives;
}

bool HasClassInChain(ScriptingClass* klass, ScriptingClass* wanted)
{
    return klass != nullptr && wanted != nullptr && DerivesFrom(klass, wanted, false);
}

// One test per search method, chosen at compile time.
template<int kMethod>
bool Matches(int classID, Component& component, const CompareParameters& compare)
{
    if constexpr (kMethod == CompareParameters::kByClassID)
    {
        (void)component;
        return Object::IsDerivedFromClassID(classID, compare.classID);
    }
    else if constexpr (kMethod == CompareParameters::kByScriptClass)
    {
        return classID == CLASS_RezuZarozuzer && HasClassInChain(ScriptClassOfScriptComponent(component), compare.scriptClass);
    }
    else
    {
        ScriptingClass* standsFor = classID == CLASS_RezuZarozuzer ? ScriptClassOfScriptComponent(component)
                                                                   : Scripting::ClassIDToScriptingType(classID);
        return standsFor != nullptr && compare.scriptClass != nullptr && DerivesFrom(standsFor, compare.scriptClass, true);
    }
}

// The matches of one search: the first only, or all in visiting order.
template<bool kOnlyFirst>
struct SearchResult
{
    Component* first = nullptr;
    dynamic_array<Component*> all{kMemTempAlloc};

    // True when the search may stop.
    bool Add(Component* component)
    {
        if constexpr (kOnlyFirst)
        {
            first = component;
            return true;
        }
        else
        {
            if (all.empty())
                all.reserve(kInitialResultCapacity);
            all.push_back(component);
            return false;
        }
    }
};

template<bool kOnlyFirst, int kMethod>
bool SearchGameObject(GameObject& gameObject, const CompareParameters& compare, SearchResult<kOnlyFirst>& result)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component& component = gameObject.GetComponentAtIndex(i);
        if (Matches<kMethod>(gameObject.GetComponentClassIDAtIndex(i), component, compare) && result.Add(&component))
            return true;
    }
    return false;
}

// Depth first, pre-order; the starting object is searched whether it is active or not.
template<bool kOnlyFirst, int kMethod>
bool SearchDescendants(GameObject& gameObject, const CompareParameters& compare, bool includeInactive,
                       SearchResult<kOnlyFirst>& result)
{
    return Derud::WalkHierarchyDepthFirst(gameObject, [&](GameObject& current) {
        if (&current != &gameObject && !includeInactive && !current.IsSelfActive())
            return Derud::HierarchyWalkStep::kSkipChildren;
        if (SearchGameObject<kOnlyFirst, kMethod>(current, compare, result))
            return Derud::HierarchyWalkStep::kStop;
        return Derud::HierarchyWalkStep::kDescend;
    });
}

// The object, then each ancestor up to the root; inactive ones contribute nothing unless asked.
template<bool kOnlyFirst, int kMethod>
bool SearchAncestors(GameObject& gameObject, const CompareParameters& compare, bool includeInactive,
                     SearchResult<kOnlyFirst>& result)
{
    for (GameObject* current = &gameObject; current != nullptr;)
    {
        if ((includeInactive || current->IsActive()) && SearchGameObject<kOnlyFirst, kMethod>(*current, compare, result))
            return true;
        Transform* transform = static_cast<Transform*>(current->QueryComponentTransform());
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
    return false;
}

template<bool kOnlyFirst, int kMethod>
void SearchInDirection(const ScriptingGetComponentsArgs& args, Direction direction, const CompareParameters& compare,
                       SearchResult<kOnlyFirst>& result)
{
    switch (direction)
    {
        case kSelfOnly: SearchGameObject<kOnlyFirst, kMethod>(*args.gameObject, compare, result); break;
        case kDescendants: SearchDescendants<kOnlyFirst, kMethod>(*args.gameObject, compare, args.includeInactive, result); break;
        case kAncestors: SearchAncestors<kOnlyFirst, kMethod>(*args.gameObject, compare, args.includeInactive, result); break;
    }
}

template<bool kOnlyFirst>
void Search(const ScriptingGetComponentsArgs& args, Direction direction, const CompareParameters& compare,
            SearchResult<kOnlyFirst>& result)
{
    switch (compare.method)
    {
        case CompareParameters::kByClassID: SearchInDirection<kOnlyFirst, CompareParameters::kByClassID>(args, direction, compare, result); break;
        case CompareParameters::kByScriptClass: SearchInDirection<kOnlyFirst, CompareParameters::kByScriptClass>(args, direction, compare, result); break;
        case CompareParameters::kByInterface: SearchInDirection<kOnlyFirst, CompareParameters::kByInterface>(args, direction, compare, result); break;
    }
}

// Stores the wrapper into a slot of an array of `elementClass`. The store goes round the
// runtime's array type check, so a wrapper that is not an element of that class is left out
// (the slot stays null) rather than breaking the array's type.
void StoreWrapper(ScriptingArray* array, uintptr_t index, ScriptingObject* wrapper, ScriptingClass* elementClass)
{
    if (wrapper != nullptr && !scripting_object_is_instance_of(wrapper, elementClass))
    {
        ErrorString(Format("GetComponents: a %s does not fit a list or array of %s", scripting_object_get_class_name(wrapper),
                           scripting_class_get_name(elementClass)));
        wrapper = nullptr;
    }
    scripting_array_set_ref(array, index, wrapper);
}

// Where a List<T> class keeps its backing array, count and version, and its element class.
struct ListLayout
{
    const void* classKey = nullptr;
    ScriptingField* items = nullptr;
    int itemsOffset = 0;
    int sizeOffset = 0;
    int versionOffset = 0;
    ScriptingClass* element = nullptr;

    bool IsComplete() const { return items != nullptr && element != nullptr; }
};

bool IsInt32Field(ScriptingField* field)
{
    const int kTypeCodeInt32 = 0x08; // ECMA-335 element type I4
    return scripting_type_get_type(scripting_field_get_type(field)) == kTypeCodeInt32;
}

// Looked up once per list class (classes live as long as the process): queries into a list made
// three lookups by name and five calls into the runtime for its fields on every call. Any
// thread may ask.
ListLayout LayoutOfList(ScriptingObject* list)
{
    static std::mutex lock;
    static std::vector<ListLayout> known;
    const void* classKey = scripting_object_get_class_key(list);
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const ListLayout& layout : known)
        {
            if (layout.classKey == classKey)
                return layout;
        }
    }
    ScriptingClass* listClass = scripting_object_get_class(list);
    ScriptingField* items = Scripting::BackingArrayFieldForListOfT(listClass);
    ScriptingField* size = Scripting::SizeFieldForListOfT(listClass);
    ScriptingField* version = Scripting::VersionFieldForListOfT(listClass);
    ListLayout layout;
    layout.element = Scripting::ElementClassForListOfT(listClass);
    if (items == nullptr || size == nullptr || version == nullptr || layout.element == nullptr ||
        !IsInt32Field(size) || !IsInt32Field(version))
        return ListLayout();
    layout.classKey = classKey;
    layout.items = items;
    layout.itemsOffset = scripting_field_get_offset(items);
    layout.sizeOffset = scripting_field_get_offset(size);
    layout.versionOffset = scripting_field_get_offset(version);
    std::lock_guard<std::mutex> guard(lock);
    known.push_back(layout);
    return layout;
}

// A field of the list by its offset: the object does not move during an internal call.
template<typename T>
T* ListFieldAt(ScriptingObject* list, int offset)
{
    return reinterpret_cast<T*>(reinterpret_cast<char*>(list) + offset);
}

// The base class library's List<T>: a backing array of T of at least N elements (a new one of
// exactly N when it is shorter), the N wrappers in front, nulls behind, count N, version + 1.
void FillList(ScriptingObject* list, const dynamic_array<Component*>& matches)
{
    const ListLayout layout = LayoutOfList(list);
    if (!layout.IsComplete())
    {
        ErrorString(Format("GetComponents: the result list must be a System.Collections.Generic.List<T>, not %s",
                           scripting_object_get_class_name(list)));
        return;
    }

    const int32_t count = (int32_t)matches.size();
    // List<T> keeps every slot at or past its count null, so only the slots the list used
    // before can need clearing. Clearing the whole backing array cost a write barrier per slot
    // on each query into a pooled list that once grew large (most of an Instantiate).
    uintptr_t used = (uintptr_t)std::max<int32_t>(*ListFieldAt<int32_t>(list, layout.sizeOffset), 0);
    ScriptingArray* items = scripting_cast_object_to_array(*ListFieldAt<ScriptingObject*>(list, layout.itemsOffset));
    if (items == nullptr || scripting_array_length(items) < (uintptr_t)count)
    {
        items = scripting_array_new(layout.element, sizeof(ScriptingObject*), (uintptr_t)count);
        scripting_object_set_ref_field(list, layout.items, items);
        used = 0;
    }
    for (int32_t i = 0; i < count; ++i)
        StoreWrapper(items, (uintptr_t)i, Scripting::ScriptingWrapperFor(matches[i]), layout.element);
    const uintptr_t clearEnd = std::min<uintptr_t>(used, scripting_array_length(items));
    for (uintptr_t i = (uintptr_t)count; i < clearEnd; ++i)
        scripting_array_set_ref(items, i, nullptr);

    *ListFieldAt<int32_t>(list, layout.sizeOffset) = count;
    ++*ListFieldAt<int32_t>(list, layout.versionOffset);
}

ScriptingClass* ComponentClass()
{
    CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
    return core != nullptr ? core->component : nullptr;
}
}

void DetermineSearchMethod(ScriptingObject* systemType, CompareParameters& out)
{
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(systemType);
    ScriptingManager* manager = GetScriptingManagerPtr();
    const int classID = manager != nullptr ? manager->ClassIDForScriptingClass(klass) : -1;
    out.scriptClass = klass;
    out.classID = classID;
    if (classID != -1)
        out.method = CompareParameters::kByClassID;
    else if (klass != nullptr && scripting_class_is_interface(klass))
        out.method = CompareParameters::kByInterface;
    else
        out.method = CompareParameters::kByScriptClass;
}

ScriptingObject* ScriptingGetComponentsOfTypeFromGameObject(const ScriptingGetComponentsArgs& args)
{
    if (args.systemType == nullptr)
    {
        Scripting::RaiseArgumentException("Type cannot be null.");
        return nullptr;
    }
    if (args.gameObject == nullptr)
        return nullptr;

    CompareParameters compare;
    DetermineSearchMethod(args.systemType, compare);
    const Direction direction = !args.recursive ? kSelfOnly : (args.searchUpwards == 1 ? kAncestors : kDescendants);

    if (args.onlyFirst)
    {
        SearchResult<true> result;
        Search<true>(args, direction, compare, result);
        return Scripting::ScriptingWrapperFor(result.first);
    }

    SearchResult<false> result;
    Search<false>(args, direction, compare, result);
    if (args.resultList != nullptr)
    {
        FillList(args.resultList, result.all);
        return nullptr;
    }
    ScriptingClass* elementClass = args.arrayOfRequestedType ? compare.scriptClass : ComponentClass();
    if (elementClass == nullptr)
        return nullptr;
    ScriptingArray* array = scripting_array_new(elementClass, sizeof(ScriptingObject*), (uintptr_t)result.all.size());
    for (size_t i = 0; i < result.all.size(); ++i)
        StoreWrapper(array, (uintptr_t)i, Scripting::ScriptingWrapperFor(result.all[i]), elementClass);
    return array;
}

ScriptingObject* ScriptingGetComponentsOfTypeFromGameObjectFastPath(GameObject* gameObject, ScriptingObject* systemType)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(systemType);
    const int classID = manager != nullptr ? manager->ClassIDForScriptingClass(klass) : -1;
    if (gameObject != nullptr && classID >= 0 && classID < Object::GetMaxClassID())
        return Scripting::ScriptingWrapperFor(gameObject->QueryComponentImplementation(classID));

    ScriptingGetComponentsArgs args;
    args.gameObject = gameObject;
    args.systemType = systemType;
    args.onlyFirst = true;
    args.recursive = false;
    args.includeInactive = true;
    args.arrayOfRequestedType = true;
    return ScriptingGetComponentsOfTypeFromGameObject(args);
}
