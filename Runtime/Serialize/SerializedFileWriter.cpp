#include "Runtime/Serialize/SerializedFileWriter.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectPersistence.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTreeIO.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/Utilities/Word.h"

using namespace SerializedFileFormat;

// --- table -------------------------------------------------------------------------------------

int InstanceIDFileTable::InsertFile(const std::string& filePath)
{
    const std::string lower = ToLower(filePath);
    auto found = m_FileIndexByLowerPath.find(lower);
    if (found != m_FileIndexByLowerPath.end())
        return found->second;
    const int index = (int)m_Files.size();
    m_Files.emplace_back(filePath);
    m_FileIndexByLowerPath.emplace(lower, index);
    return index;
}

void InstanceIDFileTable::Add(int instanceID, const std::string& filePath, int64_t pathID)
{
    if (instanceID == 0)
        return;
    m_Locations[instanceID] = Location{InsertFile(filePath), pathID};
}

void InstanceIDFileTable::SetFileIdentifier(const FileIdentifier& identifier)
{
    const int index = InsertFile(identifier.pathName);
    m_Files[(size_t)index].type = identifier.type;
    m_Files[(size_t)index].guid = identifier.guid;
}

const InstanceIDFileTable::Location* InstanceIDFileTable::Find(int instanceID) const
{
    auto found = m_Locations.find(instanceID);
    return found != m_Locations.end() ? &found->second : nullptr;
}

int InstanceIDFileTable::FindFile(const std::string& filePath) const
{
    auto found = m_FileIndexByLowerPath.find(ToLower(filePath));
    return found != m_FileIndexByLowerPath.end() ? found->second : -1;
}

// --- the callback wrapped while writing --------------------------------------------------------

namespace
{
thread_local SerializedFileWriter* t_ActiveWriter = nullptr;
const PersistentObjectCallbacks* s_WrappedCallbacks = nullptr;

void ResolveWhileWriting(int instanceID, LocalSerializedObjectIdentifier& out)
{
    if (t_ActiveWriter != nullptr)
        t_ActiveWriter->ResolveReference(instanceID, out);
    else if (s_WrappedCallbacks != nullptr && s_WrappedCallbacks->instanceIDToLocalSerializedObjectIdentifier != nullptr)
        s_WrappedCallbacks->instanceIDToLocalSerializedObjectIdentifier(instanceID, out);
}

// Installs the writer's answer for the length of one Write, keeping every other answer of the
// callbacks in place (a persistent manager may be installed).
class ScopedWriterCallbacks
{
public:
    explicit ScopedWriterCallbacks(SerializedFileWriter& writer) : m_Previous(GetPersistentObjectCallbacks())
    {
        if (m_Previous != nullptr)
            m_Callbacks = *m_Previous;
        m_Callbacks.instanceIDToLocalSerializedObjectIdentifier = &ResolveWhileWriting;
        s_WrappedCallbacks = m_Previous;
        t_ActiveWriter = &writer;
        SetPersistentObjectCallbacks(&m_Callbacks);
    }
    ~ScopedWriterCallbacks()
    {
        SetPersistentObjectCallbacks(m_Previous);
        t_ActiveWriter = nullptr;
        s_WrappedCallbacks = nullptr;
    }

private:
    const PersistentObjectCallbacks* m_Previous;
    PersistentObjectCallbacks m_Callbacks{};
};

template<class T>
void AppendLE(dynamic_array<uint8_t>& out, T value)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

void AppendBE32(dynamic_array<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((uint8_t)(value >> shift));
}

void AppendString(dynamic_array<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void AppendHash(dynamic_array<uint8_t>& out, const Hash128& hash)
{
    for (uint32_t word : hash.hashData.u32)
        AppendLE(out, word);
}

// Alignment counted from the start of the metadata (which starts at 20, itself a multiple of 4).
void AlignMetadata(dynamic_array<uint8_t>& out)
{
    while (out.size() % 4 != 0)
        out.push_back(0);
}

uint64_t AlignUp(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

Hash128 HashOfTree(const TypeTree& tree)
{
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriteTypeTree(tree, blob);
    Hash128 hash;
    SpookyHash::Hash128(blob.data(), blob.size(), &hash.hashData.u64[0], &hash.hashData.u64[1]);
    return hash;
}
}

// --- writer ------------------------------------------------------------------------------------

std::vector<std::pair<int32_t, Hash128>> SerializedFileWriter::GetTypeHashes() const
{
    std::vector<std::pair<int32_t, Hash128>> out;
    for (const WrittenType& type : m_Types)
        out.emplace_back(type.key, type.typeHash);
    return out;
}

SerializedFileWriter::SerializedFileWriter(const std::string& pathName)
    : m_PathName(pathName)
    , m_Table(nullptr)
    , m_EngineVersion(kExpectedEngineVersion)
    , m_TargetPlatform(kPlayerTargetPlatform)
    , m_TypeTrees(true)
    , m_UnresolvedReferences(0)
{
}

SerializedFileWriter::~SerializedFileWriter() = default;

bool SerializedFileWriter::Fail(const std::string& error)
{
    m_Error = error;
    ErrorString(Format("Writing the serialized file '%s' failed: %s", m_PathName.c_str(), error.c_str()));
    return false;
}

bool SerializedFileWriter::AddObject(Object& object, int64_t pathID, int scriptInstanceID)
{
    return m_Objects.emplace(pathID, PendingObject{&object, scriptInstanceID}).second;
}

int SerializedFileWriter::AddExternal(const FileIdentifier& identifier)
{
    const std::string lower = ToLower(identifier.pathName);
    for (size_t i = 0; i < m_Externals.size(); ++i)
    {
        if (ToLower(m_Externals[i].pathName) == lower)
            return (int)i + 1;
    }
    m_Externals.push_back(identifier);
    return (int)m_Externals.size();
}

void SerializedFileWriter::ResolveReference(int instanceID, LocalSerializedObjectIdentifier& out)
{
    out.localSerializedFileIndex = 0;
    out.localIdentifierInFile = 0;
    if (instanceID == 0)
        return;
    const InstanceIDFileTable::Location* location = m_Table != nullptr ? m_Table->Find(instanceID) : nullptr;
    if (location == nullptr)
    {
        ++m_UnresolvedReferences;
        return;
    }
    const FileIdentifier& file = m_Table->GetFiles()[(size_t)location->fileIndex];
    out.localIdentifierInFile = location->pathID;
    if (StrICmp(file.pathName, m_PathName) != 0)
        out.localSerializedFileIndex = AddExternal(file);
}

int32_t SerializedFileWriter::TypeKeyFor(Object& object, int scriptInstanceID, int16_t& scriptTypeIndex)
{
    scriptTypeIndex = -1;
    int32_t key = object.GetClassID();
    if (scriptInstanceID != 0)
    {
        LocalSerializedObjectIdentifier script;
        ResolveReference(scriptInstanceID, script);
        auto existing = std::find(m_ScriptTypes.begin(), m_ScriptTypes.end(), script);
        if (existing == m_ScriptTypes.end())
        {
            m_ScriptTypes.push_back(script);
            existing = m_ScriptTypes.end() - 1;
        }
        scriptTypeIndex = (int16_t)(existing - m_ScriptTypes.begin());
        const auto typeOfScript = std::make_pair((int)object.GetClassID(), (int)scriptTypeIndex);
        auto found = m_ScriptTypeKeys.find(typeOfScript);
        if (found != m_ScriptTypeKeys.end())
            return found->second;
        key = -(int32_t)m_ScriptTypeKeys.size() - 1;
        m_ScriptTypeKeys.emplace(typeOfScript, key);
    }

    for (const WrittenType& type : m_Types)
    {
        if (type.key == key)
            return key;
    }
    WrittenType type;
    type.key = key;
    type.tree = std::make_unique<TypeTree>(kMemTypeTree);
    GenerateTypeTree(object, *type.tree, kReadWriteFromSerializedFile);
    type.typeHash = HashOfTree(*type.tree);
    if (!m_TypeTrees)
        type.tree.reset();
    m_Types.push_back(std::move(type));
    return key;
}

bool SerializedFileWriter::WriteObjects(std::vector<WrittenObject>& written)
{
    ScopedWriterCallbacks callbacks(*this);
    for (auto& entry : m_Objects)
    {
        Object& object = *entry.second.object;
        WrittenObject out{entry.first, 0, (uint16_t)object.GetClassID(), -1, dynamic_array<uint8_t>(kMemTempAlloc)};
        if (m_ScriptTypes.size() >= (size_t)INT16_MAX)
            return Fail("too many script types");
        out.typeKey = TypeKeyFor(object, entry.second.scriptInstanceID, out.scriptTypeIndex);

        MemoryCacheWriter sink(out.bytes);
        StreamedBinaryWrite<false> transfer;
        transfer.Init(kReadWriteFromSerializedFile).InitWrite(sink);
        object.VirtualRedirectTransfer(transfer);
        if (!transfer.GetCachedWriter().CompleteWriting())
            return Fail(Format("the object %lld could not be written", (long long)entry.first));
        if (out.bytes.size() > UINT32_MAX)
            return Fail(Format("the object %lld is larger than 4 GiB", (long long)entry.first));
        written.push_back(std::move(out));
    }
    return true;
}

void SerializedFileWriter::BuildMetadata(const std::vector<WrittenObject>& written, const std::vector<uint32_t>& starts,
                                         dynamic_array<uint8_t>& metadata) const
{
    AppendString(metadata, m_EngineVersion);
    AppendLE(metadata, (int32_t)m_TargetPlatform);

    AppendLE(metadata, (uint8_t)(m_TypeTrees ? 1 : 0));
    AppendLE(metadata, (int32_t)m_Types.size());
    for (const WrittenType& type : m_Types)
    {
        AppendLE(metadata, type.key);
        if (IsTypeIDScript(type.key))
            AppendHash(metadata, type.scriptID);
        AppendHash(metadata, type.typeHash);
        if (m_TypeTrees)
            BlobWriteTypeTree(*type.tree, metadata);
    }

    AppendLE(metadata, (int32_t)written.size());
    for (size_t i = 0; i < written.size(); ++i)
    {
        const WrittenObject& object = written[i];
        AlignMetadata(metadata);
        AppendLE(metadata, object.pathID);
        AppendLE(metadata, starts[i]);
        AppendLE(metadata, (uint32_t)object.bytes.size());
        AppendLE(metadata, object.typeKey);
        AppendLE(metadata, object.classID);
        AppendLE(metadata, object.scriptTypeIndex);
        AppendLE(metadata, (uint8_t)0);   // stripped
    }

    AppendLE(metadata, (int32_t)m_ScriptTypes.size());
    for (const LocalSerializedObjectIdentifier& script : m_ScriptTypes)
    {
        AppendLE(metadata, script.localSerializedFileIndex);
        AlignMetadata(metadata);
        AppendLE(metadata, script.localIdentifierInFile);
    }

    AppendLE(metadata, (int32_t)m_Externals.size());
    for (const FileIdentifier& external : m_Externals)
    {
        AppendString(metadata, std::string());
        for (uint32_t word : external.guid.data)
            AppendLE(metadata, word);
        AppendLE(metadata, external.type);
        AppendString(metadata, external.pathName);
    }
    AppendString(metadata, std::string());
}

bool SerializedFileWriter::WriteToMemory(dynamic_array<uint8_t>& out)
{
    m_Error.clear();
    m_Types.clear();
    m_ScriptTypes.clear();
    m_ScriptTypeKeys.clear();
    m_UnresolvedReferences = 0;

    std::vector<WrittenObject> written;
    written.reserve(m_Objects.size());
    if (!WriteObjects(written))
        return false;

    // Object starts relative to the data offset; the data offset is a multiple of 16 too.
    std::vector<uint32_t> starts(written.size());
    uint64_t position = 0;
    for (size_t i = 0; i < written.size(); ++i)
    {
        position = AlignUp(position, kObjectAlignment);
        if (position > UINT32_MAX)
            return Fail("the objects do not fit a 4 GiB file");
        starts[i] = (uint32_t)position;
        position += written[i].bytes.size();
    }

    dynamic_array<uint8_t> metadata(kMemTempAlloc);
    BuildMetadata(written, starts, metadata);
    const uint64_t dataOffset = AlignUp(kHeaderSize + metadata.size(), kObjectAlignment);
    const uint64_t fileSize = dataOffset + position;
    if (fileSize > UINT32_MAX)
        return Fail("the file would be larger than 4 GiB");

    out.clear();
    out.reserve((size_t)fileSize);
    AppendBE32(out, (uint32_t)metadata.size());
    AppendBE32(out, (uint32_t)fileSize);
    AppendBE32(out, kCurrentVersion);
    AppendBE32(out, (uint32_t)dataOffset);
    const uint8_t endiannessAndReserved[4] = {0, 0, 0, 0};
    out.insert(out.end(), endiannessAndReserved, endiannessAndReserved + 4);
    out.insert(out.end(), metadata.begin(), metadata.end());
    out.resize_initialized((size_t)dataOffset, 0);
    for (size_t i = 0; i < written.size(); ++i)
    {
        out.resize_initialized((size_t)dataOffset + starts[i], 0);
        out.insert(out.end(), written[i].bytes.begin(), written[i].bytes.end());
    }

    if (m_UnresolvedReferences > 0)
        WarningString(Format("Writing '%s': %d references to objects outside the instance-id table were written as null.",
                             m_PathName.c_str(), m_UnresolvedReferences));
    return true;
}

bool SerializedFileWriter::WriteToFile(const std::string& path)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!WriteToMemory(bytes))
        return false;
    if (!WriteBytesToFile(bytes.data(), bytes.size(), path))
        return Fail(Format("the file '%s' could not be written", path.c_str()));
    return true;
}
