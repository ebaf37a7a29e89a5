#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Serialize/SerializedObjectIdentifier.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/Hash128.h"

class Object;

// Where objects made in code will live once written: instance id -> (file path, path id). One
// table serves every file a tool writes, so references between objects of one file and across
// files are written as file-local references instead of being nulled. A file is named by its
// path as other files will refer to it ("globalgamemanagers.assets"); paths compare without
// regard to letter case, like the persistent manager's table.
//
// Threading: filled and read on one thread.
class InstanceIDFileTable
{
public:
    struct Location
    {
        int fileIndex;   // into GetFiles()
        int64_t pathID;
    };

    // Enters (or moves) an object. Instance id 0 is ignored.
    void Add(int instanceID, const std::string& filePath, int64_t pathID);
    // Gives a file its GUID and type as written into the externals of files that refer to it.
    void SetFileIdentifier(const FileIdentifier& identifier);

    const Location* Find(int instanceID) const;
    const std::vector<FileIdentifier>& GetFiles() const { return m_Files; }
    // The index of a file path, -1 when unknown.
    int FindFile(const std::string& filePath) const;

private:
    int InsertFile(const std::string& filePath);

    std::vector<FileIdentifier> m_Files;
    std::map<std::string, int> m_FileIndexByLowerPath;
    std::unordered_map<int, Location> m_Locations;
};

// Writes one serialized file in the current format version: the exact inverse of
// SerializedFile's reader for version 15, little-endian.
//
// Layout: the 20-byte big-endian header; the metadata (engine version, target platform, the types
// with their hashes and blob-form type trees made by ProxyTransfer, the object table sorted by
// path id, the script types, the external references, an empty trailing string); zero padding to
// the data offset; the objects, each starting at a multiple of 16 from the file start so the
// streamed layout's alignment falls where it was written.
//
// Objects are written with StreamedBinaryWrite and kReadWriteFromSerializedFile: every reference
// is turned into a file-local one through the InstanceIDFileTable (0 the file itself, n the n-th
// external, added on first use). A reference the table does not know is written as null and
// counted (GetUnresolvedReferenceCount).
//
// Threading: main thread, while nothing loads: for the length of Write the writer answers the
// object model's instance-id-to-file-reference question (the persistent-object callbacks are
// wrapped and restored).
class SerializedFileWriter
{
public:
    // `pathName` is this file's name in the table (its own objects get file index 0).
    explicit SerializedFileWriter(const std::string& pathName);
    ~SerializedFileWriter();
    SerializedFileWriter(const SerializedFileWriter&) = delete;
    SerializedFileWriter& operator=(const SerializedFileWriter&) = delete;

    void SetInstanceIDTable(const InstanceIDFileTable* table) { m_Table = table; }
    void SetEngineVersion(const std::string& version) { m_EngineVersion = version; }
    void SetTargetPlatform(int platform) { m_TargetPlatform = platform; }
    // Without type trees every reader must match the class layouts exactly (engine version check).
    void SetTypeTreesEnabled(bool enabled) { m_TypeTrees = enabled; }
    // After writing: each written type's key and the hash of its tree, also when the trees were
    // left out (a build records them so a reader can tell the layouts match).
    std::vector<std::pair<int32_t, Hash128>> GetTypeHashes() const;

    // Queues an object under a path id; false when the id is taken. `scriptInstanceID` (a script
    // asset) makes the object a script type: its reference enters the script-type list and the
    // object gets a negative type key of its own per script.
    bool AddObject(Object& object, int64_t pathID, int scriptInstanceID = 0);
    // An external reference known in advance; its file index (1-based). The same path (any
    // letter case) gives the same index.
    int AddExternal(const FileIdentifier& identifier);

    bool WriteToMemory(dynamic_array<uint8_t>& out);
    bool WriteToFile(const std::string& path);

    const std::string& GetError() const { return m_Error; }
    int GetUnresolvedReferenceCount() const { return m_UnresolvedReferences; }
    const std::vector<FileIdentifier>& GetExternals() const { return m_Externals; }

    // Used while writing (the wrapped callback).
    void ResolveReference(int instanceID, LocalSerializedObjectIdentifier& out);

private:
    struct PendingObject
    {
        Object* object;
        int scriptInstanceID;
    };
    struct WrittenType
    {
        int32_t key;
        Hash128 scriptID;
        Hash128 typeHash;
        std::unique_ptr<TypeTree> tree;
    };
    struct WrittenObject
    {
        int64_t pathID;
        int32_t typeKey;
        uint16_t classID;
        int16_t scriptTypeIndex;
        dynamic_array<uint8_t> bytes;
    };

    bool WriteObjects(std::vector<WrittenObject>& written);
    int32_t TypeKeyFor(Object& object, int scriptInstanceID, int16_t& scriptTypeIndex);
    void BuildMetadata(const std::vector<WrittenObject>& written, const std::vector<uint32_t>& starts,
                       dynamic_array<uint8_t>& metadata) const;
    bool Fail(const std::string& error);

    std::string m_PathName;
    const InstanceIDFileTable* m_Table;
    std::string m_EngineVersion;
    int m_TargetPlatform;
    bool m_TypeTrees;

    std::map<int64_t, PendingObject> m_Objects;
    std::vector<FileIdentifier> m_Externals;
    std::vector<WrittenType> m_Types;
    std::vector<LocalSerializedObjectIdentifier> m_ScriptTypes;
    std::map<std::pair<int, int>, int32_t> m_ScriptTypeKeys;   // (class id, script index) -> key
    int m_UnresolvedReferences;
    std::string m_Error;
};
