/*
 * Carries remote calls and observed state between script objects and the network's bit streams.
 * For a call that leaves, PackRPCParameters checks the arguments against the scripts on the object
 * that declare the method and writes them once. For one that arrives, UnpackAndInvokeRPCMethod
 * decodes the same payload anew for each declaring script. The payload holds no type information,
 * so packing and unpacking must treat a declared parameter type alike and in the same order.
 * Observed state takes another path: SerializeScriptObserved lends the packer to the script for
 * the length of one callback.
 */
#include "Runtime/Network/NetworkViewScripting.h"

#include <cstring>
#include <string>

#include "External/PeerNetwork/BitStream.h"
#include "External/PeerNetwork/StringCompressor.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/MonoScriptCoreLookup.h"
#include "Runtime/Scripting/RezuZarozuzer.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingUtility.h"

using PeerNetwork::BitStream;

namespace
{
// Element types of the runtime's type signatures (the common language infrastructure's codes).
constexpr int kTypeCodeSingleDimensionArray = 0x1d;

// Parameters a remote call may declare: their decoded values and pointers live on this thread's
// stack while the call runs, where the collector sees the script objects among them.
constexpr int kMaxRPCParameters = 32;

// The script NetworkMessageInfo, NetworkViewID and NetworkPlayer are read and written in place.
static_assert(sizeof(NetworkViewID) == 12, "NetworkViewID crosses as three 32-bit values");
// Eight bytes of double, four of player number and twelve of view ID leave no padding, so one
// memcpy fills the script's struct.
static_assert(sizeof(NetworkMessageInfo) == 24, "NetworkMessageInfo crosses as double, player, view ID");

// The value types the encodings know, in the order of the table below.
enum ArgumentKind
{
    kArgBool,
    kArgByte,
    kArgInt,
    kArgFloat,
    kArgString,
    kArgPlayer,
    kArgViewID,
    kArgVector3,
    kArgQuaternion,
    kArgMessageInfo,
    kArgUnsupported,
};

// The classes of the encodings: base class library ones, then the engine's.
struct KnownClass
{
    bool system;
    const char* name;
    ArgumentKind kind;
};
constexpr KnownClass kKnownClasses[] = {
    {true, "Boolean", kArgBool},
    {true, "Byte", kArgByte},
    {true, "Int32", kArgInt},
    {true, "Single", kArgFloat},
    {true, "String", kArgString},
    {false, "NetworkPlayer", kArgPlayer},
    {false, "NetworkViewID", kArgViewID},
    {false, "Vector3", kArgVector3},
    {false, "Quaternion", kArgQuaternion},
    {false, "NetworkMessageInfo", kArgMessageInfo},
};

// Maps a script class to its encoding by comparing class pointers, not names, so a game's own
// class called Vector3 is not taken for the engine's.
ArgumentKind KindOfClass(ScriptingClass* klass)
{
    // A null class has to leave here: a lookup below that finds nothing also gives null, and the
    // two would compare equal.
    if (klass == nullptr)
        return kArgUnsupported;
    for (const KnownClass& known : kKnownClasses)
    {
        ScriptingClass* candidate =
            known.system ? ScriptCore::GetSystemClass(known.name) : ScriptCore::GetEngineClassByName(known.name);
        if (candidate == klass)
            return known.kind;
    }
    return kArgUnsupported;
}

// Element bytes of the arrays that travel as they lie in memory; 0 for any other element.
std::size_t ArrayElementBytes(ArgumentKind element)
{
    // Only elements with a fixed size and no references can be copied as raw bytes, so strings
    // fall through to 0 and string arrays are refused by both packing and unpacking.
    switch (element)
    {
    case kArgBool:
    case kArgByte:
        return 1;
    case kArgInt:
    case kArgFloat:
    case kArgPlayer:
        return 4;
    case kArgViewID:
    case kArgVector3:
        return 12;
    case kArgQuaternion:
        return 16;
    default:
        return 0;
    }
}

// The element class of a one-dimensional array type, null for anything else.
ScriptingClass* SingleDimensionElementClass(ScriptingType* type)
{
    // Arrays of more than one dimension carry a different type code and end up here as null, which
    // callers then treat as an ordinary class without an encoding.
    if (type == nullptr || scripting_type_get_type(type) != kTypeCodeSingleDimensionArray)
        return nullptr;
    return scripting_class_get_element_class(scripting_class_from_type(type));
}

// The runtime's element size must be the wire's: the bytes are copied as they lie.
bool ElementSizeMatches(ScriptingClass* elementClass, std::size_t bytes)
{
    // The test for 0 comes first, so an element kind that ArrayElementBytes rejects never matches,
    // whatever size the runtime reports.
    return bytes != 0 && elementClass != nullptr &&
           static_cast<std::size_t>(scripting_class_array_element_size(elementClass)) == bytes;
}

std::string TypeName(ScriptingType* type)
{
    // The runtime hands over ownership of this buffer: the text is copied into the string before
    // the buffer is freed.
    char* name = type != nullptr ? scripting_type_get_name(type) : nullptr;
    std::string text = name != nullptr ? name : "(unknown)";
    if (name != nullptr)
        scripting_free(name);
    return text;
}

std::string ClassName(ScriptingClass* klass)
{
    return klass != nullptr ? TypeName(scripting_class_get_type(klass)) : std::string("(unknown)");
}

// Cut to what the compressor carries (its terminator included), never inside a character.
void PackString(ScriptingString* string, BitStream& stream)
{
    // A null string is packed as an empty one; the wire form does not tell them apart.
    std::string utf8 = string != nullptr ? scripting_cpp_string_for(string) : std::string();
    if (utf8.size() > kMaxRPCStringBytes - 1)
    {
        NetworkErrorAt(0, "Strings sent via RPC calls may not be larger than 4096 UTF8 characters");
        std::size_t end = kMaxRPCStringBytes - 1;
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back until the first
        // dropped byte starts one. If a three-byte character has two bytes inside the limit, the
        // cut moves back by two and the whole character goes.
        while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        utf8.resize(end);
    }
    PeerNetwork::StringCompressor::Instance().EncodeString(utf8.c_str(), kMaxRPCStringBytes, stream);
}

// Null when the stream holds no whole string.
ScriptingString* UnpackString(BitStream& stream)
{
    // The same limit as in PackString, so the longest text it lets through, terminator included,
    // fits.
    char buffer[kMaxRPCStringBytes];
    if (!PeerNetwork::StringCompressor::Instance().DecodeString(buffer, sizeof buffer, stream))
        return nullptr;
    return scripting_string_new(buffer);
}

// A boxed value as the packer's type (the script and the engine lay these out alike).
template <class T>
void PackValue(BitstreamPacker& packer, const void* value)
{
    // Works on a copy, so the packer never gets a reference into the boxed script object.
    T copy;
    std::memcpy(&copy, value, sizeof copy);
    packer.Serialize(copy);
}

// Reads into `value` (its start value kept when the stream ran out) and stores it in the slot.
template <class T>
void UnpackValue(BitstreamPacker& packer, T value, unsigned char* slot)
{
    packer.Serialize(value);
    std::memcpy(slot, &value, sizeof value);
}

// Writes (or, without `write`, only checks) one argument of a supported type; false otherwise.
bool PackArgument(ScriptingObject* argument, ScriptingClass* argumentClass, BitstreamPacker& packer, bool write)
{
    // Arrays are handled first because KindOfClass knows no array classes and would report them as
    // unsupported.
    if (ScriptingClass* element = SingleDimensionElementClass(scripting_class_get_type(argumentClass)))
    {
        const std::size_t bytes = ArrayElementBytes(KindOfClass(element));
        if (!ElementSizeMatches(element, bytes))
            return false;
        // The element type alone settles whether the array can travel, so a pure check stops
        // before touching its contents.
        if (!write)
            return true;
        ScriptingArray* array = scripting_cast_object_to_array(argument);
        const std::uintptr_t count = scripting_array_length_safe(array);
        // The count and the byte run must fit their wire fields.
        if (count > static_cast<std::uintptr_t>(INT32_MAX) / bytes)
            return false;
        // The count goes ahead of the bytes so that the receiver can size its array: three Vector3
        // elements travel as the count 3 and then 36 bytes.
        std::uint32_t wireCount = static_cast<std::uint32_t>(count);
        packer.Serialize(wireCount);
        if (count > 0)
            packer.Serialize(static_cast<char*>(scripting_array_element_ptr(array, 0, static_cast<int>(bytes))),
                             static_cast<int>(count * bytes));
        return true;
    }
    const ArgumentKind kind = KindOfClass(argumentClass);
    // A single byte has no encoding, although byte arrays do, and UnpackArgument has no case for
    // one either. Message info is refused because the receiver supplies its own.
    if (kind == kArgByte || kind == kArgMessageInfo || kind == kArgUnsupported)
        return false;
    if (!write)
        return true;
    // Strings must be dealt with before the unboxing below: they are reference objects and have no
    // boxed value inside.
    if (kind == kArgString)
    {
        PackString(reinterpret_cast<ScriptingString*>(argument), packer.m_Stream);
        return true;
    }
    const void* value = scripting_object_unbox(argument);
    switch (kind)
    {
    case kArgBool:
    {
        // The script's bool is read as a byte and compared with 0, since loading a C++ bool from a
        // byte other than 0 or 1 is undefined.
        bool flag = *static_cast<const std::uint8_t*>(value) != 0;
        packer.Serialize(flag);
        break;
    }
    // A player is a single 32-bit number on the wire, in the same form as an int.
    case kArgInt:
    case kArgPlayer:
        PackValue<std::uint32_t>(packer, value);
        break;
    case kArgFloat:
        PackValue<float>(packer, value);
        break;
    case kArgViewID:
        PackValue<NetworkViewID>(packer, value);
        break;
    case kArgVector3:
        PackValue<Vector3f>(packer, value);
        break;
    case kArgQuaternion:
        PackValue<Quaternionf>(packer, value);
        break;
    default:
        return false;
    }
    return true;
}

// Checks the supplied arguments against one declaration and, with `write`, packs them in the same
// pass. A failure midway leaves the earlier arguments in the stream, so after false its contents
// must not be sent.
bool PackScriptParameters(ScriptingMethod method, const char* name, BitStream& stream, ScriptingArray* arguments,
                          bool write)
{
    const std::size_t supplied = arguments != nullptr ? scripting_array_length_safe(arguments) : 0;
    const int declared = scripting_method_get_argument_count(method);
    // One argument fewer than declared is let through for a trailing NetworkMessageInfo. A method
    // taking an int and a NetworkMessageInfo passes with one argument; the loop then checks that
    // the second parameter really is the message info.
    if (static_cast<std::size_t>(declared) != supplied && static_cast<std::size_t>(declared) != supplied + 1)
    {
        NetworkErrorAt(0,
                       "Sending RPC '%s' failed because the number of supplied parameters doesn't match the rpc "
                       "declaration. Expected %d but got %zd parameters.",
                       name, declared, supplied);
        return false;
    }
    BitstreamPacker packer(stream, false);
    for (int i = 0; i < declared; ++i)
    {
        ScriptingType* type = scripting_method_get_nth_argumenttype(method, i);
        ScriptingClass* declaredClass = type != nullptr ? scripting_class_from_type(type) : nullptr;
        // Reached only when one argument is missing, and then at the last declared parameter. It
        // must leave before the array is read at this index, which lies one past its end.
        if (static_cast<std::size_t>(i) == supplied)
        {
            if (KindOfClass(declaredClass) == kArgMessageInfo)
                return true;
            NetworkErrorAt(0,
                           "Sending RPC '%s' failed because the number of supplied parameters doesn't match the RPC "
                           "declaration. Expected %d but got %zd parameters.",
                           name, declared, supplied);
            return false;
        }
        ScriptingObject* argument = scripting_array_get_ref(arguments, static_cast<std::uintptr_t>(i));
        if (argument == nullptr)
        {
            NetworkErrorAt(0, "Sending RPC failed because '%s' parameter %d was null", name, i);
            return false;
        }
        ScriptingClass* argumentClass = scripting_object_get_class(argument);
        // The type code alone does not separate structs: Vector3 and Quaternion share one. Value
        // types must therefore also be of exactly the declared class, or the receiver would decode
        // the bits as something else.
        const bool sameKind = scripting_type_get_type(type) == scripting_type_get_type(scripting_class_get_type(argumentClass));
        if (!sameKind || (scripting_class_is_valuetype(declaredClass) && argumentClass != declaredClass))
        {
            NetworkErrorAt(0,
                           "Sending RPC failed because '%s' parameter %d didn't match the RPC declaration. Expected "
                           "'%s' but got '%s'",
                           name, i, TypeName(type).c_str(), ClassName(argumentClass).c_str());
            return false;
        }
        if (!PackArgument(argument, argumentClass, packer, write))
        {
            NetworkErrorAt(0, "Sending RPC failed because '%s' parameter %d (%s) is not supported.", name, i,
                           ClassName(argumentClass).c_str());
            return false;
        }
    }
    return true;
}

// Null when the component at this index is not a script, which callers skip.
RezuZarozuzer* ScriptAt(Derud::GameObject& go, int index)
{
    return dynamic_pptr_cast<RezuZarozuzer>(go.GetComponentPtrAtIndex(index));
}

// One value slot per parameter, big enough for the largest value decoded in place.
struct alignas(16) ValueSlot
{
    // The largest value copied in is the message info with its 24 bytes; a new value kind must
    // stay within 32.
    unsigned char bytes[32];
};

// Decodes one declared parameter into `slot` (values) or `argument` (script objects); false when
// the parameter's type has no encoding or the payload ran out.
bool UnpackArgument(ScriptingType* type, BitstreamPacker& packer, const NetworkMessageInfo& info, ValueSlot& slot,
                    void*& argument)
{
    // The runtime's invoke wants the address of a value but the object itself for a reference
    // type. The slot address is thus the default, and the array and string cases replace it.
    argument = slot.bytes;
    if (ScriptingClass* element = SingleDimensionElementClass(type))
    {
        const std::size_t bytes = ArrayElementBytes(KindOfClass(element));
        if (!ElementSizeMatches(element, bytes))
            return false;
        // The product below is taken in 64 bits because 32 would wrap: 0x10000000 quaternions of
        // 16 bytes make 2^32 bytes, which would come out as 0 and pass the length test.
        std::uint32_t count = 0;
        packer.Serialize(count);
        // The count comes from the wire: no array is made for more bytes than the payload holds.
        if (packer.HasErrors() ||
            static_cast<std::uint64_t>(count) * bytes > packer.m_Stream.GetNumberOfUnreadBits() / 8)
            return false;
        // A count of 0 still makes an array, so the method receives an empty array and not null.
        ScriptingArray* array = scripting_array_new(element, static_cast<int>(bytes), count);
        if (array == nullptr)
            return false;
        if (count > 0)
            packer.Serialize(static_cast<char*>(scripting_array_element_ptr(array, 0, static_cast<int>(bytes))),
                             static_cast<int>(count * bytes));
        argument = array;
        return !packer.HasErrors();
    }
    // These cases mirror the ones in PackArgument; an encoding changed in one place only would
    // shift the parameters after it.
    switch (KindOfClass(type != nullptr ? scripting_class_from_type(type) : nullptr))
    {
    case kArgBool:
    {
        bool flag = false;
        packer.Serialize(flag);
        slot.bytes[0] = flag ? 1 : 0;
        break;
    }
    case kArgInt:
    case kArgPlayer:
        UnpackValue<std::uint32_t>(packer, 0, slot.bytes);
        break;
    case kArgFloat:
        UnpackValue(packer, 0.0f, slot.bytes);
        break;
    case kArgString:
        // A text that does not decode arrives as null; the call still runs.
        argument = UnpackString(packer.m_Stream);
        // Leaves without the error check at the end because the string was read from the stream
        // directly, not through the packer.
        return true;
    case kArgViewID:
        UnpackValue(packer, NetworkViewID(), slot.bytes);
        break;
    case kArgVector3:
        UnpackValue(packer, Vector3f(0.0f, 0.0f, 0.0f), slot.bytes);
        break;
    case kArgQuaternion:
        UnpackValue(packer, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), slot.bytes);
        break;
    case kArgMessageInfo:
    {
        // Filled from the local `info` and takes no bits from the payload, which is why the sender
        // may leave this parameter out.
        if (!ElementSizeMatches(ScriptCore::GetEngineClassByName("NetworkMessageInfo"), sizeof info))
            return false;
        std::memcpy(slot.bytes, &info, sizeof info);
        return true;
    }
    default:
        return false;
    }
    return !packer.HasErrors();
}

// Runs the method with the arguments decoded from the read position of `stream`.
bool InvokeScriptRPC(RezuZarozuzer& script, ScriptingMethod method, const char* name, BitStream& stream,
                     const NetworkMessageInfo& info)
{
    ScriptingObject* instance = script.GetInstance();
    const int declared = scripting_method_get_argument_count(method);
    ValueSlot slots[kMaxRPCParameters];
    void* arguments[kMaxRPCParameters] = {};
    // The parameter limit has to be tested before the loop, which indexes both fixed arrays with
    // i.
    bool match = instance != nullptr && declared >= 0 && declared <= kMaxRPCParameters;
    BitstreamPacker packer(stream, true);
    // Decoding stops at the first parameter that fails, and the method is then not run at all, so
    // it never sees a partly filled argument list.
    for (int i = 0; match && i < declared; ++i)
        match = UnpackArgument(scripting_method_get_nth_argumenttype(method, i), packer, info, slots[i], arguments[i]);
    if (!match)
    {
        NetworkErrorAt(0,
                       "Failed to invoke arriving RPC method because the parameters didn't match the function "
                       "declaration. '%s' of '%s'.",
                       name, script.GetScriptClassName().c_str());
        return false;
    }
    ScriptingException* exception = nullptr;
    // Value arguments are addresses inside `slots`, which therefore has to outlive this call.
    ScriptingObject* result = scripting_invoke_raw(method, instance, arguments, &exception);
    if (exception != nullptr)
    {
        // An exception in the script counts as a failed call, which also keeps ForEachRPCScript
        // from going on to later scripts.
        Scripting::LogException(exception, script.GetInstanceID(), "");
        return false;
    }
    // A remote call may be written as a coroutine; what it returned is passed on so that the
    // script object can start it.
    if (result != nullptr)
        script.HandleCoroutineReturnValue(method, result);
    return true;
}

ScriptingMethod CachedMethod(const RezuZarozuzer& script, int slot)
{
    const MonoScriptCache* cache = script.GetScriptCache();
    // The cast turns a negative slot into a huge number, so this one comparison rejects both ends
    // of the range.
    if (cache == nullptr || static_cast<std::size_t>(slot) >= cache->methods.size())
        return ScriptingMethod::Null;
    return cache->methods[slot];
}
} // namespace

// Answers 1 with `method` set when the call can go ahead, 0 when this script simply has no such
// method, and -1 when the call must be given up; the reason for -1 has then been logged.
int FindRPCMethod(Derud::Component& component, const char* name, ScriptingMethod& method)
{
    RezuZarozuzer* script = dynamic_pptr_cast<RezuZarozuzer>(&component);
    if (script == nullptr)
    {
        NetworkErrorAt(0, &component, "RPC call failed because the observed object is not a script.");
        return -1;
    }
    method = script->FindMethod(name);
    if (!method)
    {
        // A loaded script without the method is normal, as another script on the object may
        // declare it. With no instance the lookup proves nothing, so that case is reported as an
        // error.
        if (script->GetInstance() != nullptr)
            return 0;
        NetworkErrorAt(0, script, "RPC call failed because the script couldn't be loaded. The function was '%s'.",
                       name);
        return -1;
    }
    // Having a method of that name is not enough: without the attribute the call is refused, and
    // so it is when the attribute class itself cannot be found.
    ScriptingClass* rpc = ScriptCore::GetEngineClass(ScriptCore::kRPC);
    if (rpc == nullptr || !scripting_method_has_attribute(method, rpc))
    {
        NetworkErrorAt(0, script,
                       "RPC call failed because the function '%s' in '%s' does not have the RPC attribute. You need "
                       "to add the RPC attribute in front of the function declaration",
                       name, script->GetScriptClassName().c_str());
        return -1;
    }
    return 1;
}

// Hands every script of the object that declares the remote call `name` to `each`, in component
// order. Answers -1 when a declaration refuses the call or `each` fails, else how many declare it.
template <typename Each>
int ForEachRPCScript(Derud::GameObject& go, const char* name, Each&& each)
{
    int declaring = 0;
    // The component count is read again on each pass because `each` can run script code that adds
    // or removes components.
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        RezuZarozuzer* script = ScriptAt(go, i);
        if (script == nullptr)
            continue;
        ScriptingMethod method;
        const int found = FindRPCMethod(*script, name, method);
        // Scripts handled before this one have already had their turn, so on arrival some may have
        // run even though the answer is -1.
        if (found < 0)
            return -1;
        if (found == 0)
            continue;
        if (!each(*script, method))
            return -1;
        ++declaring;
    }
    return declaring;
}

bool PackRPCParameters(Derud::GameObject& go, const char* name, BitStream& stream, ScriptingArray* arguments)
{
    // Written once, checked against every declaration.
    bool first = true;
    const int declaring = ForEachRPCScript(go, name, [&](RezuZarozuzer&, ScriptingMethod& method) {
        // All declaring scripts decode the same payload, so only the first pass writes and the
        // rest just check. If one script declares the method with an int and another with a float,
        // an int argument packs for the first and fails the second, and the whole call is refused.
        const bool packed = PackScriptParameters(method, name, stream, arguments, first);
        first = false;
        return packed;
    });
    // Only the case of no declaration is logged here; for -1 the function that refused has already
    // given the reason.
    if (declaring == 0)
        NetworkErrorAt(0, &go,
                       "RPC call failed because the function '%s' does not exist in the any script attached to'%s'",
                       name, go.GetName());
    return declaring > 0;
}

bool UnpackAndInvokeRPCMethod(Derud::GameObject& go, const char* name, BitStream& arguments,
                              const NetworkMessageInfo& info)
{
    // The arguments need not begin at bit 0 of the stream, so the position on entry is what later
    // passes return to.
    const std::size_t start = arguments.GetReadOffset();
    const int declaring = ForEachRPCScript(go, name, [&](RezuZarozuzer& script, ScriptingMethod& method) {
        // The previous script's decoding moved the read position on; without this step a second
        // declaring script would start behind the arguments.
        arguments.SetReadOffset(start);
        return InvokeScriptRPC(script, method, name, arguments, info);
    });
    if (declaring == 0)
        NetworkErrorAt(0, &go, "RPC call failed because the function '%s' does not exist in any script attached to'%s'",
                       name, go.GetName());
    // False as well when a later script failed after earlier ones had run.
    return declaring > 0;
}

// Makes the script-side stream object and stores the packer's address in its first field. The
// object only borrows the packer, so ClearScriptBitStream has to run before the packer goes away.
ScriptingObject* NewScriptBitStream(BitstreamPacker& packer)
{
    ScriptingClass* klass = ScriptCore::GetEngineClassByName("BitStream");
    ScriptingObject* stream = klass != nullptr ? scripting_object_new(klass) : nullptr;
    if (void** field = Scripting::GetFirstFieldAddress(stream))
        *field = &packer;
    return stream;
}

void ClearScriptBitStream(ScriptingObject* stream)
{
    if (void** field = Scripting::GetFirstFieldAddress(stream))
        *field = nullptr;
}

bool SerializeScriptObserved(RezuZarozuzer& script, BitstreamPacker& packer, NetworkMessageInfo& info)
{
    Derud::GameObject* go = script.GetGameObjectPtr();
    ScriptingObject* instance = script.GetInstance();
    const ScriptingMethod method = CachedMethod(script, kSlotSerializeNetView);
    // Inactive objects, scripts that did not load and scripts without the callback have no state
    // to exchange, which is not an error and is not logged.
    if (go == nullptr || !go->IsActive() || instance == nullptr || !method)
        return false;
    // The callback gets the address of the native struct as its second argument, so the script's
    // struct must have the same size.
    if (!ElementSizeMatches(ScriptCore::GetEngineClassByName("NetworkMessageInfo"), sizeof info))
        return false;
    ScriptingObject* stream = NewScriptBitStream(packer);
    if (stream == nullptr)
        return false;
    void* arguments[2] = {stream, &info};
    ScriptingException* exception = nullptr;
    scripting_invoke_raw(method, instance, arguments, &exception);
    // A script that keeps the stream must not reach the packer once this pass is over.
    ClearScriptBitStream(stream);
    // An exception is logged but does not discard the pass: the packer still decides the answer
    // from what was serialized before the throw.
    if (exception != nullptr)
        Scripting::LogException(exception, script.GetInstanceID(), "");
    return packer.IsDifferent();
}

// Tells an object's scripts about its network instantiation before going down to its children, so
// a parent's callbacks run ahead of those below it.
void RecursiveOnNetworkInstantiate(Transform& transform, const NetworkMessageInfo& info)
{
    Derud::GameObject& go = transform.GetGameObject();
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        RezuZarozuzer* script = ScriptAt(go, i);
        if (script == nullptr)
            continue;
        // A script that failed to load is reported and passed over; the others on the object still
        // get their callback.
        if (script->GetInstance() == nullptr)
        {
            NetworkErrorAt(0, &go, "Network instantiated object, %s, has a missing script component attached",
                           go.GetName());
            continue;
        }
        const ScriptingMethod method = CachedMethod(*script, kSlotNetworkInstantiate);
        if (!method)
            continue;
        // There is no payload, so the callback can take a NetworkMessageInfo but not, say, an int,
        // which finds no bits and makes the call fail with a logged error. The result is ignored
        // so that one failure does not stop the rest.
        BitStream empty;
        InvokeScriptRPC(*script, method, "OnNetworkInstantiate", empty, info);
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        RecursiveOnNetworkInstantiate(transform.GetChild(i), info);
}

// Connects the two layers in both directions: arriving calls reach scripts through the invoker,
// and names of script methods reach NetworkView through the callback passed below.
void InstallNetworkViewScripting()
{
    NetworkView::SetRPCInvoker([](NetworkView& view, const std::string& name, BitStream& arguments,
                                  const NetworkMessageInfo& info) {
        // A view without a game object has no scripts to run, so the call counts as refused.
        Derud::GameObject* go = view.GetGameObjectPtr();
        return go != nullptr && UnpackAndInvokeRPCMethod(*go, name.c_str(), arguments, info);
    });
    RegisterMonoRPC(&NetworkView::RegisterScriptRPC);
}
