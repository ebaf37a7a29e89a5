#pragma once

#include <string>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Utilities/Hash128.h"

// A script asset (class id 115): names a script class by assembly, namespace and class name and
// carries the script's execution order, which orders its behaviours in the update lists and in
// awakening. It resolves its class when it loads and holds the class's MonoScriptCache.
//
// Registered under class id 115 with base TextAsset (class id 49), which keeps the script's
// text; the text asset's own fields are not part of a script's serialized form.
//
// Threads: the class is resolved on the loading thread (AwakeFromLoadThreaded) or the main
// thread; everything else is main thread only. The cache's reference count is atomic for that.
class MonoScript : public TextAsset
{
    REGISTER_DERIVED_CLASS(MonoScript, TextAsset)
    DECLARE_OBJECT_SERIALIZE()

public:
    MonoScript(MemLabelIdentifier label, ObjectCreationMode mode);

    // Serialized version of the fields below.
    static const int kSerializedVersion = 4;

    // --- Object overrides ------------------------------------------------------------------
    // Releases the cache (main thread).
    void MainThreadCleanup() override;
    // Resolves the class on the loading thread.
    void AwakeFromLoadThreaded() override;
    // Resolves the class unless the threaded awake already did (load mode bit 2).
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Shared by all of these objects: never a dependency of anything in garbage tracking.
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }

    // The class name (nested classes by their own name).
    const DerudStr& GetScriptClassName() const override { return m_ClassName; }
    const char* GetNameSpace() const { return m_Namespace.c_str(); }
    const char* GetAssemblyName() const { return m_AssemblyName.c_str(); }
    // Namespace + "." + class name, the class name alone for an empty namespace.
    std::string GetScriptFullClassName() const;
    bool IsEditorScript() const { return m_IsEditorScript; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }

    // The cache's class (null without a cache) and kind (-1 without a cache).
    ScriptingClass* GetClass() const;
    MonoScriptType GetScriptType() const;
    const MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }

    // Swaps the held cache for the class's (the script itself is the error context).
    void Rebuild(ScriptingClass* klass);
    // Resolves the class from the three names and Rebuilds with it (a missing class gives a cache
    // of type -7).
    void RebuildFromAwake();

    // Sets the names and the flag and zeroes the properties hash without registering (tests and
    // the loading path that fills the fields itself).
    void Initialize(const char* className, const char* nameSpace, const char* assemblyName, bool isEditorScript);
    // A script made at run time: the text, the names and the flag, a zero properties hash, and a
    // place in the MonoScriptManager.
    void InitializeAndRegisterScript(const std::string& text, const std::string& className, const std::string& nameSpace,
                                     const std::string& assemblyName, bool isEditorScript);
    // The same for a class: empty text, the class's name, namespace and assembly name + ".dll".
    void InitializeAndRegisterScript(ScriptingClass* klass);

    // Data of version 1 or lower stores one assembly identifier instead of the assembly name and
    // namespace; this is its conversion.
    static void ConvertLegacyAssemblyIdentifier(const std::string& identifier, std::string& assemblyName,
                                                std::string& nameSpace);

protected:
    ~MonoScript() override;

private:
    void ReleaseScriptCache();

    int m_ExecutionOrder;
    Hash128 m_PropertiesHash;
    MonoScriptCache* m_ScriptCache; // one held reference; not serialized
    DerudStr m_ClassName;
    DerudStr m_Namespace;
    DerudStr m_AssemblyName;
    bool m_IsEditorScript;
};

// A script asset made at run time for the class (fresh instance id, reset, registered, awake with
// load mode 4, which builds its cache).
MonoScript* CreateMonoScriptFromScriptingType(ScriptingClass* klass);

// The properties hash as its sixteen "bytes[i]" fields (UInt8 each), type "Hash128".
struct MonoScriptHash128Transfer
{
    Hash128& hash;

    static const char* GetTypeString() { return "Hash128"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]", "bytes[4]",  "bytes[5]",
                                               "bytes[6]",  "bytes[7]",  "bytes[8]",  "bytes[9]", "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(hash.hashData.bytes[i], kNames[i]);
    }
};

// Version 4: after the named object's fields (the text asset's own fields are skipped),
// "m_ExecutionOrder" (int), "m_PropertiesHash" (Hash128), "m_ClassName", "m_Namespace",
// "m_AssemblyName" (string: 32-bit length, bytes, padding to 4), "m_IsEditorScript" (bool). The
// type tree gives the first five meta flag 0x10 and the last 0x1. Data of version 1 or lower
// names the assembly by "m_AssemblyIdentifier" instead (ConvertLegacyAssemblyIdentifier).
template<class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.SetVersion(kSerializedVersion);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    const TransferMetaFlags kScriptFieldFlags = (TransferMetaFlags)0x10u;
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kScriptFieldFlags);
    MonoScriptHash128Transfer hash{m_PropertiesHash};
    transfer.Transfer(hash, "m_PropertiesHash", kScriptFieldFlags);
    transfer.Transfer(m_ClassName, "m_ClassName", kScriptFieldFlags);
    transfer.Transfer(m_Namespace, "m_Namespace", kScriptFieldFlags);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptFieldFlags);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kHideInEditorMask);
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            DerudStr identifier;
            transfer.Transfer(identifier, "m_AssemblyIdentifier");
            std::string assemblyName, nameSpace(m_Namespace.c_str());
            ConvertLegacyAssemblyIdentifier(std::string(identifier.c_str()), assemblyName, nameSpace);
            m_AssemblyName = assemblyName.c_str();
            m_Namespace = nameSpace.c_str();
        }
    }
}

void RegisterClass_MonoScript();
