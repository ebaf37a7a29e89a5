#include "Runtime/Scripting/ScriptingSerializationCommands.h"
#include "Runtime/Scripting/ScriptingSerializationCommandsImpl.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Scripting/CachedSerializationData.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingFieldTransferFunctions.h"
#include "Runtime/Scripting/ScriptingSerializationRules.h"

using namespace script_serialization;

// ---- records -----------------------------------------------------------------------------------

void StaticTransferFieldInfo::SetField(ScriptingField* inField)
{
    field = inField;
    fieldName = scripting_field_get_name(inField);
    fieldClass = scripting_type_get_class_or_element_class(scripting_field_get_type(inField));
    typeName = fieldClass != nullptr ? scripting_class_get_name(fieldClass) : "";
    typeCode = scripting_type_get_type(scripting_field_get_type(inField));
    fieldOffset = scripting_field_get_offset(inField);
}

char* GeneralMonoObject::FieldAddress(int fieldOffset) const
{
    char* base = static_cast<char*>(address);
    return hasHeader ? base + fieldOffset : base + fieldOffset - scripting_object_header_size();
}

void SerializationCommandProvider::Skip(int count)
{
    next = count < CommandsLeft() ? next + count : end;
}

GeneralMonoObject GetOrCreateObjectStoredInField(ScriptingField* field, const GeneralMonoObject& owner, bool storeIfCreated)
{
    if (owner.address == nullptr)
        return GeneralMonoObject{true, nullptr, nullptr};
    const int offset = scripting_field_get_offset(field);
    ScriptingClass* fieldClass = scripting_type_get_class_or_element_class(scripting_field_get_type(field));
    ScriptingObject* object = ReadReference(owner.FieldAddress(offset));
    if (object == nullptr)
    {
        object = NewConstructedObject(fieldClass);
        if (storeIfCreated && object != nullptr)
            scripting_gc_wbarrier_set_ref(owner.FieldAddress(offset), object);
    }
    return GeneralMonoObject{true, object, fieldClass};
}

// ---- collections -------------------------------------------------------------------------------

LinearCollectionField::LinearCollectionField(const GeneralMonoObject& owner, ScriptingField* field)
    : m_Owner(owner)
    , m_Field(field)
    , m_ArrayField(field)
    , m_Holder(owner)
    , m_IsArray(true)
    , m_ElementClass(nullptr)
{
    ScriptingClass* fieldClass = scripting_type_get_class_or_element_class(scripting_field_get_type(field));
    m_IsArray = scripting_type_get_type(scripting_field_get_type(field)) == kElementSZArray;
    if (!m_IsArray)
    {
        m_ArrayField = Scripting::BackingArrayFieldForListOfT(fieldClass);
        m_Holder = GetOrCreateObjectStoredInField(field, owner, false);
    }
    m_ElementClass = LinearCollectionElementClass(fieldClass);
}

ArrayInfo LinearCollectionField::GetArray() const
{
    if (m_Holder.address == nullptr || m_ArrayField == nullptr)
        return ArrayInfo{};
    ScriptingArray* array = static_cast<ScriptingArray*>(ReadReference(m_Holder.FieldAddress(scripting_field_get_offset(m_ArrayField))));
    if (array == nullptr)
        return ArrayInfo{};
    int count = (int)scripting_array_length(array);
    if (!m_IsArray)
    {
        ScriptingField* sizeField = Scripting::SizeFieldForListOfT(m_Holder.klass);
        int32_t size = 0;
        if (sizeField != nullptr)
            std::memcpy(&size, m_Holder.FieldAddress(scripting_field_get_offset(sizeField)), sizeof(size));
        // A size beyond the backing array would read past it.
        count = size >= 0 && size <= count ? size : count;
    }
    return ArrayInfo{array, count};
}

void LinearCollectionField::SetArray(const ArrayInfo& info)
{
    if (m_Holder.address == nullptr || m_ArrayField == nullptr || info.array == nullptr)
        return;
    scripting_gc_wbarrier_set_ref(m_Holder.FieldAddress(scripting_field_get_offset(m_ArrayField)), info.array);
    if (m_IsArray)
        return;
    if (ScriptingField* sizeField = Scripting::SizeFieldForListOfT(m_Holder.klass))
    {
        const int32_t size = info.count;
        std::memcpy(m_Holder.FieldAddress(scripting_field_get_offset(sizeField)), &size, sizeof(size));
    }
    // Enumerators taken before the read see that the list changed.
    if (ScriptingField* versionField = Scripting::VersionFieldForListOfT(m_Holder.klass))
    {
        char* slot = m_Holder.FieldAddress(scripting_field_get_offset(versionField));
        int32_t version = 0;
        std::memcpy(&version, slot, sizeof(version));
        ++version;
        std::memcpy(slot, &version, sizeof(version));
    }
    scripting_gc_wbarrier_set_ref(m_Owner.FieldAddress(scripting_field_get_offset(m_Field)), m_Holder.AsObject());
}

// ---- reference type names ---------------------------------------------------------------------

// "PPtr<$Name>" for a referenced class, "PPtr<$>" for a reference of no class, kept for the life
// of the process (command lists hold the pointer). Any length fits: the name is not assembled in
// a fixed buffer.
const char* script_serialization::ReferenceTypeName(ScriptingClass* klass)
{
    static std::mutex mutex;
    static std::set<std::string>* names = new std::set<std::string>();
    const std::string name = std::string("PPtr<$") + (klass != nullptr ? scripting_class_get_name(klass) : "") + ">";
    std::lock_guard<std::mutex> lock(mutex);
    return names->insert(name).first->c_str();
}

DERUD_SCRIPT_SERIALIZATION_INSTANTIATE(StreamedBinaryWrite<false>)
DERUD_SCRIPT_SERIALIZATION_INSTANTIATE(StreamedBinaryRead<false>)
DERUD_SCRIPT_SERIALIZATION_INSTANTIATE(StreamedBinaryRead<true>)
DERUD_SCRIPT_SERIALIZATION_INSTANTIATE(SafeBinaryRead)
DERUD_SCRIPT_SERIALIZATION_INSTANTIATE(ProxyTransfer)
DERUD_SCRIPT_SERIALIZATION_INSTANTIATE(RemapPPtrTransfer)
#undef DERUD_SCRIPT_SERIALIZATION_INSTANTIATE
