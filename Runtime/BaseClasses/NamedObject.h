#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Containers/ConstantString.h"
#include "Runtime/Serialize/ConstantStringTransfer.h"

// The base of every asset that carries a name (class id 130, abstract). Serialized as "m_Name".
// Main thread (like every object), apart from the transfer on the loading thread.
class NamedObject : public EditorExtension
{
    REGISTER_DERIVED_ABSTRACT_CLASS(NamedObject, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()

public:
    NamedObject(MemLabelIdentifier label, ObjectCreationMode mode);

    const char* GetName() const override { return m_Name.c_str(); }
    // A different text is copied under the object's own label; the same text keeps the stored
    // name (no reallocation).
    void SetName(const char* name) override;

    // The stored name (tests and the transfer).
    const ConstantString& GetNameString() const { return m_Name; }

protected:
    ~NamedObject() override;

    ConstantString m_Name;
};

template<class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // "m_Name", "string", meta flag 1: read into a temporary string and assigned under the
    // String label.
    TransferConstantString(m_Name, "m_Name", kHideInEditorMask, kMemString, transfer);
}
