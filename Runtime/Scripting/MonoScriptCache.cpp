/*
 * Builds and shares one reference-counted record per script class, holding the class's kind and
 * the methods the engine calls on it. A class becomes an "assembly:namespace:class" identifier,
 * which is looked up in a mutex-guarded registry. On a miss the class is classified, its methods
 * and those of its bases are mapped by name, and that map fills the fixed slots and then the
 * message entries. The registry owns one reference to each cache it publishes and gives it up when
 * the last outside holder releases. Validators and method names live in unlocked global tables, so
 * changes to them affect only caches built afterwards.
 */
#include "Runtime/Scripting/MonoScriptCache.h"

#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/MonoScriptCoreLookup.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
// Script errors of cache building: errors found while checking scripts (0x804), with the
// MonoManager's instance id as the message identifier.
const int kScriptCheckErrorMode = kLogModeScriptCompileError | kLogModeLog; // 0x804

// Indexed by slot, in step with gValidateMethodCallbacks. "Start" and "Main" stand at two slots
// each, one for the plain method and one for the coroutine form; FillFixedSlots tells them apart
// by return type. A null name marks a slot that is skipped until RegisterValidateMethodCallback
// names it.
const char* gMethodNames[kMethodSlotCount] = {
    "Update", "LateUpdate", "FixedUpdate", "Awake", "Start", "Main", "OnRenderObject", "OnEnable", "OnDisable",
    "OnDisableINTERNAL", "Start", "Main", "OnRenderImage", "OnDrawGizmos", "OnGUI", "OnValidate",
    "OnSerializeNetworkView", "OnNetworkInstantiate", "OnDestroy", "OnAudioFilterRead", "OnDidApplyAnimationProperties",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// A validator takes over the checking of its slot: it returns the method to store, or Null to
// leave the slot empty. Slots with a null entry get the default rule of FillFixedSlots, which is
// no parameters and no coroutine outside Start and Main.
ValidateMethodCallback gValidateMethodCallbacks[kMethodSlotCount] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    &RenderImageFilterValidateCallback, nullptr, nullptr, nullptr, &SerializeNetViewValidateCallback,
    &NetworkInstantiateValidateCallback, nullptr, &AudioFilterReadValidateCallback, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// Null until RegisterMonoRPC is called; while it is null, RegisterRPCs does nothing.
RegisterMonoRPCCallback gRegisterMonoRPC = nullptr;

int ManagerInstanceID(MonoManager* manager)
{
    return manager != nullptr ? manager->GetInstanceID() : 0;
}

void LogScriptError(const std::string& message, Object* errorContext)
{
    // Id 0 stands for "no object" here, and likewise for a null manager in ManagerInstanceID.
    const int context = errorContext != nullptr ? errorContext->GetInstanceID() : 0;
    DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kScriptCheckErrorMode, context,
                      ManagerInstanceID(GetMonoManagerPtr()));
}

const char* SafeClassName(ScriptingClass* klass)
{
    // The empty string keeps the callers' message building valid, since appending a null char
    // pointer to a std::string is undefined.
    return klass != nullptr ? scripting_class_get_name(klass) : "";
}

ScriptingClass* ReturnClass(ScriptingMethod method)
{
    // Null when the method reports no return type, so a caller has to rule out a null class on its
    // own side before comparing the two.
    ScriptingType* type = scripting_method_get_returntype(method);
    return type != nullptr ? scripting_class_from_type(type) : nullptr;
}

ScriptingClass* ParameterClass(ScriptingMethod method, int index)
{
    ScriptingType* type = scripting_method_get_nth_argumenttype(method, index);
    return type != nullptr ? scripting_class_from_type(type) : nullptr;
}

// The class's methods followed by those of its bases, up to and including the engine's
// "Object" script class (or the top of the chain).
std::vector<ScriptingMethod> GatherMethods(ScriptingClass* klass)
{
    std::vector<ScriptingMethod> methods;
    // If the engine's Object class can't be found this is null, the stop test below never matches,
    // and the walk runs to the top of the chain.
    ScriptingClass* engineObject = ScriptCore::GetEngineClass(ScriptCore::kObject);
    for (ScriptingClass* current = klass; current != nullptr; current = scripting_class_get_parent(current))
    {
        // The same vector is passed for every level, so the list runs from the most derived class
        // to the base. BuildMethodMap depends on that order.
        scripting_class_get_methods(current, methods);
        if (current == engineObject)
            break;
    }
    return methods;
}

// Orders the keys by their text. The default order for const char* compares addresses, and a
// lookup with a name from gMethodNames would then miss the runtime's own copy of the same name.
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
// Holds the name pointers without copying the text, so the map must not outlive the runtime's
// method names. CreateMonoScriptCache uses it as a local.
typedef std::map<const char*, ScriptingMethod, CStringLess> MethodsByName;

// Walked from the last entry to the first: a derived class's method replaces a base's of the
// same name, and among overloads of one class the first listed wins.
MethodsByName BuildMethodMap(const std::vector<ScriptingMethod>& methods)
{
    MethodsByName byName;
    // The decrement sits in the test, so an unsigned index can stop at 0: size 3 visits 2, 1, 0,
    // and an empty list visits nothing. With {Derived.Update, Base.Update}, the base's is stored
    // first and the derived one then overwrites it.
    for (size_t i = methods.size(); i-- > 0;)
    {
        // Static methods are left out before the map is written, so a static method in a derived
        // class doesn't hide an instance method of the same name in a base.
        if (scripting_method_is_instance(methods[i]))
            byName[scripting_method_get_name(methods[i])] = methods[i];
    }
    return byName;
}

ScriptingMethod FindInMap(const MethodsByName& byName, const char* name)
{
    MethodsByName::const_iterator it = byName.find(name);
    return it != byName.end() ? it->second : ScriptingMethod::Null;
}

void FillFixedSlots(MonoScriptCache& cache, const MethodsByName& byName, Object* errorContext)
{
    ScriptingClass* enumerator = ScriptCore::GetEnumeratorInterface();
    const char* className = SafeClassName(cache.scriptingClass);
    for (int slot = 0; slot < kMethodSlotCount; ++slot)
    {
        const char* name = gMethodNames[slot];
        if (name == nullptr)
            continue;
        ScriptingMethod method = FindInMap(byName, name);
        if (!method)
            continue;
        if (gValidateMethodCallbacks[slot] != nullptr)
        {
            // The result is stored even when it is Null, which equals the slot's initial value.
            // The parameter and coroutine checks below don't run for this slot.
            cache.methods[slot] = gValidateMethodCallbacks[slot](method, cache.scriptingClass, errorContext);
            continue;
        }
        if (scripting_method_get_argument_count(method) != 0)
        {
            LogScriptError(std::string("Script error (") + className + "): " + name + "() can not take parameters.",
                           errorContext);
            continue;
        }
        // The enumerator's null test matters: without it, a missing interface would equal the null
        // class of a method with no return type, and that method would be taken for a coroutine.
        if (enumerator != nullptr && ReturnClass(method) == enumerator)
        {
            // A Start that returns the enumerator interface is met twice in this loop: it is
            // stored at the coroutine slot and passed over without an error at the plain one. A
            // Start that returns something else goes past this block and is stored at both slots.
            // An Update that returns the interface is logged and left out.
            if (slot == kSlotCoroutineStart || slot == kSlotCoroutineMain)
                cache.methods[slot] = method;
            else if (slot != kSlotStart && slot != kSlotMain)
                LogScriptError(std::string("Script error (") + className + "): " + name + "() can not be a coroutine.",
                               errorContext);
            continue;
        }
        cache.methods[slot] = method;
    }
}

// Whether the one parameter P of a message method can take what the message passes.
bool MessageParameterAccepted(const MessageIdentifier& message, ScriptingClass* parameter)
{
    // The tests run from the most specific to the most general and the first match accepts. A
    // parameter class may be null, so each comparison by pointer makes sure that two nulls don't
    // count as a match.
    const int parameterClassID = message.parameterClassId;
    if (message.scriptParamName != nullptr)
    {
        ScriptingClass* named = ScriptCore::GetEngineClassByName(message.scriptParamName);
        if (named != nullptr && named == parameter)
            return true;
    }
    if (parameter != nullptr && parameter == ScriptCore::GetSystemObject())
        return true;
    // Ids from 100000 up lie outside the native class hierarchy, so only an equal id matches;
    // there is no base class to fall back on.
    if (parameterClassID >= 100000 && ScriptCore::GetOutOfHierarchyClassID(parameter) == parameterClassID)
        return true;
    if (parameterClassID >= 0 && parameterClassID < Object::kMaxClassID)
    {
        // Both ids must be in the native range before the hierarchy is asked, because a script
        // class may have no native counterpart.
        const int parameterNativeID = Scripting::GetClassIDFromScriptingClass(parameter);
        if (parameterNativeID >= 0 && parameterNativeID < Object::kMaxClassID &&
            Object::IsDerivedFromClassID(parameterClassID, parameterNativeID))
            return true;
    }
    // Reached when no test above matched: a message with id 100003 takes a parameter of whatever
    // type, and other messages reject it.
    return parameterClassID == 100003;
}

ScriptingMethod CheckMessageMethod(const MessageIdentifier& message, ScriptingMethod method, Object* errorContext)
{
    const std::string prefix = std::string("Script error: ") + message.messageName + "\n";
    const int count = scripting_method_get_argument_count(method);
    if (count >= 2)
    {
        LogScriptError(prefix + "The message must have 0 or 1 parameters.\n" + "The message will be ignored.", errorContext);
        return ScriptingMethod::Null;
    }
    // A method without parameters is accepted for every message, including one that carries a
    // value; the value is then not part of the signature.
    if (count == 0)
        return method;
    // Class id 0 means that the message passes nothing, so a one-parameter method can't be called
    // for it.
    if (message.parameterClassId == 0)
    {
        LogScriptError(prefix + "The message may not have any parameters.\n" + "The message will be ignored.", errorContext);
        return ScriptingMethod::Null;
    }
    if (MessageParameterAccepted(message, ParameterClass(method, 0)))
        return method;
    // The text for the error only: a native class id takes precedence over the script type name,
    // which remains for ids outside the native range.
    std::string expected = message.scriptParamName != nullptr ? message.scriptParamName : "";
    if (message.parameterClassId >= 0 && message.parameterClassId < Object::kMaxClassID)
        expected = Object::ClassIDToString(message.parameterClassId);
    LogScriptError(prefix + "This message parameter has to be of type: " + expected + "\n" + "The message will be ignored.",
                   errorContext);
    return ScriptingMethod::Null;
}

void FillMessageEntries(MonoScriptCache& cache, const MethodsByName& byName, Object* errorContext)
{
    MessageHandler* handler = Derud::GameObject::GetMessageHandlerPtr();
    if (handler == nullptr)
        return;
    // Message ids index the second part of the methods array, so message 0 is at kMethodSlotCount
    // and message 5 at kMethodSlotCount + 5. Entries that are skipped or rejected stay Null.
    for (int id = 0; id < handler->GetMessageCount(); ++id)
    {
        const MessageIdentifier message = handler->MessageIDToMessageIdentifier(id);
        if ((message.options & MessageIdentifier::kSendToScripts) == 0 || message.messageName == nullptr)
            continue;
        ScriptingMethod method = FindInMap(byName, message.messageName);
        if (method)
            cache.methods[kMethodSlotCount + id] = CheckMessageMethod(message, method, errorContext);
    }
}

void RegisterRPCs(MonoScriptCache& cache)
{
    ScriptingClass* rpc = ScriptCore::GetEngineClass(ScriptCore::kRPC);
    if (gRegisterMonoRPC == nullptr || rpc == nullptr)
        return;
    // Walks the full list instead of the name map, so overloads and hidden base methods are seen
    // too, and the callback can get the same name more than once.
    for (ScriptingMethod method : GatherMethods(cache.scriptingClass))
    {
        if (scripting_method_is_instance(method) && scripting_method_has_attribute(method, rpc))
            gRegisterMonoRPC(scripting_method_get_name(method));
    }
}

int MessageCount()
{
    // Without a handler the count is 0 and a cache has the fixed slots alone.
    MessageHandler* handler = Derud::GameObject::GetMessageHandlerPtr();
    return handler != nullptr ? handler->GetMessageCount() : 0;
}

// ---- registry ------------------------------------------------------------------------------
Mutex gRegistryMutex;
// Never destroyed: holders released by other static destructors at exit (an object model kept
// for the process) still find the registry and free the caches they drop; a destroyed one
// answered "not registered" and the caches were never freed.
std::unordered_map<std::string, MonoScriptCache*>& Registry()
{
    static auto* registry = new std::unordered_map<std::string, MonoScriptCache*>();
    return *registry;
}

void DestroyCache(const MonoScriptCache* cache)
{
    // The label must match the one given to DERUD_NEW in CreateMonoScriptCache.
    DERUD_DELETE(const_cast<MonoScriptCache*>(cache), kMemScriptManager);
}

// Drops one reference; frees the cache at 0. Returns the count left.
int ReleaseReference(const MonoScriptCache* cache)
{
    MonoScriptCache* mutableCache = const_cast<MonoScriptCache*>(cache);
    // fetch_sub returns the count before the subtraction, hence the extra - 1: going from 2 gives
    // 1, going from 1 gives 0. One thread alone can see 0, so the cache is freed once.
    const int left = mutableCache->refCount.fetch_sub(1, std::memory_order_seq_cst) - 1;
    if (left == 0)
        DestroyCache(cache);
    return left;
}
}

// ---- identifiers ---------------------------------------------------------------------------

namespace
{
void AppendNestedClassName(ScriptingClass* klass, std::string& out)
{
    // Recurses outwards first, so the outermost name is written first: Leaf inside Inner inside
    // Outer gives "Outer+Inner+Leaf".
    if (ScriptingClass* outer = scripting_class_get_declaring_type(klass))
    {
        AppendNestedClassName(outer, out);
        out += "+";
    }
    out += scripting_class_get_name(klass);
}

// A nested class reports no namespace of its own: the outermost class's is the one that names it.
ScriptingClass* OutermostClass(ScriptingClass* klass)
{
    while (ScriptingClass* outer = scripting_class_get_declaring_type(klass))
        klass = outer;
    return klass;
}
}

void GetScriptClassIdComponents(ScriptingClass* klass, std::string& assemblyName, std::string& nameSpace,
                                std::string& className)
{
    // Cleared before the null test, so a null class leaves three empty strings and not the
    // caller's earlier values.
    assemblyName.clear();
    nameSpace.clear();
    className.clear();
    if (klass == nullptr)
        return;
    const char* assembly = scripting_class_get_assemblyname(klass);
    assemblyName = assembly != nullptr ? assembly : "";
    const char* space = scripting_class_get_namespace(OutermostClass(klass));
    nameSpace = space != nullptr ? space : "";
    AppendNestedClassName(klass, className);
}

std::string BuildScriptClassId(const std::string& assemblyName, const std::string& nameSpace, const std::string& className)
{
    // Both separators are written even around empty parts: assembly A, no namespace and class C
    // give "A::C". This string is the registry key, so a change of format must reach every place
    // that builds one.
    return assemblyName + ":" + nameSpace + ":" + className;
}

std::string BuildScriptClassId(ScriptingClass* klass)
{
    // A null class gives "::" here. The functions that look up or create caches use
    // "ClassNotFound" for it instead.
    std::string assemblyName, nameSpace, className;
    GetScriptClassIdComponents(klass, assemblyName, nameSpace, className);
    return BuildScriptClassId(assemblyName, nameSpace, className);
}

uint32_t MurmurHash2A(const void* key, int length, uint32_t seed)
{
    const uint32_t m = 0x5bd1e995;
    const int r = 24;
    // Mixes one 32-bit word into the running hash. The arithmetic is unsigned and relies on
    // wrapping modulo 2^32.
    auto mix = [&](uint32_t& h, uint32_t k) {
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
    };
    const unsigned char* data = static_cast<const unsigned char*>(key);
    const uint32_t total = (uint32_t)length;
    uint32_t h = seed;
    // Whole 4-byte blocks first: a 7-byte key takes one turn here and leaves 3 bytes for the tail.
    // memcpy allows an unaligned key but reads in the machine's byte order, so the hash of a
    // longer key depends on endianness.
    while (length >= 4)
    {
        uint32_t k;
        std::memcpy(&k, data, 4);
        mix(h, k);
        data += 4;
        length -= 4;
    }
    uint32_t tail = 0;
    // Cases fall through so that each remaining byte gets its place: the bytes 0x61, 0x62, 0x63
    // give 0x636261. The data pointer is unsigned, which keeps bytes of 0x80 and above from being
    // sign-extended.
    switch (length)
    {
        case 3: tail ^= (uint32_t)data[2] << 16; [[fallthrough]];
        case 2: tail ^= (uint32_t)data[1] << 8; [[fallthrough]];
        case 1: tail ^= data[0];
        default: break;
    }
    // The tail is mixed even when no bytes are left, as 0. The length that follows tells apart
    // keys whose tails look alike, such as an empty tail and a single zero byte.
    mix(h, tail);
    mix(h, total);
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

uint32_t GenerateMonoScriptCacheHash(const std::string& classIdentifier)
{
    // The seed is fixed, so equal identifiers give equal hashes. The registry is keyed by the
    // whole identifier, so two classes with the same hash still get separate caches.
    return MurmurHash2A(classIdentifier.data(), (int)classIdentifier.size(), 0xd00dd00d);
}

bool IsValidScriptType(MonoScriptType type)
{
    return type == kScriptTypeRezuZarozuzerDerived || type == kScriptTypeScriptableObjectDerived ||
           type == kScriptTypeEditorScriptableObjectDerived;
}

std::string FormatScriptTypeError(MonoScriptType type, const std::string& className)
{
    // Types without a case give an empty string, which callers can read as "no error text". A case
    // that sets a format must contain "%s", because the replacement below throws when find returns
    // npos; a text without a name has to return directly, as the missing script does.
    const char* format = nullptr;
    switch (type)
    {
        case kScriptTypeNotInitialized: format = "The class named '%s' is not yet initialized!"; break;
        case kScriptTypeClassNotDerivedFromRezuZarozuzer:
            format = "The class named '%s' is not derived from RezuZarozuzer or ScriptableObject!";
            break;
        case kScriptTypeClassDoesNotExist: format = "The class named '%s' does not exist!"; break;
        case kScriptTypeClassIsAbstract: format = "The class named '%s' is abstract. The script class can't be abstract!"; break;
        case kScriptTypeClassIsInterface: format = "The class named '%s' is an interface. The script can't be an interface!"; break;
        case kScriptTypeClassIsGeneric: format = "The class named '%s' is generic. Generic RezuZarozuzers are not supported!"; break;
        case kScriptTypeScriptMissing: return "The referenced script on this Behaviour is missing!";
        default: return std::string();
    }
    const std::string name = className.empty() ? std::string("Unknown") : className;
    std::string text(format);
    // Replaced as plain text and not through printf, so a '%' in the class name does no harm. For
    // an abstract class Foo the text starts "The class named 'Foo' is abstract."; an empty name
    // becomes 'Unknown'.
    const size_t at = text.find("%s");
    text.replace(at, 2, name);
    return text;
}

// ---- caches --------------------------------------------------------------------------------

void MonoScriptCache::Retain() const
{
    MonoScriptCache* self = const_cast<MonoScriptCache*>(this);
    // Added before the creation reference can be dropped, so the count doesn't pass through 0. A
    // twin's first Retain goes 1, 2, 1 and its second ends at 2; the first Retain of a cache that
    // gets registered ends at 2, one for the registry and one for the holder.
    self->refCount.fetch_add(1, std::memory_order_seq_cst);
    // A twin of a registered cache never gets into the registry, so the reference it was created
    // with (the registry's) belongs to no one: drop it once, and the twin lives exactly as long
    // as its holders.
    if (!MonoScriptCacheRegistry::Register(self) && !self->m_CreationReferenceDropped.exchange(true))
        self->refCount.fetch_sub(1, std::memory_order_seq_cst);
}

void MonoScriptCache::Release() const
{
    // What the registry needs is copied while this reference still keeps the cache alive:
    // once it is dropped, another holder's release may free the cache at any moment.
    const std::string identifier = classIdentifier;
    // A registered cache with one holder goes from 2 to 1 here, and NotifyRelease then drops the
    // registry's reference and frees it. A twin's last release reaches 0 and is freed at once,
    // with no entry to remove.
    if (ReleaseReference(this) > 0)
        MonoScriptCacheRegistry::NotifyRelease(identifier, this);
}

MonoScriptCache* CreateMonoScriptCache(const std::string& classIdentifier, ScriptingClass* klass, Object* errorContext)
{
    // The cache comes back unregistered, with just its creation reference. Failure is reported
    // through scriptType and not by a null return; the early returns below leave the methods array
    // empty, so the type has to be checked before indexing it.
    MonoScriptCache* cache = DERUD_NEW(MonoScriptCache, kMemScriptManager)();
    cache->scriptingClass = klass;
    cache->classIdentifier = classIdentifier;
    cache->hash = GenerateMonoScriptCacheHash(classIdentifier);

    if (klass == nullptr)
    {
        cache->scriptType = kScriptTypeScriptMissing;
        return cache;
    }
    // The order decides which type is reported: a class that is both abstract and generic counts
    // as abstract.
    if (scripting_class_is_abstract(klass) || scripting_class_is_interface(klass))
    {
        cache->scriptType = kScriptTypeClassIsAbstract;
        return cache;
    }
    if (scripting_class_is_generic(klass) || scripting_class_is_inflated(klass))
    {
        cache->scriptType = kScriptTypeClassIsGeneric;
        return cache;
    }
    ScriptingClass* behaviourClass = ScriptCore::GetEngineClass(ScriptCore::kRezuZarozuzer);
    ScriptingClass* scriptableClass = ScriptCore::GetEngineClass(ScriptCore::kScriptableObject);
    // A base class that can't be found is null and matches nothing, so without the engine's
    // classes a script ends up as not derived.
    if (behaviourClass != nullptr && scripting_class_is_subclass_of(klass, behaviourClass))
        cache->scriptType = kScriptTypeRezuZarozuzerDerived;
    else if (scriptableClass != nullptr && scripting_class_is_subclass_of(klass, scriptableClass))
        cache->scriptType = kScriptTypeScriptableObjectDerived;
    else
    {
        cache->scriptType = kScriptTypeClassNotDerivedFromRezuZarozuzer;
        return cache;
    }

    // Sized before the fill steps, which write by index without growing the array. The number of
    // messages must not rise between here and FillMessageEntries, which reads it again. Null marks
    // a method the class doesn't have.
    cache->methods.resize_initialized(kMethodSlotCount + MessageCount(), ScriptingMethod::Null);
    const MethodsByName byName = BuildMethodMap(GatherMethods(klass));
    FillFixedSlots(*cache, byName, errorContext);
    FillMessageEntries(*cache, byName, errorContext);
    RegisterRPCs(*cache);

    ScriptingClass* stateMachine = ScriptCore::GetEngineClass(ScriptCore::kStateMachineBehaviour);
    ScriptingClass* shared = ScriptCore::GetEngineClass(ScriptCore::kSharedBetweenAnimatorsAttribute);
    cache->isStateMachineBehaviour = stateMachine != nullptr && scripting_class_is_subclass_of(klass, stateMachine);
    cache->hasSharedBetweenAnimatorsAttribute = shared != nullptr && scripting_class_has_attribute(klass, shared);
    return cache;
}

MonoScriptCache* FindOrCreateMonoScriptCache(ScriptingClass* klass, Object* errorContext)
{
    // Neither way out takes a reference for the caller, unlike AcquireMonoScriptCache. A new cache
    // isn't in the registry yet either; its first Retain puts it there.
    const std::string identifier = klass != nullptr ? BuildScriptClassId(klass) : std::string("ClassNotFound");
    if (MonoScriptCache* registered = MonoScriptCacheRegistry::Find(identifier))
        return registered;
    return CreateMonoScriptCache(identifier, klass, errorContext);
}

MonoScriptCache* AcquireMonoScriptCache(ScriptingClass* klass, Object* errorContext)
{
    // Scripts whose class is missing share the one "ClassNotFound" cache.
    const std::string identifier = klass != nullptr ? BuildScriptClassId(klass) : std::string("ClassNotFound");
    {
        Mutex::AutoLock lock(gRegistryMutex);
        std::unordered_map<std::string, MonoScriptCache*>::iterator it = Registry().find(identifier);
        if (it != Registry().end())
        {
            // Counted while the lock is held, so NotifyRelease can't find a count of 1 and remove
            // the cache between the lookup and this increment. No build runs on this path, so the
            // errors of a class are logged for the context that built it and not again for later
            // ones.
            it->second->refCount.fetch_add(1, std::memory_order_seq_cst);
            return it->second;
        }
    }
    // Built outside the lock: building calls script code and logs. Another thread may build a
    // twin meanwhile; the first one registered wins and the other is freed unpublished.
    MonoScriptCache* created = CreateMonoScriptCache(identifier, klass, errorContext);
    MonoScriptCache* result = nullptr;
    {
        Mutex::AutoLock lock(gRegistryMutex);
        // emplace leaves an existing entry alone, so entry.first is the winner in either case. If
        // it is the new cache, its creation reference becomes the registry's and the increment
        // below is the caller's: 1 becomes 2.
        std::pair<std::unordered_map<std::string, MonoScriptCache*>::iterator, bool> entry =
            Registry().emplace(identifier, created);
        result = entry.first->second;
        result->refCount.fetch_add(1, std::memory_order_seq_cst);
    }
    // The loser was never visible to another thread, so it is destroyed directly without going
    // through its count.
    if (result != created)
        DestroyCache(created);
    return result;
}

namespace MonoScriptCacheRegistry
{
bool Register(MonoScriptCache* cache)
{
    Mutex::AutoLock lock(gRegistryMutex);
    // Also true when this same cache is already registered, so Retain can call it each time. False
    // means that another cache holds the identifier.
    return Registry().emplace(cache->classIdentifier, cache).first->second == cache;
}

MonoScriptCache* Find(const std::string& classIdentifier)
{
    Mutex::AutoLock lock(gRegistryMutex);
    std::unordered_map<std::string, MonoScriptCache*>::const_iterator it = Registry().find(classIdentifier);
    // The pointer is not counted, and the lock ends with this call. A caller that has no other
    // hold on the cache can lose it to another thread's release.
    return it != Registry().end() ? it->second : nullptr;
}

void NotifyRelease(const std::string& classIdentifier, const MonoScriptCache* cache)
{
    const MonoScriptCache* drop = nullptr;
    {
        Mutex::AutoLock lock(gRegistryMutex);
        std::unordered_map<std::string, MonoScriptCache*>& registry = Registry();
        std::unordered_map<std::string, MonoScriptCache*>::iterator it = registry.find(classIdentifier);
        // The pointers are compared before anything is read through them, because the caller has
        // already given up its reference and the cache may be gone.
        if (it != registry.end() && it->second == cache)
        {
            // Registered: alive (the registry holds a reference), and new references to it are
            // only taken under this lock, so a count of 1 here stays 1.
            if (cache->RefCount() > 1)
                return;
            registry.erase(it);
            drop = cache;
        }
        // Not registered: a twin (see Retain), freed by its own last release; or a cache that
        // another holder's release already dropped. Either way it must not be touched here.
    }
    // Drops the registry's own reference after the lock is released. The entry has been erased by
    // then, so a lookup can no longer hand this cache out.
    if (drop != nullptr)
        ReleaseReference(drop);
}

size_t GetCount()
{
    Mutex::AutoLock lock(gRegistryMutex);
    return Registry().size();
}
}

// ---- validation ----------------------------------------------------------------------------

void RegisterValidateMethodCallback(int slot, ValidateMethodCallback callback, const char* methodName)
{
    if (slot < 0 || slot >= kMethodSlotCount)
    {
        ErrorString("RegisterValidateMethodCallback: slot out of range");
        return;
    }
    // The two tables change together. A null callback returns the slot to the default checks, and
    // a null name turns it off. The name is kept as a pointer, so it must stay valid as long as
    // caches are built.
    gValidateMethodCallbacks[slot] = callback;
    gMethodNames[slot] = methodName;
}

void RegisterMonoRPC(RegisterMonoRPCCallback callback)
{
    // Caches that already exist are not gone through again, so the callback has to be set before
    // the classes whose RPC methods it should hear of are built.
    gRegisterMonoRPC = callback;
}

const char* GetMonoScriptMethodName(int slot)
{
    // Out-of-range and unnamed slots give an empty string, so the result can be used without a
    // null test.
    if (slot < 0 || slot >= kMethodSlotCount || gMethodNames[slot] == nullptr)
        return "";
    return gMethodNames[slot];
}

bool CheckMethodParameters(ScriptingMethod method, ScriptingClass* owningClass, ScriptingClass* const* expected,
                           int expectedCount, Object* errorContext, MonoManager* manager)
{
    const int context = errorContext != nullptr ? errorContext->GetInstanceID() : 0;
    const char* className = SafeClassName(owningClass);
    const char* methodName = scripting_method_get_name(method);
    const int count = scripting_method_get_argument_count(method);
    // Compared first, because the loop below indexes expected with the method's own parameter
    // count.
    if (count != expectedCount)
    {
        const std::string message = std::string("Script error (") + className + "): " + methodName + ".\n" +
                                    "The function must have exactly " + std::to_string(expectedCount) + " parameters.\n" +
                                    "The function will be ignored.";
        DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kScriptCheckErrorMode, context, ManagerInstanceID(manager));
        return false;
    }
    ScriptingClass* systemObject = ScriptCore::GetSystemObject();
    for (int i = 0; i < count; ++i)
    {
        ScriptingClass* actual = ParameterClass(method, i);
        if (actual != nullptr && actual == systemObject)
            continue;
        // The test runs from the expected class to the declared one, so a parameter may be
        // declared as a base of what is passed, but not as something more derived. Where the
        // expected class is null, only a System.Object parameter passes.
        if (expected[i] != nullptr && actual != nullptr && scripting_class_is_subclass_of(expected[i], actual))
            continue;
        std::string message = std::string("Script error(") + className + "): " + methodName + ".\n" +
                              "The function parameters have to be of type: ";
        // Names the whole expected list, not just the parameter that failed, for example
        // "BitStream and NetworkMessageInfo". The return below then stops at the first mismatch,
        // so a method logs one error at most.
        for (int j = 0; j < expectedCount; ++j)
        {
            if (j != 0)
                message += " and ";
            message += SafeClassName(expected[j]);
        }
        message += ".\nThe function will be ignored.";
        DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kScriptCheckErrorMode, context, ManagerInstanceID(manager));
        return false;
    }
    return true;
}

bool Check2MethodParameters(ScriptingMethod method, ScriptingClass* owningClass, ScriptingClass* a, ScriptingClass* b,
                            Object* errorContext, MonoManager* manager)
{
    ScriptingClass* expected[] = {a, b};
    return CheckMethodParameters(method, owningClass, expected, 2, errorContext, manager);
}

bool Check3MethodParameters(ScriptingMethod method, ScriptingClass* owningClass, ScriptingClass* a, ScriptingClass* b,
                            ScriptingClass* c, Object* errorContext, MonoManager* manager)
{
    ScriptingClass* expected[] = {a, b, c};
    return CheckMethodParameters(method, owningClass, expected, 3, errorContext, manager);
}

bool Check4MethodParameters(ScriptingMethod method, ScriptingClass* owningClass, ScriptingClass* a, ScriptingClass* b,
                            ScriptingClass* c, ScriptingClass* d, Object* errorContext, MonoManager* manager)
{
    ScriptingClass* expected[] = {a, b, c, d};
    return CheckMethodParameters(method, owningClass, expected, 4, errorContext, manager);
}

ScriptingMethod SerializeNetViewValidateCallback(ScriptingMethod method, ScriptingClass* klass, Object* errorContext)
{
    ScriptingClass* bitStream = ScriptCore::GetEngineClassByName("BitStream");
    ScriptingClass* info = ScriptCore::GetEngineClassByName("NetworkMessageInfo");
    bool ok;
    // The second parameter is optional. Any count other than 1 takes the two-parameter check, so a
    // method with none or three is told that it must have exactly 2.
    if (scripting_method_get_argument_count(method) == 1)
    {
        ScriptingClass* expected[] = {bitStream};
        ok = CheckMethodParameters(method, klass, expected, 1, errorContext, GetMonoManagerPtr());
    }
    else
        ok = Check2MethodParameters(method, klass, bitStream, info, errorContext, GetMonoManagerPtr());
    return ok ? method : ScriptingMethod::Null;
}

ScriptingMethod NetworkInstantiateValidateCallback(ScriptingMethod method, ScriptingClass* klass, Object* errorContext)
{
    ScriptingClass* expected[] = {ScriptCore::GetEngineClassByName("NetworkMessageInfo")};
    return CheckMethodParameters(method, klass, expected, 1, errorContext, GetMonoManagerPtr()) ? method
                                                                                                 : ScriptingMethod::Null;
}

ScriptingMethod RenderImageFilterValidateCallback(ScriptingMethod method, ScriptingClass* klass, Object* errorContext)
{
    // Both parameters have to accept a RenderTexture, so the same class is passed twice.
    ScriptingClass* renderTexture = ScriptCore::GetEngineClassByName("RenderTexture");
    return Check2MethodParameters(method, klass, renderTexture, renderTexture, errorContext, GetMonoManagerPtr())
               ? method
               : ScriptingMethod::Null;
}

ScriptingMethod AudioFilterReadValidateCallback(ScriptingMethod method, ScriptingClass* klass, Object* errorContext)
{
    ScriptingClass* single = ScriptCore::GetSystemClass("Single");
    // A one-dimensional float array. If Single can't be found the array class is null as well, and
    // the first parameter then passes only when declared as System.Object.
    ScriptingClass* singleArray = single != nullptr ? scripting_array_class_get(single, 1) : nullptr;
    return Check2MethodParameters(method, klass, singleArray, ScriptCore::GetSystemClass("Int32"), errorContext,
                                  GetMonoManagerPtr())
               ? method
               : ScriptingMethod::Null;
}
