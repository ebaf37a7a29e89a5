/*
 * Normalises and stores an object's name, and emits the class's registration and serialization
 * definitions.
 */
#include "Runtime/BaseClasses/NamedObject.h"

#include <cstring>

#include "Runtime/Serialize/TransferFunctions.h"

NamedObject::NamedObject(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

NamedObject::~NamedObject() = default;

void NamedObject::SetName(const char* name)
{
    // Null counts as an empty name, because strcmp below requires a valid string.
    if (name == nullptr)
        name = "";
    if (std::strcmp(m_Name.c_str(), name) == 0)
        return;
    m_Name.assign(name, GetMemoryLabel());
}

IMPLEMENT_CLASS(NamedObject)
IMPLEMENT_OBJECT_SERIALIZE(NamedObject)
