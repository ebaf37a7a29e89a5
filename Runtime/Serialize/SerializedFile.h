#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Serialize/SerializedObjectIdentifier.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/Hash128.h"

class Object;

// Why a file could not be opened (GetLoadError). ReadHeader itself answers 0 / -1 / 1; the
// reason is for callers that report, and for tests.
enum SerializedFileLoadError
{
    kSerializedFileLoadSucceeded = 0,
    kSerializedFileUnreadable,          // no reader, or the file lies outside its source
    kSerializedFileTruncatedHeader,     // shorter than the 20 header bytes
    kSerializedFileInvalidHeader,       // metadata size 0xFFFFFFFF, version 1, endianness > 1
    kSerializedFileVersionTooNew,       // newer than the newest version read
    kSerializedFileBadMetadataRange,    // metadata size, data offset and file size disagree
    kSerializedFileTruncatedMetadata,   // a metadata record runs past the metadata's end
    kSerializedFileInvalidTypeTree,     // a stored type tree failed its checks
    kSerializedFileInvalidObjectTable,  // unknown type key, script index, unsorted or repeated ids
    kSerializedFileObjectOutsideFile,   // an object's bytes pass the end of the object data
    kSerializedFileWrongTargetPlatform,
    kSerializedFileWrongEngineVersion,
    kSerializedFileExternalOutsideData, // an external reference leaves the data folder
    kSerializedFileScriptExtractionFailed,
};

// Reads one serialized file: header and metadata when opened, single objects on request.
//
// Everything in the metadata is untrusted: every read is bounded by the metadata, every count by
// the bytes that could hold it, every type tree is checked once (TypeTreeIO.h), every object
// entry must name a listed type and a listed script type, be sorted by path id without repeats
// and lie inside the object data, and every external path must stay inside the data folder or a
// mounted archive (IsExternalPathAllowed, PathNames.h). A file that fails any check is refused as
// a whole.
//
// Lifetime: created by the persistent manager with a reference count of 1, shared through
// Retain / Release; Release of the last reference destroys it (reader closed, resource images
// freed). Metadata is immutable after ReadHeader except each type's layout state, settled by
// the first object read of that type.
//
// Threading: opened on one thread; ReadObject runs on the loading or the main thread under the
// persistent manager's lock, never on two threads at once. The reference count is atomic.
class SerializedFile
{
public:
    // Layout of a stored type compared with the class's current one.
    enum TypeLayoutState
    {
        kLayoutUnknown = -1,
        kLayoutSame = 0,
        kLayoutDifferent = 1,
    };

    struct Type
    {
        Hash128 m_ScriptID;      // script types only
        Hash128 m_OldTypeHash;
        std::unique_ptr<TypeTree> m_OldType;   // null without type trees
        int m_EqualState = kLayoutUnknown;
    };

    struct ObjectInfo
    {
        // Absolute position in the underlying source (the file's offset and the data offset added).
        uint64_t byteStart = 0;
        uint32_t byteSize = 0;
        int32_t typeID = 0;
        uint16_t classID = 0;
        int16_t scriptTypeIndex = -1;
        bool stripped = false;
    };

    typedef std::vector<std::pair<int64_t, ObjectInfo>> ObjectTable;   // sorted by path id
    typedef std::map<int32_t, Type> TypeMap;

    SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Opens `path` through a FileCacherRead of `cacheSize` bytes per block. `readOffset` and
    // `readLength` (-1: to the end of the underlying file) place the file inside a larger one.
    // Returns ReadHeader's result.
    int InitializeRead(const std::string& path, const ResourceImageGroup& resourceImages, int cacheSize, int passThrough,
                       TransferInstructionFlags options, size_t readOffset = 0, int64_t readLength = -1);
    // The same over any block provider (memory files, tests); the file takes ownership.
    int InitializeRead(std::unique_ptr<CacheReaderBase> reader, const std::string& path,
                       const ResourceImageGroup& resourceImages, TransferInstructionFlags options, size_t readOffset = 0,
                       int64_t readLength = -1);

    // 0 success, -1 unreadable or invalid, 1 format version newer than supported.
    int ReadHeader();

    // Fills an already produced object from its bytes. False when the path id is not in the file
    // (nothing read) or when the stored layout needs the tolerant reader and none is installed.
    // `outOldType` receives the stored type tree (or null), `outDidReadTypeTree` whether the
    // tolerant reader was used.
    bool ReadObject(int64_t pathID, ObjectCreationMode mode, bool isPersistent, const TypeTree** outOldType,
                    bool* outDidReadTypeTree, Object& object);

    bool IsAvailable(int64_t pathID) const { return FindObject(pathID) != nullptr; }
    // -1 when absent.
    int GetClassID(int64_t pathID) const;
    const TypeTree* GetTypeTree(int64_t pathID) const;
    // Appends the path ids of every object whose class is registered with a factory.
    void GetAllFileIDs(dynamic_array<int64_t>& out) const;
    // The last (largest) path id; 0 without objects.
    int64_t GetHighestID() const { return m_Objects.empty() ? 0 : m_Objects.back().first; }
    // Class id, script reference (file index -1 and local id 0 when none) and memory label of an
    // object; false when absent.
    bool GetProduceData(int64_t pathID, int& classID, LocalSerializedObjectIdentifier& scriptReference,
                        MemLabelIdentifier& label) const;
    void AddExternalRef(const FileIdentifier& identifier) { m_Externals.push_back(identifier); }

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    // --- what the file holds (after a successful ReadHeader) ---------------------------------

    const ObjectInfo* FindObject(int64_t pathID) const;
    const ObjectTable& GetObjects() const { return m_Objects; }
    const TypeMap& GetTypes() const { return m_Types; }
    const std::vector<LocalSerializedObjectIdentifier>& GetScriptTypes() const { return m_ScriptTypes; }
    // In a deque so that references to entries stay valid while AddExternalRef appends.
    const std::deque<FileIdentifier>& GetExternalRefs() const { return m_Externals; }
    uint32_t GetFormatVersion() const { return m_FormatVersion; }
    bool HasTypeTrees() const { return m_HasTypeTrees; }
    bool ShouldSwapEndian() const { return m_SwapEndian; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    const std::string& GetEngineVersion() const { return m_EngineVersion; }
    const std::string& GetPathName() const { return m_PathName; }
    TransferInstructionFlags GetReadOptions() const { return m_Options; }
    SerializedFileLoadError GetLoadError() const { return m_LoadError; }
    const ResourceImageGroup& GetResourceImageGroup() const { return m_ResourceImageGroup; }
    CacheReaderBase* GetCacheReader() const { return m_Reader.get(); }
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    static constexpr int kCacheSize = 7168;

private:
    ~SerializedFile();

    int Fail(SerializedFileLoadError error);
    bool ParseMetadata(const uint8_t* begin, const uint8_t* end, uint64_t dataStart, uint64_t dataEnd);
    bool ReadTypes(class SerializedFileMetadataReader& reader);
    bool ReadObjectTable(class SerializedFileMetadataReader& reader, uint64_t dataStart, uint64_t dataEnd);
    bool ReadScriptTypes(class SerializedFileMetadataReader& reader);
    bool ReadExternals(class SerializedFileMetadataReader& reader);
    bool CheckEngineVersion();
    bool ValidateObjectReferences();
    int CompareAgainstNewType(const TypeTree& stored, Object& object) const;
    bool BindStoredScript(const ObjectInfo& info, Object& object) const;
    int StoredScriptInstanceID(const ObjectInfo& info) const;
    std::string DescribeStoredScript(const ObjectInfo& info) const;
    bool ExtractLegacyScriptReferences();
    void PatchDeprecatedClasses();
    bool IsBuiltinTerrainScript(const LocalSerializedObjectIdentifier& script) const;

    std::unique_ptr<CacheReaderBase> m_Reader;
    std::string m_PathName;
    ResourceImageGroup m_ResourceImageGroup;   // owned
    TransferInstructionFlags m_Options;
    size_t m_ReadOffset;
    int64_t m_ReadLength;

    uint32_t m_FormatVersion;
    bool m_HasTypeTrees;
    bool m_SwapEndian;
    int m_TargetPlatform;
    std::string m_EngineVersion;
    MemLabelIdentifier m_ObjectMemLabel;
    SerializedFileLoadError m_LoadError;

    TypeMap m_Types;
    ObjectTable m_Objects;
    std::vector<LocalSerializedObjectIdentifier> m_ScriptTypes;
    std::deque<FileIdentifier> m_Externals;

    std::atomic<int> m_RefCount;
};

// How ReadObject reads an object whose stored layout differs from its class's (the tolerant
// reader): the serialization layer installs it at start-up. It gets the object after Reset, the
// stored type, the byte range in `source`, the instruction flags, the memory label and the
// file's resource images, and returns the position its reader ended at.
typedef size_t SerializedFileTypeTreeReadFunction(Object& object, const TypeTree& storedType, CacheReaderBase& source,
                                                  size_t byteStart, size_t byteSize, TransferInstructionFlags flags,
                                                  MemLabelIdentifier label, const ResourceImageGroup& resourceImages);
void SetSerializedFileTypeTreeReadFunction(SerializedFileTypeTreeReadFunction* function);
SerializedFileTypeTreeReadFunction* GetSerializedFileTypeTreeReadFunction();

// How ReadObject gives a script object (stored with a script reference) the instance of that
// script before comparing layouts: a script object's layout is its script class's, and its read
// would build that instance first anyway. The scripting layer installs it at start-up; it gets the
// object and the instance id of its stored script and returns whether the object now holds an
// instance of that script. Used when no tolerant reader is installed; when it fails, the object
// counts as stored in another layout.
typedef bool SerializedFileBindScriptFunction(Object& object, int scriptInstanceID);
void SetSerializedFileBindScriptFunction(SerializedFileBindScriptFunction* function);

// The full class name (namespace and class) of the script with this instance id when that script
// is in memory, read or still waiting in a load, for the report of a script object that read more
// bytes than were stored; empty when it is not. The scripting layer installs it at start-up.
typedef std::string SerializedFileScriptClassNameFunction(int scriptInstanceID);
void SetSerializedFileScriptClassNameFunction(SerializedFileScriptClassNameFunction* function);

// The instance-id range scene loading preallocates for a file: first = lastInstanceID + 2,
// last = first + 2 x the largest local identifier, the id of local identifier l being
// first + 2 x l. Local identifiers come from the file, so they are checked: false (range
// untouched) when one is negative or the range would not fit 32-bit instance ids.
struct SceneInstanceIDRange
{
    int first = 0;
    int last = 0;
};
bool CalculateSceneInstanceIDRange(int lastInstanceID, const int64_t* localIdentifiers, size_t count,
                                   SceneInstanceIDRange& range);
