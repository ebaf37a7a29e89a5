// Native bodies of the script BitStream: each Serialize hands the value to the state packer of
// the OnSerializeNetworkView call in progress, which writes it or replaces it. Outside that call
// the packer pointer is zero and every member raises NullReferenceException "CHECK_PTR".

#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingSerializationBackend.h"

namespace
{
// Each native body fetches the packer through Packer and gives it the script's value by reference,
// so one Serialize call serves both directions: writing sends the value, reading overwrites it.
// Values whose script type differs from what is sent go through a local and are copied back.
// Strings are the exception and branch on the direction, because reading must create a new managed
// string. The functions are registered by name through the static object at the end.
typedef ScriptingObjectWithIntPtrField<BitstreamPacker> ScriptBitStream;

// The null pointer is still returned after the raise, so every caller has to test the result
// before using it.
BitstreamPacker* Packer(ScriptBitStream self)
{
    BitstreamPacker* packer = self.GetPtr();
    if (packer == nullptr)
        Scripting::RaiseNullException("CHECK_PTR");
    return packer;
}

bool BitStream_Get_Custom_PropIsReading(ScriptBitStream self)
{
    BitstreamPacker* packer = Packer(self);
    return packer != nullptr && packer->IsReading();
}

// Not simply the opposite of isReading: without a packer both are false.
bool BitStream_Get_Custom_PropIsWriting(ScriptBitStream self)
{
    BitstreamPacker* packer = Packer(self);
    return packer != nullptr && !packer->IsReading();
}

// Any int but 0 travels as true; the int is left 0 or 1.
void BitStream_CUSTOM_Serializeb(ScriptBitStream self, int* value)
{
    if (BitstreamPacker* packer = Packer(self))
    {
        bool flag = *value != 0;
        packer->Serialize(flag);
        *value = flag ? 1 : 0;
    }
}

// Only the low byte travels; reading keeps the high byte the character had.
void BitStream_CUSTOM_Serializec(ScriptBitStream self, std::uint16_t* value)
{
    if (BitstreamPacker* packer = Packer(self))
    {
        // With the character 0x0141, 0x41 is sent; reading 0x42 into it gives 0x0142.
        std::uint8_t low = static_cast<std::uint8_t>(*value & 0xFF);
        packer->Serialize(low);
        *value = static_cast<std::uint16_t>((*value & 0xFF00) | low);
    }
}

void BitStream_CUSTOM_Serializes(ScriptBitStream self, short* value)
{
    if (BitstreamPacker* packer = Packer(self))
        packer->Serialize(*value);
}

void BitStream_CUSTOM_Serializei(ScriptBitStream self, int* value)
{
    if (BitstreamPacker* packer = Packer(self))
    {
        // The int travels as its raw 32 bits, so the sign survives: -1 goes out as 0xFFFFFFFF and
        // comes back as -1. memcpy moves the bits without a value conversion.
        std::uint32_t bits;
        std::memcpy(&bits, value, sizeof bits);
        packer->Serialize(bits);
        std::memcpy(value, &bits, sizeof bits);
    }
}

void BitStream_CUSTOM_Serializef(ScriptBitStream self, float* value, float maxDelta)
{
    if (BitstreamPacker* packer = Packer(self))
        packer->Serialize(*value, maxDelta);
}

// The struct arrives by address, so a read changes the caller's own quaternion; maxDelta goes to
// the packer unchanged.
void BitStream_CUSTOM_INTERNAL_CALL_Serializeq(ScriptBitStream self, Quaternionf* value, float maxDelta)
{
    if (BitstreamPacker* packer = Packer(self))
        packer->Serialize(*value, maxDelta);
}

void BitStream_CUSTOM_INTERNAL_CALL_Serializev(ScriptBitStream self, Vector3f* value, float maxDelta)
{
    if (BitstreamPacker* packer = Packer(self))
        packer->Serialize(*value, maxDelta);
}

void BitStream_CUSTOM_INTERNAL_CALL_Serializen(ScriptBitStream self, NetworkViewID* value)
{
    if (BitstreamPacker* packer = Packer(self))
        packer->Serialize(*value);
}

void BitStream_CUSTOM_Serialize(ScriptBitStream self, ScriptingString** value)
{
    BitstreamPacker* packer = Packer(self);
    if (packer == nullptr)
        return;
    if (!packer->IsReading())
    {
        // A null string is sent as an empty one, so the reading side cannot tell the two apart.
        std::string text = *value != nullptr ? scripting_cpp_string_for(*value) : std::string();
        packer->Serialize(text);
        // Writing ends here, leaving the script's reference untouched and allocating no managed
        // string.
        return;
    }
    std::string text;
    packer->Serialize(text);
    // The reference may be a field of an object the collector has already promoted.
    scripting_gc_wbarrier_set_ref(value, reinterpret_cast<ScriptingObject*>(scripting_string_new(text.c_str())));
}

#define DERUD_BITSTREAM_ICALL(name, function) \
    scripting_add_internal_call("VuzerAroved.BitStream::" name, reinterpret_cast<const void*>(&function))

// Registered names carry no parameter types, so each value type has its own suffix; the plain
// Serialize is the string form.
void RegisterBitStreamBindings()
{
    DERUD_BITSTREAM_ICALL("get_isReading", BitStream_Get_Custom_PropIsReading);
    DERUD_BITSTREAM_ICALL("get_isWriting", BitStream_Get_Custom_PropIsWriting);
    DERUD_BITSTREAM_ICALL("Serializeb", BitStream_CUSTOM_Serializeb);
    DERUD_BITSTREAM_ICALL("Serializec", BitStream_CUSTOM_Serializec);
    DERUD_BITSTREAM_ICALL("Serializes", BitStream_CUSTOM_Serializes);
    DERUD_BITSTREAM_ICALL("Serializei", BitStream_CUSTOM_Serializei);
    DERUD_BITSTREAM_ICALL("Serializef", BitStream_CUSTOM_Serializef);
    DERUD_BITSTREAM_ICALL("INTERNAL_CALL_Serializeq", BitStream_CUSTOM_INTERNAL_CALL_Serializeq);
    DERUD_BITSTREAM_ICALL("INTERNAL_CALL_Serializev", BitStream_CUSTOM_INTERNAL_CALL_Serializev);
    DERUD_BITSTREAM_ICALL("INTERNAL_CALL_Serializen", BitStream_CUSTOM_INTERNAL_CALL_Serializen);
    DERUD_BITSTREAM_ICALL("Serialize", BitStream_CUSTOM_Serialize);
}

// The only use of RegisterBitStreamBindings; without this object the script methods would have no
// native bodies.
InternalCallRegistration sBitStreamBindingsRegistration(&RegisterBitStreamBindings);
} // namespace
