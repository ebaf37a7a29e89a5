#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Containers/DerudString.h"
#include "Runtime/Serialize/TransferFlags.h"

// An asset holding a block of text or bytes imported from a file (class id 49, "TextAsset",
// base NamedObject). The content is a byte buffer: it may hold any bytes, NUL included, and its
// length is the stored length. The script API reads it as text or as bytes. It is also the base
// of the script asset (MonoScript), which answers its class name through GetScriptClassName.
//
// Main thread (like every object), apart from the transfer on the loading thread.
class TextAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(TextAsset, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef DerudStr ScriptString;

    TextAsset(MemLabelIdentifier label, ObjectCreationMode mode);

    // Nothing to do after loading: the content is used as read.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // --- virtual operations added after Object's, in slot order -------------------------------
    // Assigns the content; always true. The flag (the content is binary) is not used: the
    // buffer keeps every byte either way.
    virtual bool SetScript(const ScriptString& script, bool actuallyContainsBinaryData);
    // SetScript(script, false).
    virtual void SetScript(const ScriptString& script);
    // The class name a script asset stands for: empty for a text asset (one shared empty
    // string, made on first use).
    virtual const ScriptString& GetScriptClassName() const;

    // Assigns the content without going through the virtual setter.
    void SetScriptDontDirty(const ScriptString& script) { m_Script = script; }
    const ScriptString& GetScript() const { return m_Script; }

    // The path of the source file.
    const ScriptString& GetPathName() const { return m_PathName; }
    void SetPathName(const ScriptString& pathName) { m_PathName = pathName; }

    // Nothing is held outside the object.
    void ThreadedCleanup() {}

protected:
    ~TextAsset() override;

    ScriptString m_PathName;
    ScriptString m_Script;
};

// The serialized form after NamedObject's: "m_Script" (string, meta flags 0x4000001: the type
// tree marks it as binary-safe) then "m_PathName" (string, meta flag 0x1), each a 32-bit length,
// the bytes, padding to 4. A text asset holds no references, so reference remapping visits only
// NamedObject's part.
template<class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_Script, "m_Script", (TransferMetaFlags)0x4000001u);
    transfer.Transfer(m_PathName, "m_PathName", kHideInEditorMask);
}
