/*
 * Adds components to game objects, creates game objects and primitives, and finds objects by tag,
 * script class or place in the hierarchy. Adding has two phases: a collecting pass checks the
 * request and lists it behind everything it requires without touching the game object, then an
 * unchecked step produces, attaches and awakens each listed component. Everything that concerns
 * scripts goes through a table of optional function pointers, and a missing entry selects a
 * fallback. Because scripts and message handlers may destroy objects while a component is being
 * added, instance ids are looked up again after such calls.
 */
#include "Runtime/BaseClasses/GameObjectUtility.h"

#include <cstdarg>

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/GameObjectManager.h"
#include "Runtime/BaseClasses/GameObjectMessages.h"
#include "Runtime/BaseClasses/GameObjectWalk.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

using Derud::Component;
using Derud::GameObject;

namespace
{
const GameObjectScriptingHooks kNoScriptingHooks = {};
const GameObjectScriptingHooks* gScriptingHooks = &kNoScriptingHooks;
const PrimitiveHooks* gPrimitiveHooks = nullptr;

const char* const kScriptNamespace = "VuzerAroved";
const char* const kScriptNamespacePrefix = "VuzerAroved.";

// Lets failing paths report without checking whether the caller wants a text. It replaces what the
// string held before.
void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

const char* ClassName(int classID)
{
    return Object::ClassIDToString(classID);
}

MonoScript* FindRuntimeScript(ScriptingClass* scriptClass)
{
    const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
    return scriptClass != nullptr && hooks.findRuntimeScript != nullptr ? hooks.findRuntimeScript(scriptClass) : nullptr;
}

// A missing class on either side never matches. Equality is decided before the hook is asked, so
// an exact match works even without one.
bool ScriptClassIsOrDerives(ScriptingClass* scriptClass, ScriptingClass* parent)
{
    if (scriptClass == nullptr || parent == nullptr)
        return false;
    if (scriptClass == parent)
        return true;
    const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
    return hooks.isSubclassOf != nullptr && hooks.isSubclassOf(scriptClass, parent);
}

const char* ScriptClassName(ScriptingClass* scriptClass)
{
    const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
    return scriptClass != nullptr && hooks.getClassName != nullptr ? hooks.getClassName(scriptClass) : "";
}

// The script class an entry of the pending list stands for.
ScriptingClass* ScriptClassOfEntry(const AddComponentData& entry)
{
    // Entries for engine classes carry no script class and are translated from their class id, so
    // script requirements can be compared with both kinds.
    if (entry.scriptClass != nullptr)
        return entry.scriptClass;
    const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
    return hooks.getScriptClassOfClassID != nullptr ? hooks.getScriptClassOfClassID(entry.classID) : nullptr;
}

// A requirement counts as met by a component already present or by one still waiting in the
// pending list, in both cases including derived classes. The pending half is what ends circular
// requirements.
bool RequirementSatisfied(GameObject& gameObject, int requiredClassID, const AddComponentDataList& pending)
{
    if (gameObject.CountDerivedComponents(requiredClassID) > 0)
        return true;
    for (const AddComponentData& entry : pending)
    {
        if (Object::IsDerivedFromClassID(entry.classID, requiredClassID))
            return true;
    }
    return false;
}

// Step 10.1: a script asset that cannot become a behaviour.
bool CheckScriptAsset(ScriptingClass* scriptClass, std::string* error)
{
    // Type 0 is a usable script, and so is anything that cannot be examined because the asset or
    // the hook is missing. The order of the tests decides the text: a file name mismatch is
    // reported before the editor test, and an editor script gets the editor text even if it is
    // also abstract or an interface.
    const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
    MonoScript* script = FindRuntimeScript(scriptClass);
    if (script == nullptr || hooks.getScriptType == nullptr)
        return true;
    int type = hooks.getScriptType(script);
    if (type == 0)
        return true;
    const char* name = hooks.getScriptName != nullptr ? hooks.getScriptName(script) : "";
    if (type == -3)
        SetError(error, Format("Can't add script behaviour %s. The scripts file name does not match the name of the class defined in the script!", name));
    else if (hooks.isEditorScript != nullptr && hooks.isEditorScript(script))
        SetError(error, Format("Can't add script behaviour %s because it is an editor script. To attach a script it needs to be outside the 'Editor' folder.", name));
    else if (type == -5)
        SetError(error, Format("Can't add script behaviour %s. The script can't be an interface!", name));
    else if (type == -4)
        SetError(error, Format("Can't add script behaviour %s. The script class can't be abstract!", name));
    else if (type == -1)
        SetError(error, Format("Script %s has not finished compilation yet. Please wait until compilation of the script has finished and try again.", name));
    else if (type == -6)
        SetError(error, Format("Can't add script behaviour %s. Generic RezuZarozuzers are not supported!", name));
    else
        SetError(error, Format("Can't add script behaviour %s. The script needs to derive from RezuZarozuzer!", name));
    return false;
}

// Step 10.2: scripts that forbid a second instance on one game object.
bool CanAddScript(GameObject& gameObject, ScriptingClass* scriptClass, std::string* error)
{
    // The class that forbids a second instance can be a base of the requested one. If Base forbids
    // it and both A and B derive from Base, an object with A refuses B, and the longer message
    // names A as well as Base. If the existing component is of the forbidding class itself, the
    // short message is enough.
    const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
    if (scriptClass == nullptr || hooks.getParentTypeDisallowingMultipleInclusion == nullptr || hooks.getComponentScriptClass == nullptr)
        return true;
    ScriptingClass* forbidding = hooks.getParentTypeDisallowingMultipleInclusion(scriptClass);
    if (forbidding == nullptr)
        return true;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != CLASS_RezuZarozuzer || gameObject.GetComponentPtrAtIndex(i) == nullptr)
            continue;
        ScriptingClass* existing = hooks.getComponentScriptClass(gameObject.GetComponentAtIndex(i));
        if (!ScriptClassIsOrDerives(existing, forbidding))
            continue;
        if (existing != forbidding)
            SetError(error, Format("Can't add '%s' to %s because a '%s' is already added to the game object!\nA GameObject can only contain one '%s' component.",
                                   ScriptClassName(scriptClass), gameObject.GetName(), ScriptClassName(existing), ScriptClassName(forbidding)));
        else
            SetError(error, Format("Can't add '%s' to %s because a '%s' is already added to the game object!",
                                   ScriptClassName(scriptClass), gameObject.GetName(), ScriptClassName(existing)));
        return false;
    }
    return true;
}

// Step 10.3: the script class's own required components.
bool CollectScriptRequirements(GameObject& gameObject, ScriptingClass* scriptClass, AddComponentDataList& collected,
                               AddComponentDataList& pending, std::string* error)
{
    // Brings the components a script class asks for into the same two lists the engine
    // requirements use. Without a class or a hook there is nothing to require.
    const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
    if (scriptClass == nullptr || hooks.requiredComponentsOf == nullptr)
        return true;
    dynamic_array<ScriptingClass*> required(kMemTempAlloc);
    hooks.requiredComponentsOf(scriptClass, required);
    for (ScriptingClass* type : required)
    {
        if (type == nullptr)
            continue;
        bool satisfied = false;
        // The requesting script is already pending at this point, so a script that requires its
        // own class or one of its bases is satisfied by itself.
        for (const AddComponentData& entry : pending)
            satisfied = satisfied || ScriptClassIsOrDerives(ScriptClassOfEntry(entry), type);
        for (int i = 0; i < gameObject.GetComponentCount() && !satisfied; ++i)
        {
            if (Component* component = gameObject.GetComponentPtrAtIndex(i))
                satisfied = IsComponentSubclassOfMonoClass(*component, type);
        }
        if (satisfied)
            continue;

        // A required type counts as a script unless its namespace, its name and its class all
        // identify an engine component. A user class that merely shares an engine class's name in
        // another namespace therefore stays a script.
        int classID = CLASS_RezuZarozuzer;
        ScriptingClass* requestClass = type;
        const char* nameSpace = hooks.getClassNamespace != nullptr ? hooks.getClassNamespace(type) : "";
        int engineClassID = Object::StringToClassID(ScriptClassName(type));
        if (StrICmp(nameSpace != nullptr ? nameSpace : "", kScriptNamespace) == 0 && engineClassID != -1 &&
            Object::IsDerivedFromClassID(engineClassID, CLASS_Component))
        {
            classID = engineClassID;
            requestClass = nullptr;
        }
        else if (FindRuntimeScript(type) == nullptr)
        {
            continue; // a type without a script asset is skipped silently
        }
        // Tested before collecting because its message lists the concrete classes to choose from,
        // while the collector has only a general text for abstract classes.
        if (!CheckForAbstractClass(gameObject, classID, error))
            return false;
        if (!CollectComponentsWithoutAdding(gameObject, classID, requestClass, collected, pending, error))
            return false;
    }
    return true;
}
}

void SetGameObjectScriptingHooks(const GameObjectScriptingHooks* hooks)
{
    // Null brings back the empty table. The table is not copied, so it must outlive its
    // installation.
    gScriptingHooks = hooks != nullptr ? hooks : &kNoScriptingHooks;
}

const GameObjectScriptingHooks& GetGameObjectScriptingHooks()
{
    return *gScriptingHooks;
}

// --- requirements ----------------------------------------------------------------------------

bool CanAddComponent(GameObject& gameObject, int classID)
{
    // A second component of a kind is refused only if that kind forbids it; a conflicting
    // component refuses the request in any case.
    if (gameObject.CountDerivedComponents(classID) > 0 && !DoesComponentAllowMultipleInclusion(classID))
        return false;
    return gameObject.FindConflictingComponentPtr(classID) == nullptr;
}

bool CheckForAbstractClass(GameObject& gameObject, int classID, std::string* error)
{
    Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
    // A class id without type information passes here, as this check judges nothing but
    // abstractness.
    if (rtti == nullptr || !rtti->isAbstract)
        return true;
    if (error != nullptr)
    {
        // The candidates are gathered only when the caller wants a text. Two concrete classes
        // appear as 'BoxCollider' or 'SphereCollider'.
        dynamic_array<ClassIDType> concrete(kMemTempAlloc);
        Object::FindAllDerivedClasses(classID, concrete, true);
        std::string choices;
        for (size_t i = 0; i < concrete.size(); ++i)
        {
            if (i != 0)
                choices += " or ";
            choices += Format("'%s'", ClassName(concrete[i]));
        }
        *error = Format("Adding component failed. Add required component of type %s to the game object '%s' first.", choices.c_str(), gameObject.GetName());
    }
    return false;
}

// Checks one component and, by recursion, all it requires. The pending list gets each class on
// entry and the collected list gets it on the way out: if A requires B and B requires C, pending
// reads A, B, C and collected reads C, B, A, the order in which they can be added. The game object
// stays unchanged. After a failure both lists hold partial results and must be discarded.
bool CollectComponentsWithoutAdding(GameObject& gameObject, int classID, ScriptingClass* scriptClass,
                                    AddComponentDataList& collected, AddComponentDataList& pending, std::string* error)
{
    const char* goName = gameObject.GetName();
    if (gameObject.IsDestroying())
    {
        SetError(error, "Can't add component to object that is being destroyed.");
        return false;
    }
    if (!Object::IsDerivedFromClassID(classID, CLASS_Component))
    {
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", ClassName(classID)));
        return false;
    }
    if (Component* existing = gameObject.FindConflictingComponentPtr(classID))
    {
        SetError(error, Format("Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!",
                               ClassName(classID), goName, existing->GetClassName()));
        return false;
    }
    if (!pending.empty())
    {
        // Pending components are not on the game object yet, so the check above cannot see them;
        // they are compared with the conflict set here.
        const ComponentClassIDSet& conflicts = FindConflictingComponents(classID);
        for (const AddComponentData& entry : pending)
        {
            for (int conflicting : conflicts)
            {
                if (Object::IsDerivedFromClassID(entry.classID, conflicting))
                {
                    SetError(error, Format("Can't add component '%s' to %s because it conflicts with the '%s' derived component!",
                                           ClassName(classID), goName, ClassName(conflicting)));
                    return false;
                }
            }
        }
    }
    // Conflicts have been ruled out above with their own texts, so a refusal here means a second
    // instance of a kind that allows only one.
    if (!CanAddComponent(gameObject, classID))
    {
        SetError(error, Format("Can't add component '%s' to %s because such a component is already added to the game object!", ClassName(classID), goName));
        return false;
    }
    // Hide flag 8 (not editable) on an object of a file: a generated prefab.
    const int kHideFlagNotEditable = 8;
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kHideFlagNotEditable) != 0)
    {
        SetError(error, Format("Can't add component '%s' to %s because the game object is a generated prefab and can only be modified through an AssetPostprocessor.",
                               ClassName(classID), goName));
        return false;
    }
    Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
    if (rtti != nullptr && rtti->isAbstract)
    {
        SetError(error, Format("Cannot add component of type '%s' because it is abstract. Add component of type that is derived from '%s' instead.",
                               ClassName(classID), ClassName(classID)));
        return false;
    }

    // Has to happen before the requirements are followed. If A requires B and B requires A, the
    // check for B finds A pending and stops; without the entry the two would call each other
    // without end.
    pending.push_back(AddComponentData{classID, scriptClass});

    // Requirements first, so the collected list is in dependency order.
    const ComponentClassIDSet& required = FindRequiredComponentsForComponent(classID);
    for (int requiredClassID : required)
    {
        if (RequirementSatisfied(gameObject, requiredClassID, pending))
            continue;
        if (!CheckForAbstractClass(gameObject, requiredClassID, error))
            return false;
        if (!CollectComponentsWithoutAdding(gameObject, requiredClassID, nullptr, collected, pending, error))
            return false;
    }

    if (classID == CLASS_RezuZarozuzer)
    {
        // Evaluation stops at the first failure, so its text is the one the caller sees. The
        // script's own requirements are followed only once the script itself is acceptable.
        if (!CheckScriptAsset(scriptClass, error) || !CanAddScript(gameObject, scriptClass, error) ||
            !CollectScriptRequirements(gameObject, scriptClass, collected, pending, error))
            return false;
    }

    // Added after all requirements, which makes the component first asked for the last entry of
    // the list.
    collected.push_back(AddComponentData{classID, scriptClass});
    return true;
}

// --- adding ----------------------------------------------------------------------------------

Component* AddComponent(GameObject& gameObject, int classID, ScriptingClass* scriptClass, std::string* error)
{
    // The game object is not touched until the whole request, including its requirements, has been
    // accepted.
    AddComponentDataList collected(kMemTempAlloc);
    AddComponentDataList pending(kMemTempAlloc);
    if (!CollectComponentsWithoutAdding(gameObject, classID, scriptClass, collected, pending, error) || collected.empty())
        return nullptr;
    // The requested component comes last in the list, so the result of the final step is the
    // result of the call, null included.
    Component* last = nullptr;
    for (const AddComponentData& entry : collected)
    {
        // Each step replaces the text it is given, so it gets a string of its own and the texts
        // are joined. The caller's string should start out empty.
        std::string stepError;
        last = AddComponentUnchecked(gameObject, entry.classID, entry.scriptClass, error != nullptr ? &stepError : nullptr);
        if (error != nullptr)
            *error += stepError;
    }
    return last;
}

Component* AddComponent(GameObject& gameObject, const char* className, std::string* error)
{
    const char* name = className != nullptr ? className : "";
    // An engine class can be named with or without the prefix: "VuzerAroved.Camera" and "Camera"
    // both look up "Camera".
    if (BeginsWith(name, kScriptNamespacePrefix))
        name += std::strlen(kScriptNamespacePrefix);
    int classID = Object::StringToClassID(name);
    // An engine component wins over a script of the same name. A name that belongs to an engine
    // class which is no component can still be found as a script below.
    if (classID != -1 && Object::IsDerivedFromClassID(classID, CLASS_Component))
        return AddComponent(gameObject, classID, nullptr, error);

    const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
    MonoScript* script = hooks.findRuntimeScriptByName != nullptr ? hooks.findRuntimeScriptByName(name) : nullptr;
    if (script != nullptr)
    {
        ScriptingClass* scriptClass = hooks.getScriptClass != nullptr ? hooks.getScriptClass(script) : nullptr;
        return AddComponent(gameObject, CLASS_RezuZarozuzer, scriptClass, error);
    }
    // Reached only when neither an engine component nor a script has this name; the class id tells
    // an unknown name from a class of the wrong kind.
    if (classID == -1)
        SetError(error, Format("Can't add component because class '%s' doesn't exist!", name));
    else
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", name));
    return nullptr;
}

Component* AddComponentUnchecked(GameObject& gameObject, int classID, ScriptingClass* scriptClass, std::string* error)
{
    // The script asset is looked up from the class; without one the component is given the bare
    // class instead.
    return AddComponentUnchecked(gameObject, classID, FindRuntimeScript(scriptClass), scriptClass, error);
}

// Produces, attaches, resets and awakens one component without looking at requirements or
// conflicts; only a second plain transform is refused. Setting a script, merging transforms and
// sending messages can each destroy the new component, so after every such step the saved id is
// resolved again and a mismatch returns null. In those cases no error text is set.
Component* AddComponentUnchecked(GameObject& gameObject, int classID, MonoScript* script, ScriptingClass* scriptClass, std::string* error)
{
    if (classID == CLASS_Transform && gameObject.QueryComponentExactTypeImplementation(CLASS_Transform) != nullptr)
    {
        SetError(error, Format("Can't add a %s component because one is already added.", ClassName(classID)));
        return nullptr;
    }
    Object* produced = Object::Produce(classID, 0, kMemBaseObject, kObjectCreateAndRegister);
    Component* component = dynamic_pptr_cast<Component>(produced);
    // Null if the class could not be produced or is no component. Whatever was produced is
    // destroyed, so a refused request leaves no stray object.
    if (component == nullptr)
    {
        DestroySingleObject(produced);
        SetError(error, Format("Can't add component because the component '%s' can't be produced.", ClassName(classID)));
        return nullptr;
    }
    // Saved while the component is certainly alive; reading it from the pointer later could touch
    // freed memory.
    int instanceID = component->GetInstanceID();
    // Gives the component its default values before it is attached and can be reached through the
    // game object.
    component->Reset();
    gameObject.AddComponentInternal(component);

    if (classID == CLASS_RezuZarozuzer)
    {
        const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
        // The asset is preferred. The bare class serves scripts without an asset, or a module that
        // cannot take one.
        if (script != nullptr && hooks.setScript != nullptr)
            hooks.setScript(*component, script);
        else if (hooks.setClass != nullptr)
            hooks.setClass(*component, scriptClass);
        if (Object::IDToPointer(instanceID) != component)
            return nullptr; // the script's awakening destroyed it
    }

    // The second reset runs with the component attached and, for a behaviour, with its script set,
    // so the defaults are applied to the finished combination.
    component->Reset();
    component->SmartReset();

    if (Derud::IsTransformClassID(classID))
    {
        // Adding a plain transform to an object with a rect transform replaces the latter, because
        // the later kind is preferred. Adding a rect transform to an object with a plain one also
        // keeps the new component, since a plain transform always gives way. Persistent objects
        // are allowed here, so the merge works on prefabs too.
        gameObject.EnsureUniqueTransform(classID == CLASS_Transform, true);
        // A second transform of the same kind is merged away and destroyed here (only reachable
        // for the rect transform, which the class check of step one does not cover).
        if (Object::IDToPointer(instanceID) != component)
            return nullptr;
    }

    // The other components hear of the newcomer before it awakens. A handler may remove it again,
    // hence the lookup that follows.
    Derud::SendComponentMessage(gameObject, kDidAddComponent, component);
    if (Object::IDToPointer(instanceID) != component)
        return nullptr;
    component->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return component;
}

// The names end with a null pointer; without it the loop would read past the arguments. A name
// that fails is logged and the rest are still added. The list is used up by the call, so the
// caller can only end it afterwards.
void AddComponentsFromVAList(GameObject& gameObject, const char* firstComponentName, va_list componentNames)
{
    for (const char* name = firstComponentName; name != nullptr; name = va_arg(componentNames, const char*))
    {
        std::string error;
        if (AddComponent(gameObject, name, &error) == nullptr)
            ErrorString(error);
    }
}

void AddComponents(GameObject& gameObject, const char* firstComponentName, ...)
{
    va_list names;
    va_start(names, firstComponentName);
    AddComponentsFromVAList(gameObject, firstComponentName, names);
    va_end(names);
}

// --- creating game objects -------------------------------------------------------------------

namespace
{
GameObject& NewGameObject()
{
    GameObject* gameObject = static_cast<GameObject*>(GameObject::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    // The id is assigned here as a step of its own, before the object is handed out, since the
    // code that adds components refers to objects by id.
    Object::AllocateAndAssignInstanceID(gameObject);
    return *gameObject;
}
}

void SetNameAndResetGameObject(GameObject& gameObject, const std::string& name)
{
    // The name is set after the reset so that the reset cannot undo it, and before the awakening
    // so that the object already has it by then.
    gameObject.Reset();
    gameObject.SetName(name.c_str());
    gameObject.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

void ActivateGameObject(GameObject& gameObject, const std::string& name)
{
    SetNameAndResetGameObject(gameObject, name);
    gameObject.Activate();
}

GameObject& CreateGameObjectWithVAList(const std::string& name, const char* firstComponentName, va_list componentNames)
{
    GameObject& gameObject = NewGameObject();
    // The object is active before it gets its first component, so the components are added to and
    // awakened on an active object.
    ActivateGameObject(gameObject, name);
    AddComponentsFromVAList(gameObject, firstComponentName, componentNames);
    return gameObject;
}

GameObject& CreateGameObject(const std::string& name, const char* firstComponentName, ...)
{
    va_list names;
    va_start(names, firstComponentName);
    GameObject& gameObject = CreateGameObjectWithVAList(name, firstComponentName, names);
    va_end(names);
    return gameObject;
}

GameObject& CreateGameObjectWithHideFlags(const std::string& name, bool activate, int hideFlags, const char* firstComponentName, ...)
{
    GameObject& gameObject = NewGameObject();
    // The flags are set before the object is named and awakened and before components are added,
    // so each of these steps runs with them in place.
    gameObject.SetHideFlags(hideFlags);
    // Without activation the object is still reset, named and awakened, and it gets its components
    // all the same.
    if (activate)
        ActivateGameObject(gameObject, name);
    else
        SetNameAndResetGameObject(gameObject, name);
    va_list names;
    va_start(names, firstComponentName);
    AddComponentsFromVAList(gameObject, firstComponentName, names);
    va_end(names);
    return gameObject;
}

GameObject* MonoCreateGameObject(const char* name)
{
    // Only a null name gets the default; an empty string is used as it is. The final null ends the
    // list of component names.
    return &CreateGameObject(name != nullptr ? name : "New Game Object", "Transform", nullptr);
}

namespace
{
// Null for a missing object and also while no scripting layer supplies wrappers, so a null wrapper
// does not prove that adding failed.
ScriptingObject* WrapperFor(Object* object)
{
    const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
    return object != nullptr && hooks.scriptingWrapperFor != nullptr ? hooks.scriptingWrapperFor(object) : nullptr;
}
}

ScriptingObject* MonoAddComponent(GameObject& gameObject, const char* className)
{
    std::string error;
    Component* component = AddComponent(gameObject, className, &error);
    if (component == nullptr)
    {
        // The game object serves as the context of the log entry. The text can be empty, as a
        // component destroyed during its own set-up leaves none.
        DebugStringToFile(error.c_str(), 0, __FILE__, __LINE__, kLogModeLog, gameObject.GetInstanceID());
        return nullptr;
    }
    return WrapperFor(component);
}

// A script type goes through the script path with its class, any other type is matched to an
// engine class by name. An unusable type ends with a warning before anything is added.
ScriptingObject* MonoAddComponentWithType(GameObject& gameObject, ScriptingObject* systemType)
{
    const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
    ScriptingClass* scriptClass = hooks.classFromSystemType != nullptr ? hooks.classFromSystemType(systemType) : nullptr;
    if (scriptClass == nullptr)
    {
        WarningString("AddComponent asking for invalid type");
        return nullptr;
    }
    // Kept because awakening a script may destroy the game object itself, after which the
    // reference must not be used.
    int instanceID = gameObject.GetInstanceID();
    std::string error;
    Component* component = nullptr;
    if (hooks.isScriptComponentClass != nullptr && hooks.isScriptComponentClass(scriptClass))
    {
        // The adding code finds the asset through the class, so one is created beforehand if there
        // is none yet.
        if (FindRuntimeScript(scriptClass) == nullptr && hooks.createMonoScriptFromScriptingType != nullptr)
            hooks.createMonoScriptFromScriptingType(scriptClass);
        component = AddComponent(gameObject, CLASS_RezuZarozuzer, scriptClass, &error);
    }
    else
    {
        const char* name = ScriptClassName(scriptClass);
        int classID = Object::StringToClassID(name);
        if (classID == -1)
        {
            WarningString(Format("AddComponent asking for \"%s\" which is not a Derud engine type.", name));
            return nullptr;
        }
        component = AddComponent(gameObject, classID, nullptr, &error);
    }
    if (component == nullptr)
    {
        // A game object that no longer exists cannot be the context of a log entry; 0 is passed
        // instead.
        int context = Object::IDToPointer(instanceID) != nullptr ? instanceID : 0;
        DebugStringToFile(error.c_str(), 0, __FILE__, __LINE__, kLogModeLog, context);
        return nullptr;
    }
    return WrapperFor(component);
}

// --- primitives ------------------------------------------------------------------------------

void SetPrimitiveHooks(const PrimitiveHooks* hooks)
{
    gPrimitiveHooks = hooks;
}

// Restores plain defaults first, then lets the object adjust them, and finally awakens it with the
// result.
void SmartResetObject(Object& object)
{
    object.Reset();
    object.SmartReset();
    object.AwakeFromLoad(kDefaultAwakeFromLoad);
}

namespace
{
struct PrimitiveDescription
{
    const char* name;
    const char* collider;
    const char* meshResource;
    // What the collider needs after creation: nothing, a fixed height, or a full reset once the
    // mesh is in place.
    enum ColliderStep { kNone, kCapsuleHeight, kSmartReset } colliderStep;
};

// The row number is the primitive's type number, from 0 for the sphere to 5 for the quad, so
// reordering or inserting rows changes what callers get. The cylinder shares the capsule's
// collider and height.
const PrimitiveDescription kPrimitives[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx", PrimitiveDescription::kNone},
    {"Capsule", "CapsuleCollider", "New-Capsule.fbx", PrimitiveDescription::kCapsuleHeight},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx", PrimitiveDescription::kCapsuleHeight},
    {"Cube", "BoxCollider", "Cube.fbx", PrimitiveDescription::kSmartReset},
    {"Plane", "MeshCollider", "New-Plane.fbx", PrimitiveDescription::kSmartReset},
    {"Quad", "MeshCollider", "Quad.fbx", PrimitiveDescription::kSmartReset},
};
const float kPrimitiveCapsuleHeight = 2.0f;
}

GameObject* CreatePrimitive(const std::string& name, int type)
{
    // The limit follows the size of the table. With six rows, types 0 to 5 pass, while -1 and 6
    // return null before an object is created.
    if (type < 0 || type >= (int)(sizeof(kPrimitives) / sizeof(kPrimitives[0])))
        return nullptr;
    const PrimitiveDescription& primitive = kPrimitives[type];
    GameObject& gameObject = CreateGameObject(name, "MeshFilter", primitive.collider, "MeshRenderer", nullptr);

    // The mesh is assigned before the collider is reset, so the reset of a box or mesh collider
    // runs with the mesh already in place.
    Component* meshFilter = gameObject.QueryComponentImplementation(CLASS_MeshFilter);
    if (meshFilter != nullptr && gPrimitiveHooks != nullptr && gPrimitiveHooks->setBuiltinMesh != nullptr)
        gPrimitiveHooks->setBuiltinMesh(*meshFilter, primitive.meshResource);

    int colliderClassID = Object::StringToClassID(primitive.collider);
    // If the collider's class is not registered, the primitive is still finished, only without
    // this step.
    Component* collider = colliderClassID != -1 ? gameObject.QueryComponentImplementation(colliderClassID) : nullptr;
    if (collider != nullptr)
    {
        if (primitive.colliderStep == PrimitiveDescription::kCapsuleHeight)
        {
            if (gPrimitiveHooks != nullptr && gPrimitiveHooks->setCapsuleHeight != nullptr)
                gPrimitiveHooks->setCapsuleHeight(*collider, kPrimitiveCapsuleHeight);
        }
        else if (primitive.colliderStep == PrimitiveDescription::kSmartReset)
        {
            SmartResetObject(*collider);
        }
    }

    // Looks for the base class, which also finds the mesh renderer added above.
    Component* renderer = gameObject.QueryComponentImplementation(CLASS_Renderer);
    if (renderer != nullptr && gPrimitiveHooks != nullptr && gPrimitiveHooks->setDefaultMaterial != nullptr)
        gPrimitiveHooks->setDefaultMaterial(*renderer);
    return &gameObject;
}

GameObject* CreatePrimitive(int type)
{
    if (type < 0 || type >= (int)(sizeof(kPrimitives) / sizeof(kPrimitives[0])))
        return nullptr;
    // The range is tested before this line because the name is read from the table.
    return CreatePrimitive(kPrimitives[type].name, type);
}

// --- lookups ---------------------------------------------------------------------------------

GameObject* FindGameObjectWithTag(unsigned int tag)
{
    // The list holds active objects with a tag other than 0, so tag 0 and inactive objects give
    // null. Among several matches the one linked first wins. Before the manager exists the answer
    // is null as well.
    Derud::GameObjectManager* manager = Derud::GetGameObjectManagerPtr();
    if (manager == nullptr)
        return nullptr;
    for (auto it = manager->m_TaggedActiveList.begin(); it != manager->m_TaggedActiveList.end(); ++it)
    {
        GameObject* gameObject = it->GetData();
        if (gameObject->GetTag() == tag)
            return gameObject;
    }
    return nullptr;
}

// Appends in the order of linking and does not clear the list, so results of several calls can be
// gathered in one.
void FindGameObjectsWithTag(unsigned int tag, dynamic_array<GameObject*>& out)
{
    Derud::GameObjectManager* manager = Derud::GetGameObjectManagerPtr();
    if (manager == nullptr)
        return;
    for (auto it = manager->m_TaggedActiveList.begin(); it != manager->m_TaggedActiveList.end(); ++it)
    {
        if (it->GetData()->GetTag() == tag)
            out.push_back(it->GetData());
    }
}

// Returns the first enabled camera among the objects with the main camera tag. Without the hook
// each camera counts as enabled. The class must match exactly, so a derived class is not accepted.
Component* FindMainCamera()
{
    dynamic_array<GameObject*> candidates(kMemTempAlloc);
    FindGameObjectsWithTag(TagManager::kMainCameraTag, candidates);
    const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
    for (GameObject* gameObject : candidates)
    {
        Component* camera = gameObject->QueryComponentExactTypeImplementation(CLASS_Camera);
        if (camera != nullptr && (hooks.isBehaviourEnabled == nullptr || hooks.isBehaviourEnabled(*camera)))
            return camera;
    }
    return nullptr;
}

// Works from a list of ids taken at the start, so handlers may create or destroy game objects
// freely; those created meanwhile are not visited. The data is this call's own copy but is shared
// by the receivers, so a change made by one handler is seen by the next.
void SendMessageToEveryone(const MessageIdentifier& message, MessageData data)
{
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    Object::FindInstanceIDsOfType(CLASS_GameObject, instanceIDs);
    for (int instanceID : instanceIDs)
    {
        // Game objects destroyed by an earlier handler no longer resolve.
        GameObject* gameObject = dynamic_pptr_cast<GameObject>(Object::IDToPointer(instanceID));
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessageAny(message, data);
    }
}

// Engine classes are found by class id alone and ignore the script. For behaviours the component's
// script class must equal or derive from the class of the given script, and the first match in
// list order is returned. Without a script or the needed hooks the answer is null.
Component* GetComponentWithScript(GameObject& gameObject, int classID, MonoScript* script)
{
    if (classID != CLASS_RezuZarozuzer)
        return gameObject.QueryComponentImplementation(classID);
    const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
    ScriptingClass* scriptClass = script != nullptr && hooks.getScriptClass != nullptr ? hooks.getScriptClass(script) : nullptr;
    if (scriptClass == nullptr || hooks.getComponentScriptClass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (!Object::IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), CLASS_RezuZarozuzer))
            continue;
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && ScriptClassIsOrDerives(hooks.getComponentScriptClass(*component), scriptClass))
            return component;
    }
    return nullptr;
}

namespace
{
void AppendDerivedComponents(const GameObject& gameObject, int classID, dynamic_array<Component*>& out)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // The recorded class id is tested first, so the components of other classes are never
        // resolved.
        if (Object::IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), classID) && gameObject.GetComponentPtrAtIndex(i) != nullptr)
            out.push_back(gameObject.GetComponentPtrAtIndex(i));
    }
}
}

void GetComponentsInChildren(const GameObject& gameObject, bool includeInactive, int classID, dynamic_array<Component*>& out)
{
    // The cast is needed because the walk takes a changeable object; nothing done here alters it.
    Derud::WalkHierarchyDepthFirst(const_cast<GameObject&>(gameObject), [&](GameObject& current) {
        // An inactive object is left out of the result, but the walk goes on into its children
        // either way.
        if (includeInactive || current.IsActive())
            AppendDerivedComponents(current, classID, out);
        return Derud::HierarchyWalkStep::kDescend;
    });
}

// The same search with the filter fixed at compile time; note that the flag is the opposite of
// includeInactive above.
template<bool kActiveOnly>
void GetComponentsInChildrenImpl(GameObject& gameObject, int classID, dynamic_array<Component*>& out)
{
    Derud::WalkHierarchyDepthFirst(gameObject, [&](GameObject& current) {
        if (!kActiveOnly || current.IsActive())
            AppendDerivedComponents(current, classID, out);
        return Derud::HierarchyWalkStep::kDescend;
    });
}

// The template is defined in a source file, so both variants are instantiated here for callers
// elsewhere to link against.
template void GetComponentsInChildrenImpl<false>(GameObject&, int, dynamic_array<Component*>&);
template void GetComponentsInChildrenImpl<true>(GameObject&, int, dynamic_array<Component*>&);

// The search begins with the game object itself and moves up, so the nearest match wins. It ends
// only at a transform without a parent and therefore counts on chains that do not loop, which the
// consistency check after loading sees to.
Component* FindAncestorComponentExactTypeImpl(GameObject& gameObject, int classID)
{
    for (Component* transform = gameObject.QueryComponentTransform(); transform != nullptr; transform = Derud::GetTransformParent(*transform))
    {
        GameObject* owner = transform->GetGameObjectPtr();
        // Skips just this level: continue still runs the step to the parent.
        if (owner == nullptr)
            continue;
        if (Component* found = owner->QueryComponentExactTypeImplementation(classID))
            return found;
    }
    return nullptr;
}

// Accepts a game object or one of its components. Anything else, or an object without a transform,
// gives an empty path.
std::string GetSceneHierarchyPath(Object* object)
{
    GameObject* gameObject = dynamic_pptr_cast<GameObject>(object);
    if (gameObject == nullptr)
    {
        Component* component = dynamic_pptr_cast<Component>(object);
        gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    }
    if (gameObject == nullptr)
        return std::string();
    Component* transform = gameObject->QueryComponentTransform();
    if (transform == nullptr)
        return std::string();
    std::string path;
    for (Component* current = transform; current != nullptr; current = Derud::GetTransformParent(*current))
    {
        const char* name = current->GetName();
        // The path grows from the object upwards by putting each name in front: "Cube", then
        // "Room/Cube", then "Level/Room/Cube". No slash is added while the path is empty.
        path = path.empty() ? std::string(name) : std::string(name) + "/" + path;
    }
    return path;
}

std::string GetSceneHierarchyPathDescriptive(Object* object)
{
    std::string path = GetSceneHierarchyPath(object);
    // An empty path stays empty instead of producing a sentence around nothing, so callers can
    // append the result without a test.
    if (path.empty())
        return std::string();
    return "Scene hierarchy path \"" + path + "\"";
}

std::string DerudObjectToString(Object* object)
{
    if (object == nullptr)
        return "null";
    std::string type;
    const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
    // The class id has just been compared, so the static cast is valid. Other objects get the
    // engine prefix: a camera on "Main" reads "Main (VuzerAroved.Camera)".
    if (object->GetClassID() == CLASS_RezuZarozuzer && hooks.getComponentFullScriptClassName != nullptr)
        type = hooks.getComponentFullScriptClassName(*static_cast<Component*>(object));
    else
        type = std::string(kScriptNamespacePrefix) + object->GetClassName();
    return Format("%s (%s)", object->GetName(), type.c_str());
}

// False also when the scripting layer cannot name the component's class, so without hooks no
// component matches.
bool IsComponentSubclassOfMonoClass(Component& component, ScriptingClass* scriptClass)
{
    const GameObjectScriptingHooks& hooks = GetGameObjectScriptingHooks();
    if (scriptClass == nullptr || hooks.getComponentScriptClass == nullptr)
        return false;
    return ScriptClassIsOrDerives(hooks.getComponentScriptClass(component), scriptClass);
}
