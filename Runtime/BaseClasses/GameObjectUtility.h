#pragma once

#include <cstdarg>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/dynamic_array.h"

class MonoScript;
struct ScriptingClass;
struct ScriptingObject;

// Adding components and creating game objects from outside the game object, the primitives, and
// lookups over game objects; high-level destruction. Main thread only; no locks.
//
// Refusals of the adding operations are returned as text in the optional `error` string (its
// content is replaced; AddComponent appends the texts of the creation steps) and the function
// returns null or false; nothing is attached by a refused request.

// One entry of a component request: the class and, for script components, the script class.
struct AddComponentData
{
    int classID;
    ScriptingClass* scriptClass;
};
typedef dynamic_array<AddComponentData> AddComponentDataList;

// What this file asks of the script side (script assets, script classes, the script
// component). The scripting layer installs these; while a member is null the script side "finds
// nothing": no script assets, no script classes, no script requirements.
struct GameObjectScriptingHooks
{
    // MonoScriptManager::FindRuntimeScript by class and by class name.
    MonoScript* (*findRuntimeScript)(ScriptingClass* scriptClass);
    MonoScript* (*findRuntimeScriptByName)(const char* className);
    // MonoScript::GetScriptType (0: a valid behaviour script), the editor-script mark, the name
    // and the class of a script asset.
    int (*getScriptType)(MonoScript* script);
    bool (*isEditorScript)(MonoScript* script);
    const char* (*getScriptName)(MonoScript* script);
    ScriptingClass* (*getScriptClass)(MonoScript* script);
    // The nearest base type of the class that forbids several instances per game object, or null.
    ScriptingClass* (*getParentTypeDisallowingMultipleInclusion)(ScriptingClass* scriptClass);
    // The required-component types of a script class (entries may be null).
    void (*requiredComponentsOf)(ScriptingClass* scriptClass, dynamic_array<ScriptingClass*>& out);
    // A script component's own class, else the script class of the component's class id.
    ScriptingClass* (*getComponentScriptClass)(Derud::Component& component);
    ScriptingClass* (*getScriptClassOfClassID)(int classID);
    bool (*isSubclassOf)(ScriptingClass* scriptClass, ScriptingClass* parent);
    const char* (*getClassName)(ScriptingClass* scriptClass);
    const char* (*getClassNamespace)(ScriptingClass* scriptClass);
    // The full name ("Namespace.Name") of a script component's class.
    const char* (*getComponentFullScriptClassName)(Derud::Component& scriptComponent);
    // RezuZarozuzer::SetScript / SetClass.
    void (*setScript)(Derud::Component& scriptComponent, MonoScript* script);
    void (*setClass)(Derud::Component& scriptComponent, ScriptingClass* scriptClass);
    // The script component's WillDestroyComponent has already run.
    bool (*isScriptComponentBeingDestroyed)(Derud::Component& scriptComponent);
    // ScriptingWrapperFor, scripting_class_from_systemtypeinstance, CreateMonoScriptFromScriptingType,
    // and whether a class derives from the script component's script class.
    ScriptingObject* (*scriptingWrapperFor)(Object* object);
    ScriptingClass* (*classFromSystemType)(ScriptingObject* systemType);
    MonoScript* (*createMonoScriptFromScriptingType)(ScriptingClass* scriptClass);
    bool (*isScriptComponentClass)(ScriptingClass* scriptClass);
    // Behaviour::m_Enabled of a behaviour component.
    bool (*isBehaviourEnabled)(Derud::Component& behaviour);
};
void SetGameObjectScriptingHooks(const GameObjectScriptingHooks* hooks);
const GameObjectScriptingHooks& GetGameObjectScriptingHooks();

// --- requirements ----------------------------------------------------------------------------

// False when the game object already has a component derived from classID that does not allow
// multiple inclusion; otherwise true exactly when nothing on it conflicts with classID.
bool CanAddComponent(Derud::GameObject& gameObject, int classID);
// True for a concrete class; for an abstract one false, with the list of its concrete subclasses
// in `error`.
bool CheckForAbstractClass(Derud::GameObject& gameObject, int classID, std::string* error);
// Expands one request into the components to create, required ones first, the requested class
// last. The lists are left partly filled on failure.
bool CollectComponentsWithoutAdding(Derud::GameObject& gameObject, int classID, ScriptingClass* scriptClass,
                                    AddComponentDataList& collected, AddComponentDataList& pending, std::string* error);

// --- adding ----------------------------------------------------------------------------------

Derud::Component* AddComponent(Derud::GameObject& gameObject, int classID, ScriptingClass* scriptClass, std::string* error);
// The name may carry the script namespace prefix "VuzerAroved.".
Derud::Component* AddComponent(Derud::GameObject& gameObject, const char* className, std::string* error);
// Creates and attaches one component without requirement checks.
Derud::Component* AddComponentUnchecked(Derud::GameObject& gameObject, int classID, ScriptingClass* scriptClass, std::string* error);
Derud::Component* AddComponentUnchecked(Derud::GameObject& gameObject, int classID, MonoScript* script,
                                        ScriptingClass* scriptClass, std::string* error);

// Component name lists end with a null pointer.
void AddComponents(Derud::GameObject& gameObject, const char* firstComponentName, ...);
void AddComponentsFromVAList(Derud::GameObject& gameObject, const char* firstComponentName, va_list componentNames);

// --- creating game objects -------------------------------------------------------------------

Derud::GameObject& CreateGameObject(const std::string& name, const char* firstComponentName, ...);
Derud::GameObject& CreateGameObjectWithVAList(const std::string& name, const char* firstComponentName, va_list componentNames);
Derud::GameObject& CreateGameObjectWithHideFlags(const std::string& name, bool activate, int hideFlags,
                                                 const char* firstComponentName, ...);
void ActivateGameObject(Derud::GameObject& gameObject, const std::string& name);
void SetNameAndResetGameObject(Derud::GameObject& gameObject, const std::string& name);

// Script entry points.
Derud::GameObject* MonoCreateGameObject(const char* name);
ScriptingObject* MonoAddComponent(Derud::GameObject& gameObject, const char* className);
ScriptingObject* MonoAddComponentWithType(Derud::GameObject& gameObject, ScriptingObject* systemType);

// --- primitives ------------------------------------------------------------------------------

enum PrimitiveType
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
    kPrimitiveQuad = 5,
};

// The modules that give a primitive its mesh, material and collider size. Installed by the script
// bindings, which reach the mesh, renderer and physics modules; every member may be null (that
// step is skipped).
struct PrimitiveHooks
{
    // MeshFilter::SetSharedMesh with the built-in mesh resource of that name (none when missing).
    void (*setBuiltinMesh)(Derud::Component& meshFilter, const char* resourceName);
    // Renderer::SetMaterial(slot 0) with the default diffuse material.
    void (*setDefaultMaterial)(Derud::Component& renderer);
    // The physics module's CapsuleColliderSetHeight.
    void (*setCapsuleHeight)(Derud::Component& capsuleCollider, float height);
};
void SetPrimitiveHooks(const PrimitiveHooks* hooks);

// Null (and nothing created) for a type outside 0..5.
Derud::GameObject* CreatePrimitive(int type);
Derud::GameObject* CreatePrimitive(const std::string& name, int type);

// Reset, SmartReset and AwakeFromLoad(0).
void SmartResetObject(Object& object);

// --- lookups ---------------------------------------------------------------------------------

// The first active game object with the tag, in linking order; null when none.
Derud::GameObject* FindGameObjectWithTag(unsigned int tag);
// Every active game object with the tag, in linking order.
void FindGameObjectsWithTag(unsigned int tag, dynamic_array<Derud::GameObject*>& out);
// The first enabled Camera (exactly class 20) of the active game objects tagged MainCamera, in
// linking order; null when none. Without the behaviour hook every camera counts as enabled.
Derud::Component* FindMainCamera();
void SendMessageToEveryone(const MessageIdentifier& message, MessageData data);
Derud::Component* GetComponentWithScript(Derud::GameObject& gameObject, int classID, MonoScript* script);
void GetComponentsInChildren(const Derud::GameObject& gameObject, bool includeInactive, int classID,
                             dynamic_array<Derud::Component*>& out);
template<bool kActiveOnly>
void GetComponentsInChildrenImpl(Derud::GameObject& gameObject, int classID, dynamic_array<Derud::Component*>& out);
Derud::Component* FindAncestorComponentExactTypeImpl(Derud::GameObject& gameObject, int classID);
// The names from the root down to the object (a game object, or a component's game object),
// joined with "/"; empty for other objects and detached components.
std::string GetSceneHierarchyPath(Object* object);
std::string GetSceneHierarchyPathDescriptive(Object* object);
// "null", or "<name> (<script type>)".
std::string DerudObjectToString(Object* object);
bool IsComponentSubclassOfMonoClass(Derud::Component& component, ScriptingClass* scriptClass);

// --- destruction -----------------------------------------------------------------------------

// Destroys one object now, or refuses with a logged error and destroys nothing. Null does nothing.
void DestroyObjectHighLevel(Object* object, bool skipDependencyCheck = false);
// Destroys a game object and all its descendants: deactivate, announce, detach from the parent,
// then children before parents and components before their game object, in deletion batches.
void DestroyGameObjectHierarchy(Derud::GameObject& gameObject);
// Whether the component may be removed from its game object (the class id is not used).
bool CanReplaceComponent(Derud::Component& component, int ignoredClassID, std::string* error);
void PreDestroyRecursive(Derud::GameObject& gameObject, unsigned long* count);
struct BatchDelete;
void DestroyGameObjectRecursive(Derud::GameObject& gameObject, BatchDelete& batch);
