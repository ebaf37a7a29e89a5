/*
 * Implements the content setters, the shared empty class name and the registration of the text
 * asset type, whose content is stored by plain assignment.
 */
#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/Serialize/TransferFunctions.h"

TextAsset::TextAsset(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

TextAsset::~TextAsset() = default;

void TextAsset::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
}

bool TextAsset::SetScript(const ScriptString& script, bool)
{
    m_Script = script;
    return true;
}

void TextAsset::SetScript(const ScriptString& script)
{
    // A virtual call, so an override of the two-argument form also receives content set here.
    SetScript(script, false);
}

const TextAsset::ScriptString& TextAsset::GetScriptClassName() const
{
    // Function-local: made on first use, after the allocators of its label exist.
    static const ScriptString kEmpty;
    return kEmpty;
}

IMPLEMENT_CLASS(TextAsset)
IMPLEMENT_OBJECT_SERIALIZE(TextAsset)
