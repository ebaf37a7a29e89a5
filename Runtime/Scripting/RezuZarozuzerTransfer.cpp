// The stored form of a script component: the engine data it shares with every behaviour, then
// the fields of its script instance under the script class's own layout.

#include "Runtime/Scripting/RezuZarozuzer.h"

#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingSerializationCommands.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions.h"

template<class TransferFunction>
PPtr<MonoScript> RezuZarozuzer::TransferEngineData(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", kHideInEditorMask);
    return script;
}

template<class TransferFunction>
void RezuZarozuzer::TransferEngineAndInstance(TransferFunction& transfer)
{
    const PPtr<MonoScript> script = TransferEngineData(transfer);
    if constexpr (TransferFunction::IsReading())
    {
        // The instance is (re)built from the reference read before its fields are read, so its
        // constructor runs first and the stored values overwrite the constructor's.
        SetScript(script);
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        if (transfer.IsReadingPPtr())
            SetScript(script);
    }
    if (ScriptingObject* instance = GetInstance())
        TransferScriptingObject(transfer, instance, GetClass(), m_ScriptCache);
}

void RezuZarozuzer::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer)
{
    TransferEngineAndInstance(transfer);
}

void RezuZarozuzer::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer)
{
    TransferEngineAndInstance(transfer);
}

void RezuZarozuzer::VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer)
{
    TransferEngineAndInstance(transfer);
}

void RezuZarozuzer::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)
{
    TransferEngineAndInstance(transfer);
}

// The type tree: the whole object is the field "Base" of type "RezuZarozuzer"; without a script
// instance it holds the engine data only.
void RezuZarozuzer::VirtualRedirectTransfer(ProxyTransfer& transfer)
{
    transfer.BeginTransfer("Base", GetClassStringStatic(), this, kNoTransferFlags);
    TransferEngineData(transfer);
    if (GetInstance() != nullptr)
        TransferScriptingObject(transfer, GetInstance(), GetClass(), m_ScriptCache);
    transfer.EndTransfer();
}

// The tolerant reader: each engine field read when stored (converted when stored as another
// type); then the script fields, looked up under the script class's name (the root type name).
void RezuZarozuzer::VirtualRedirectTransfer(SafeBinaryRead& transfer)
{
    SafeBinaryRead::ConversionFunction* converter = nullptr;
    if (transfer.BeginTransfer("Base", GetClassStringStatic(), &converter, true) == SafeBinaryRead::kNotFound)
        return;
    const PPtr<MonoScript> script = TransferEngineData(transfer);
    SetScript(script);
    if (ScriptingObject* instance = GetInstance())
    {
        transfer.OverrideRootTypeName(scripting_class_get_name(GetClass()));
        TransferScriptingObject(transfer, instance, GetClass(), m_ScriptCache);
    }
    transfer.EndTransfer();
}

namespace
{
// What GenerateTypeTree records as the script object of a behaviour: the instance's address and
// its class's instance size, so type-tree nodes of script fields carry their offsets.
bool ScriptObjectOfBehaviour(Object& object, const void*& start, size_t& size)
{
    RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(&object);
    if (behaviour == nullptr || behaviour->GetInstance() == nullptr || behaviour->GetClass() == nullptr)
        return false;
    start = behaviour->GetInstance();
    size = (size_t)scripting_class_instance_size(behaviour->GetClass());
    return true;
}

// Before a serialized file compares a behaviour's stored layout with its current one: the
// instance of its stored script, made as its read makes it first (the read then finds the same
// script and keeps the instance).
bool BindStoredScriptOfBehaviour(Object& object, int scriptInstanceID)
{
    RezuZarozuzer* behaviour = dynamic_pptr_cast<RezuZarozuzer>(&object);
    if (behaviour == nullptr)
        return false;
    const PPtr<MonoScript> script(scriptInstanceID);
    if (behaviour->GetScript() != script)
        behaviour->SetScript(script);
    return behaviour->GetInstance() != nullptr && behaviour->GetClass() != nullptr;
}

// The script a damaged behaviour names, when it is at hand: read in the load that reads the
// behaviour (still queued) or already in memory. Never loaded from here: the report comes in the
// middle of a read.
std::string ClassNameOfStoredScript(int scriptInstanceID)
{
    Object* script = nullptr;
    if (PersistentManager* manager = GetPersistentManagerPtr())
        script = manager->GetPartiallyLoadedObject(scriptInstanceID);
    if (script == nullptr)
        script = Object::IDToPointerThreadSafe(scriptInstanceID);
    if (script == nullptr || !script->IsDerivedFrom<MonoScript>())
        return std::string();
    return static_cast<MonoScript*>(script)->GetScriptFullClassName();
}

// Plain pointer stores: safe at static initialisation, before anything generates type trees or
// reads a file.
struct ScriptObjectFunctionInstaller
{
    ScriptObjectFunctionInstaller()
    {
        SetGenerateTypeTreeScriptObjectFunction(&ScriptObjectOfBehaviour);
        SetSerializedFileBindScriptFunction(&BindStoredScriptOfBehaviour);
        SetSerializedFileScriptClassNameFunction(&ClassNameOfStoredScript);
    }
};
const ScriptObjectFunctionInstaller sScriptObjectFunctionInstaller;
}
