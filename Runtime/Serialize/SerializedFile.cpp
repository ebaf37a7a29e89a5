/*
 * Opens a serialized file and reads single objects from it on demand. InitializeRead leads to
 * ReadHeader, which checks the file's ranges, has ParseMetadata fill the tables of types, objects,
 * script types and externals in stream order, and then adjusts the object table for older content.
 * Lookups and ReadObject work from those tables, so they find nothing until the header has been
 * read, and nothing after a failure, which empties them. ReadObject compares an object's stored
 * layout with its current one to choose between a straight binary read and the installed type-tree
 * reader.
 */
#include "Runtime/Serialize/SerializedFile.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/PathNames.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SerializedFileMetadataReader.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/TypeTreeIO.h"
#include "Runtime/Utilities/Word.h"

using namespace SerializedFileFormat;

namespace
{
// Installed at start-up, read afterwards without a lock.
SerializedFileTypeTreeReadFunction* s_TypeTreeRead = nullptr;
// While this is null no stored script can be bound, so without a type-tree reader script objects
// that have a stored tree count as having another layout.
SerializedFileBindScriptFunction* s_BindScript = nullptr;
// Serves only the wording of the layout error in ReadObject; null yields the "script unknown"
// text.
SerializedFileScriptClassNameFunction* s_ScriptClassName = nullptr;

// Together with either the path or the GUID below, this id marks a script object that
// PatchDeprecatedClasses turns into CLASS_Terrain.
const int32_t kBuiltinTerrainScriptLocalID = 12000;
const char kBuiltinResourcesPath[] = "library/derud default resources";
// Externals of formats before version 5 are read without a GUID, so for those only the path can
// match.
const DerudGUID kBuiltinResourcesGUID(0, 0, 14, 0);

// All six hide-flag bits.
const int kAllHideFlags = (1 << Object::kHideFlagsBits) - 1;

// The header words are big-endian whatever the file's own byte order, which is not known yet when
// they are read. The bytes 00 00 01 02 give 258. Each byte is widened to unsigned before the
// shift, since a top byte of 0x80 or more would not fit a signed int.
uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return ((uint32_t)bytes[0] << 24) | ((uint32_t)bytes[1] << 16) | ((uint32_t)bytes[2] << 8) | (uint32_t)bytes[3];
}

// Takes 16 bytes as four words. A failed read is not noticed here; the caller has to check the
// reader before it uses the hash.
Hash128 ReadHash(SerializedFileMetadataReader& reader)
{
    Hash128 hash;
    for (int i = 0; i < 4; ++i)
        hash.hashData.u32[i] = reader.ReadUInt32();
    return hash;
}

// Does its own alignment, so callers must not align first. Older 32-bit ids are widened with their
// sign: a stored -1 stays -1.
int64_t ReadPathID(SerializedFileMetadataReader& reader, uint32_t version)
{
    if (version >= kFirstVersionWith64BitIDs)
    {
        // An object entry with the stripped flag takes 8 + 4 + 4 + 4 + 2 + 2 + 1 = 25 bytes, so
        // the id of the next entry would otherwise begin off alignment.
        reader.Align();
        return reader.Read<int64_t>();
    }
    return (int64_t)reader.ReadInt32();
}
}

// Passing null removes the reader; ReadObject then refuses objects that have a stored tree not
// known to equal the current layout.
void SetSerializedFileTypeTreeReadFunction(SerializedFileTypeTreeReadFunction* function)
{
    s_TypeTreeRead = function;
}

SerializedFileTypeTreeReadFunction* GetSerializedFileTypeTreeReadFunction()
{
    return s_TypeTreeRead;
}

// The function is called from ReadObject through BindStoredScript, and only while no type-tree
// reader is installed.
void SetSerializedFileBindScriptFunction(SerializedFileBindScriptFunction* function)
{
    s_BindScript = function;
}

void SetSerializedFileScriptClassNameFunction(SerializedFileScriptClassNameFunction* function)
{
    s_ScriptClassName = function;
}

// The count starts at one for the creator, whose Release balances it. A read length of -1 stands
// for everything after the offset, and the target platform stays -2 for formats that store none.
SerializedFile::SerializedFile()
    : m_Options(kNoTransferInstructionFlags)
    , m_ReadOffset(0)
    , m_ReadLength(-1)
    , m_FormatVersion(0)
    , m_HasTypeTrees(false)
    , m_SwapEndian(false)
    , m_TargetPlatform(-2)
    , m_ObjectMemLabel(kMemBaseObject)
    , m_LoadError(kSerializedFileLoadSucceeded)
    , m_RefCount(1)
{
}

// The images handed to InitializeRead belong to this object from then on and are deleted here, so
// the caller must not delete them.
SerializedFile::~SerializedFile()
{
    m_Reader.reset();
    for (ResourceImage*& image : m_ResourceImageGroup.resourceImages)
    {
        delete image;
        image = nullptr;
    }
}

void SerializedFile::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    // The acquire-release order makes the other owners' earlier writes visible to the thread that
    // deletes.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// Wraps the path in a FileCacherRead and passes on to the overload below, which does the work.
int SerializedFile::InitializeRead(const std::string& path, const ResourceImageGroup& resourceImages, int cacheSize,
                                   int passThrough, TransferInstructionFlags options, size_t readOffset, int64_t readLength)
{
    return InitializeRead(std::make_unique<FileCacherRead>(path, cacheSize, passThrough), path, resourceImages, options,
                          readOffset, readLength);
}

// Takes over the reader. The offset and length select a part of the source, so a file can lie
// inside a larger one. Returns 0 on success, 1 when the format is newer than supported and -1 for
// other failures; m_LoadError holds the exact reason.
int SerializedFile::InitializeRead(std::unique_ptr<CacheReaderBase> reader, const std::string& path,
                                   const ResourceImageGroup& resourceImages, TransferInstructionFlags options,
                                   size_t readOffset, int64_t readLength)
{
    m_Reader = std::move(reader);
    m_PathName = path;
    m_ResourceImageGroup = resourceImages;
    m_Options = options | kSerializedFileReadOptions;
    m_ReadOffset = readOffset;
    m_ReadLength = readLength;
    // Must come last, because ReadHeader works from the members set above.
    return ReadHeader();
}

// Drops whatever was parsed so far, so that a half-read file offers no objects to the lookups. The
// return value is the one InitializeRead gives its caller.
int SerializedFile::Fail(SerializedFileLoadError error)
{
    m_LoadError = error;
    m_Types.clear();
    m_Objects.clear();
    m_ScriptTypes.clear();
    m_Externals.clear();
    return error == kSerializedFileVersionTooNew ? 1 : -1;
}

// Works from the outside in: the extent within the source, the header, the metadata range, then
// the metadata itself. Each range is compared with the one around it before anything is read from
// it.
int SerializedFile::ReadHeader()
{
    m_LoadError = kSerializedFileLoadSucceeded;
    if (m_Reader == nullptr)
        return Fail(kSerializedFileUnreadable);

    // The file's extent inside its source.
    const uint64_t sourceLength = m_Reader->GetFileLength();
    // Must precede the subtraction, which is unsigned: an offset of 100 in a source of 80 bytes
    // would wrap to a huge available length.
    if (m_ReadOffset > sourceLength)
        return Fail(kSerializedFileUnreadable);
    const uint64_t available = sourceLength - m_ReadOffset;
    // With a source of 1000 bytes and an offset of 200, a length of -1 becomes 800, while an
    // explicit 900 is refused below.
    const uint64_t length = m_ReadLength < 0 ? available : (uint64_t)m_ReadLength;
    if (length > available)
        return Fail(kSerializedFileUnreadable);
    if (length < kHeaderSize)
        return Fail(kSerializedFileTruncatedHeader);

    uint8_t header[kHeaderSize];
    ReadFileCache(*m_Reader, header, m_ReadOffset, kHeaderSize);
    const uint32_t metadataSize = ReadBigEndian32(header + 0);
    const uint64_t fileSize = ReadBigEndian32(header + 4);
    const uint32_t version = ReadBigEndian32(header + 8);
    const uint64_t dataOffset = ReadBigEndian32(header + 12);

    if (metadataSize == 0xFFFFFFFFu || version == kUnreadableVersion)
        return Fail(kSerializedFileInvalidHeader);
    // The one failure for which Fail returns 1, letting a caller tell a newer format from a
    // damaged file.
    if (version > kCurrentVersion)
        return Fail(kSerializedFileVersionTooNew);
    m_FormatVersion = version;

    // Where the metadata lies, and where object data may lie, relative to the file start.
    uint64_t metadataStart;
    uint64_t metadataLength;
    uint64_t dataStart;
    uint64_t dataEnd;
    uint8_t endianness;
    // The stored size may be smaller than the extent, so trailing bytes are accepted; a larger one
    // means the file is cut short.
    if (fileSize > length)
        return Fail(kSerializedFileBadMetadataRange);
    // Two layouts exist. Newer files hold the header, the metadata and then the object data; older
    // ones hold the object data first and end with an endianness byte followed by the metadata.
    if (version >= kFirstVersionWithHeaderMetadata)
    {
        // The metadata must fit between the header and the object data, and that inside the file.
        if (kHeaderSize + (uint64_t)metadataSize > dataOffset || dataOffset > fileSize)
            return Fail(kSerializedFileBadMetadataRange);
        endianness = header[16];
        metadataStart = kHeaderSize;
        metadataLength = metadataSize;
        dataStart = dataOffset;
        dataEnd = fileSize;
    }
    else
    {
        // A zero size is refused because the endianness byte is counted in it, and subtracting
        // that byte below would wrap.
        if (metadataSize == 0 || fileSize < kHeaderSize || metadataSize > fileSize - kHeaderSize)
            return Fail(kSerializedFileBadMetadataRange);
        // With a file size of 1000 and a metadata size of 101, the endianness byte is at 899, the
        // metadata fills 900 to 999, and objects must end by 899.
        const uint64_t endiannessAt = fileSize - metadataSize;
        ReadFileCache(*m_Reader, &endianness, m_ReadOffset + endiannessAt, 1);
        metadataStart = endiannessAt + 1;
        metadataLength = metadataSize - 1;
        // In this layout object offsets count from the start of the file, header included.
        dataStart = 0;
        dataEnd = endiannessAt;
    }
    // Any other value is refused before the metadata is parsed, since every number in it depends
    // on the byte order.
    if (endianness > 1)
        return Fail(kSerializedFileInvalidHeader);
    m_SwapEndian = endianness == 1;

    dynamic_array<uint8_t> metadata(kMemTempAlloc);
    // The read below fills every byte, so initialising them would be wasted work. The length was
    // bounded by the file's extent above, so a damaged header cannot ask for more memory than the
    // source has bytes.
    metadata.resize_uninitialized((size_t)metadataLength);
    if (metadataLength > 0)
        ReadFileCacheDirectWholeBlocks(*m_Reader, metadata.data(), m_ReadOffset + metadataStart, (size_t)metadataLength);
    // The data bounds are passed as positions in the source rather than in the file, which makes
    // each byteStart usable with the reader directly. A failure that set no error of its own is
    // reported as truncated metadata.
    if (!ParseMetadata(metadata.data(), metadata.data() + metadata.size(), m_ReadOffset + dataStart,
                       m_ReadOffset + dataEnd))
        return Fail(m_LoadError != kSerializedFileLoadSucceeded ? m_LoadError : kSerializedFileTruncatedMetadata);

    // Has to run before PatchDeprecatedClasses, which recognises the terrain script through the
    // script indices filled in here.
    if (version <= 10 && !ExtractLegacyScriptReferences())
        return Fail(kSerializedFileScriptExtractionFailed);
    PatchDeprecatedClasses();
    return 0;
}

// The sections follow each other without offsets or lengths, so each must be consumed exactly and
// in this order, even where its content is not needed. Returning false without setting m_LoadError
// means the data ran out or a count could not be right.
bool SerializedFile::ParseMetadata(const uint8_t* begin, const uint8_t* end, uint64_t dataStart, uint64_t dataEnd)
{
    SerializedFileMetadataReader reader(begin, end, m_SwapEndian);
    const uint32_t version = m_FormatVersion;

    if (version >= kFirstVersionWithEngineVersion)
        m_EngineVersion = reader.ReadString();
    if (version >= kFirstVersionWithTargetPlatform)
    {
        m_TargetPlatform = reader.ReadInt32();
        // Checked before the comparison, so that a truncated file is not reported as one built for
        // another platform.
        if (reader.Failed())
            return false;
        if (m_TargetPlatform != kPlayerTargetPlatform)
        {
            ErrorString(Format("The file can not be loaded because it was created for another build target that is not "
                               "compatible with this platform.\nPlease make sure to build AssetBundles using the build "
                               "target platform that it is used by.\nFile's Build target is: %d\n",
                               m_TargetPlatform));
            m_LoadError = kSerializedFileWrongTargetPlatform;
            return false;
        }
    }

    if (!ReadTypes(reader))
        return false;
    // Read only to move past it; without this the object count would be taken from the wrong
    // place.
    if (version >= 7 && version <= 13)
        reader.ReadInt32();
    if (!ReadObjectTable(reader, dataStart, dataEnd))
        return false;
    if (version >= kFirstVersionWithScriptTypes && !ReadScriptTypes(reader))
        return false;
    if (!ReadExternals(reader))
        return false;
    if (version >= 5)
        reader.ReadString();
    // Covers the reads above that were not checked one by one, such as the engine version and the
    // string just skipped.
    if (reader.Failed())
        return false;

    if (!ValidateObjectReferences())
        return false;
    return CheckEngineVersion();
}

// Fills m_Types, keyed by the type ids that the object entries refer to.
bool SerializedFile::ReadTypes(SerializedFileMetadataReader& reader)
{
    const uint32_t version = m_FormatVersion;
    int32_t count;
    if (version >= kFirstVersionWithTypeHashes)
    {
        m_HasTypeTrees = reader.Read<uint8_t>() != 0;
        count = reader.ReadInt32();
    }
    else
    {
        count = reader.ReadInt32();
        // Older formats have no flag: a list that is not empty implies that its entries carry
        // trees.
        m_HasTypeTrees = count > 0;
    }
    // Each entry takes at least its 4-byte key.
    if (reader.Failed() || count < 0 || (size_t)count > reader.Left() / 4)
        return false;

    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t key = reader.ReadInt32();
        Type type;
        if (version >= kFirstVersionWithTypeHashes)
        {
            // The script hash is present for script types only. Reading it for other keys would
            // shift everything after it by 16 bytes.
            if (IsTypeIDScript(key))
                type.m_ScriptID = ReadHash(reader);
            type.m_OldTypeHash = ReadHash(reader);
        }
        if (reader.Failed())
            return false;
        if (m_HasTypeTrees)
        {
            // The tree directly follows its entry and gives no length to skip by, so a tree that
            // cannot be read ends the parse.
            type.m_OldType = std::make_unique<TypeTree>(kMemTypeTree);
            if (!ReadTypeTree(*type.m_OldType, reader, (int)version))
            {
                m_LoadError = kSerializedFileInvalidTypeTree;
                return false;
            }
        }
        if (!m_Types.emplace(key, std::move(type)).second)
        {
            // Two entries for one key: the objects of that key would have no single layout.
            m_LoadError = kSerializedFileInvalidObjectTable;
            return false;
        }
    }
    return true;
}

bool SerializedFile::ReadObjectTable(SerializedFileMetadataReader& reader, uint64_t dataStart, uint64_t dataEnd)
{
    const uint32_t version = m_FormatVersion;
    const int32_t count = reader.ReadInt32();
    // An entry is at least 20 bytes (path id, start, size, key, class id, 2 more).
    if (reader.Failed() || count < 0 || (size_t)count > reader.Left() / 20)
        return false;
    // Reserved only after the check above: with 1000 bytes left, at most 50 entries can be asked
    // for, whatever the stored count says.
    m_Objects.reserve((size_t)count);

    // Files without type trees before version 13 list no types: the keys are class ids.
    const bool synthesizeTypes = version < kFirstVersionWithTypeHashes && m_Types.empty();
    for (int32_t i = 0; i < count; ++i)
    {
        const int64_t pathID = ReadPathID(reader, version);
        ObjectInfo info;
        const uint64_t start = reader.ReadUInt32();
        info.byteSize = reader.ReadUInt32();
        info.typeID = reader.ReadInt32();
        info.classID = reader.Read<uint16_t>();
        if (version >= kFirstVersionWithScriptTypes)
            info.scriptTypeIndex = reader.Read<int16_t>();
        else
        {
            // Older formats have two other bytes in this place. The index stays -1, meaning no
            // script, until ExtractLegacyScriptReferences sets it.
            reader.Skip(2);
            info.scriptTypeIndex = -1;
        }
        if (version >= kFirstVersionWithStrippedFlag)
            info.stripped = reader.Read<uint8_t>() != 0;
        if (reader.Failed())
            return false;

        // Absolute in the source; 64-bit sums of 32-bit values cannot wrap.
        info.byteStart = dataStart + start;
        // The end is exclusive. With data from 4096 to 8192, an object at offset 4000 of 96 bytes
        // ends exactly at 8192 and is accepted; one of 97 bytes is not.
        if (info.byteStart + info.byteSize > dataEnd)
        {
            m_LoadError = kSerializedFileObjectOutsideFile;
            return false;
        }
        if (!m_Objects.empty() && pathID <= m_Objects.back().first)
        {
            // The table is searched by bisection: it must be strictly ascending.
            m_LoadError = kSerializedFileInvalidObjectTable;
            return false;
        }
        // A synthesized type has no tree, so its objects are read straight through. The choice was
        // made before the loop because the first insertion makes m_Types non-empty. Otherwise an
        // unknown key rejects the file, so each accepted object has a type entry.
        if (synthesizeTypes)
            m_Types.try_emplace(info.typeID);
        else if (m_Types.find(info.typeID) == m_Types.end())
        {
            m_LoadError = kSerializedFileInvalidObjectTable;
            return false;
        }
        m_Objects.emplace_back(pathID, info);
    }
    return true;
}

// Object entries refer to this list by position, so the stored order must be kept. The smallest
// entry is a 4-byte file index and a 4-byte id, hence the division by 8.
bool SerializedFile::ReadScriptTypes(SerializedFileMetadataReader& reader)
{
    const int32_t count = reader.ReadInt32();
    if (reader.Failed() || count < 0 || (size_t)count > reader.Left() / 8)
        return false;
    m_ScriptTypes.reserve((size_t)count);
    for (int32_t i = 0; i < count; ++i)
    {
        LocalSerializedObjectIdentifier script;
        script.localSerializedFileIndex = reader.ReadInt32();
        script.localIdentifierInFile = ReadPathID(reader, m_FormatVersion);
        if (reader.Failed())
            return false;
        m_ScriptTypes.push_back(script);
    }
    return true;
}

bool SerializedFile::ReadExternals(SerializedFileMetadataReader& reader)
{
    const uint32_t version = m_FormatVersion;
    const int32_t count = reader.ReadInt32();
    // One byte an entry is a loose bound; a count that is still too large is caught by the check
    // inside the loop.
    if (reader.Failed() || count < 0 || (size_t)count > reader.Left())
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        FileIdentifier identifier;
        // This string is dropped, but it must be consumed to reach the GUID.
        if (version >= 6)
            reader.ReadString();
        if (version >= 5)
        {
            for (uint32_t& word : identifier.guid.data)
                word = reader.ReadUInt32();
            identifier.type = reader.ReadInt32();
        }
        identifier.pathName = reader.ReadString();
        if (reader.Failed())
            return false;
        // One refused path fails the whole file. Leaving out just that entry would shift the
        // positions of the later externals, by which references find them.
        if (!IsExternalPathAllowed(identifier.pathName))
        {
            ErrorString(Format("The file '%s' refers to the external file '%s', which lies outside the data folder and the "
                               "mounted archives. The file is not loaded.",
                               m_PathName.c_str(), identifier.pathName.c_str()));
            m_LoadError = kSerializedFileExternalOutsideData;
            return false;
        }
        m_Externals.push_back(std::move(identifier));
    }
    return true;
}

// The smallest valid index is -1, for no script. GetProduceData and PatchDeprecatedClasses index
// m_ScriptTypes without a check of the upper bound and rely on this pass.
bool SerializedFile::ValidateObjectReferences()
{
    // Script type indices name entries of the script-type list (read after the objects).
    for (const auto& entry : m_Objects)
    {
        const int16_t index = entry.second.scriptTypeIndex;
        if (index < -1 || (index >= 0 && (size_t)index >= m_ScriptTypes.size()))
        {
            m_LoadError = kSerializedFileInvalidObjectTable;
            return false;
        }
    }
    return true;
}

// Without type trees a layout difference cannot be detected, so the engine version has to match.
// Files with trees, files without objects and the builtin resources are exempt.
bool SerializedFile::CheckEngineVersion()
{
    if (m_Objects.empty() || m_HasTypeTrees || (m_Options & kIsBuiltinResourcesFile))
        return true;
    const size_t lineFeed = m_EngineVersion.find('\n');
    // When the string has a line feed, only the text after the first one counts and must be
    // exactly "2": "a\n2" matches, "a\n23" does not. Otherwise the whole string must equal the
    // expected version. A line feed at the very end is fine, as comparing from the string's end is
    // allowed and yields no match.
    const bool matches = lineFeed != std::string::npos ? m_EngineVersion.compare(lineFeed + 1, std::string::npos, "2") == 0
                                                       : m_EngineVersion == kExpectedEngineVersion;
    if (matches)
        return true;
    ErrorString(Format("Invalid serialized file version. File: \"%s\". Expected version: %s. Actual version: %s.",
                       m_PathName.c_str(), kExpectedEngineVersion, m_EngineVersion.c_str()));
    m_LoadError = kSerializedFileWrongEngineVersion;
    return false;
}

// Rebuilds the script-type list for formats up to version 10 by reading each script object's
// "m_Script" reference out of its stored bytes. The type tree supplies its position, so a script
// object without a tree fails the load.
bool SerializedFile::ExtractLegacyScriptReferences()
{
    for (auto& entry : m_Objects)
    {
        ObjectInfo& info = entry.second;
        if (info.classID != CLASS_RezuZarozuzer)
            continue;
        const auto type = m_Types.find(info.typeID);
        const TypeTree* tree = type != m_Types.end() ? type->second.m_OldType.get() : nullptr;
        if (tree == nullptr)
        {
            ErrorString("Script extraction failure");
            return false;
        }
        // The stored offset of "m_Script": the fixed sizes before it, padded where they align.
        uint64_t offset = 0;
        bool found = false;
        for (TypeTreeIterator child = tree->Root().Children(); !child.IsNull(); child = child.Next())
        {
            if (std::strcmp(child.Name(), "m_Script") == 0)
            {
                found = true;
                break;
            }
            // A negative size marks a field with no fixed length. The position of anything after
            // it is unknown, so the search ends with nothing found and the load fails.
            if (child->m_ByteSize < 0)
                break;
            offset += (uint64_t)child->m_ByteSize;
            // Rounds up to a multiple of 4: 13 becomes 16, and 12 stays 12.
            if (child->m_MetaFlag & kAlignBytesFlag)
                offset = (offset + 3) & ~(uint64_t)3;
        }
        // The reference must lie inside the object's stored bytes.
        if (!found || offset + 8 > info.byteSize)
        {
            ErrorString("Script extraction failure");
            return false;
        }
        // In these formats the reference is two 32-bit words, the file index and the local id.
        // They are read past the transfer classes, so the byte order has to be handled here.
        int32_t words[2];
        ReadFileCache(*m_Reader, words, (size_t)(info.byteStart + offset), sizeof(words));
        if (m_SwapEndian)
        {
            SwapEndianBytes(words[0]);
            SwapEndianBytes(words[1]);
        }
        LocalSerializedObjectIdentifier script;
        script.localSerializedFileIndex = words[0];
        script.localIdentifierInFile = (int64_t)words[1];

        // Objects with the same script share one entry, so the list grows with the number of
        // distinct scripts.
        auto existing = std::find(m_ScriptTypes.begin(), m_ScriptTypes.end(), script);
        if (existing == m_ScriptTypes.end())
        {
            // The index is stored in 16 signed bits; this limit keeps the highest one at 32766.
            if (m_ScriptTypes.size() >= (size_t)INT16_MAX)
            {
                ErrorString("Script extraction failure");
                return false;
            }
            m_ScriptTypes.push_back(script);
            // Adding an element may move the vector's storage, which invalidates the iterator from
            // the search.
            existing = m_ScriptTypes.end() - 1;
        }
        info.scriptTypeIndex = (int16_t)(existing - m_ScriptTypes.begin());
    }
    return true;
}

bool SerializedFile::IsBuiltinTerrainScript(const LocalSerializedObjectIdentifier& script) const
{
    // File indices count externals from 1, so 1 is m_Externals[0]; 0 and negative values name no
    // external.
    if (script.localSerializedFileIndex < 1 || (size_t)script.localSerializedFileIndex > m_Externals.size())
        return false;
    if (script.localIdentifierInFile != kBuiltinTerrainScriptLocalID)
        return false;
    const FileIdentifier& external = m_Externals[(size_t)script.localSerializedFileIndex - 1];
    return external.guid == kBuiltinResourcesGUID || external.pathName == kBuiltinResourcesPath;
}

// Changes the object table in memory, so lookups report the current class ids. typeID is left
// alone: it is the key under which the stored type tree is found.
void SerializedFile::PatchDeprecatedClasses()
{
    for (auto& entry : m_Objects)
    {
        ObjectInfo& info = entry.second;
        switch (info.classID)
        {
            case CLASS_RezuZarozuzer:
                if (info.scriptTypeIndex >= 0 && IsBuiltinTerrainScript(m_ScriptTypes[(size_t)info.scriptTypeIndex]))
                {
                    info.classID = CLASS_Terrain;
                    // Without this GetProduceData would still report a script, and ReadObject
                    // would treat the object as a script object.
                    info.scriptTypeIndex = -1;
                }
                break;
            case 241: info.classID = CLASS_AudioMixer; break;
            case 243: info.classID = CLASS_AudioMixerGroup; break;
            case 245: info.classID = CLASS_AudioMixerSnapshot; break;
            case 1012: info.classID = 1011; break;
            default: break;
        }
    }
}

// --- lookups -----------------------------------------------------------------------------------

const SerializedFile::ObjectInfo* SerializedFile::FindObject(int64_t pathID) const
{
    // Files mostly number their objects densely: try the place such a numbering puts it first.
    if (!m_Objects.empty() && pathID >= m_Objects.front().first)
    {
        // Unsigned arithmetic, because the distance between two ids can exceed the signed range.
        // If the first id is 1, id 5 is tried in slot 4; with ids 1, 2, 5 that slot does not exist
        // and the bisection below finds it.
        const uint64_t guess = (uint64_t)pathID - (uint64_t)m_Objects.front().first;
        if (guess < m_Objects.size() && m_Objects[(size_t)guess].first == pathID)
            return &m_Objects[(size_t)guess].second;
    }
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                                  [](const std::pair<int64_t, ObjectInfo>& entry, int64_t id) { return entry.first < id; });
    if (found == m_Objects.end() || found->first != pathID)
        return nullptr;
    return &found->second;
}

// Gives the class id after patching, or -1 for an unknown object.
int SerializedFile::GetClassID(int64_t pathID) const
{
    const ObjectInfo* info = FindObject(pathID);
    return info != nullptr ? (int)info->classID : -1;
}

// Null both for an unknown object and for a type stored without a tree. The tree remains owned by
// this file.
const TypeTree* SerializedFile::GetTypeTree(int64_t pathID) const
{
    const ObjectInfo* info = FindObject(pathID);
    if (info == nullptr)
        return nullptr;
    const auto type = m_Types.find(info->typeID);
    return type != m_Types.end() ? type->second.m_OldType.get() : nullptr;
}

// Appends to the array without clearing it, in ascending order of id. Classes that are unknown or
// have no factory are left out, since no object could be created for them.
void SerializedFile::GetAllFileIDs(dynamic_array<int64_t>& out) const
{
    for (const auto& entry : m_Objects)
    {
        const Object::RTTI* rtti = Object::ClassIDToRTTI(entry.second.classID);
        if (rtti != nullptr && rtti->factory != nullptr)
            out.push_back(entry.first);
    }
}

// On false the outputs are left untouched. An object without a script gets file index -1 and local
// id 0.
bool SerializedFile::GetProduceData(int64_t pathID, int& classID, LocalSerializedObjectIdentifier& scriptReference,
                                    MemLabelIdentifier& label) const
{
    const ObjectInfo* info = FindObject(pathID);
    if (info == nullptr)
        return false;
    classID = info->classID;
    label = m_ObjectMemLabel;
    if (info->scriptTypeIndex >= 0)
        scriptReference = m_ScriptTypes[(size_t)info->scriptTypeIndex];
    else
    {
        scriptReference.localSerializedFileIndex = -1;
        scriptReference.localIdentifierInFile = 0;
    }
    return true;
}

// --- objects -----------------------------------------------------------------------------------

bool SerializedFile::ReadObject(int64_t pathID, ObjectCreationMode mode, bool isPersistent, const TypeTree** outOldType,
                                bool* outDidReadTypeTree, Object& object)
{
    // Cleared first, so that every early return leaves the outputs defined.
    if (outDidReadTypeTree != nullptr)
        *outDidReadTypeTree = false;
    if (outOldType != nullptr)
        *outOldType = nullptr;
    const ObjectInfo* info = FindObject(pathID);
    if (info == nullptr || m_Reader == nullptr)
        return false;
    auto typeEntry = m_Types.find(info->typeID);
    if (typeEntry == m_Types.end())
        return false;
    Type& type = typeEntry->second;

    int equalState = type.m_EqualState;
    if (m_HasTypeTrees && type.m_OldType != nullptr && info->classID == object.GetClassID())
    {
        if (info->scriptTypeIndex < 0)
        {
            // Building a tree for comparison is costly, so for types without a script the result
            // is stored in the type and reused by its later objects.
            if (equalState == kLayoutUnknown)
                type.m_EqualState = equalState = CompareAgainstNewType(*type.m_OldType, object);
        }
        else if (s_TypeTreeRead == nullptr)
        {
            // A script object's layout is its script class's, known once it holds an instance of
            // its stored script; without a tolerant reader it is compared for each object (the
            // class may be reloaded while the file is open) and read straight through when the
            // layout is the same. With the reader installed, script objects take it, matching
            // their fields by name.
            equalState = BindStoredScript(*info, object) ? CompareAgainstNewType(*type.m_OldType, object) : kLayoutDifferent;
        }
    }

    object.SetIsPersistent(isPersistent);
    TransferInstructionFlags flags = m_Options | kReadWriteFromSerializedFile;
    if (m_SwapEndian)
        flags |= kSwapEndianess;
    if (mode == kObjectCreateFromLoadingThread)
        flags |= kThreadedSerialization;

    const size_t start = (size_t)info->byteStart;
    const size_t size = info->byteSize;
    size_t end = start;
    // A layout that was never compared counts as different: only a proven match, or a type with no
    // stored tree, is read straight through.
    if (type.m_OldType != nullptr && equalState != kLayoutSame)
    {
        if (s_TypeTreeRead == nullptr)
        {
            ErrorString(Format("The object %lld of '%s' (%s) was stored in another layout and no type-tree reader is "
                               "installed; it is left at its defaults.",
                               (long long)pathID, m_PathName.c_str(), object.GetClassName()));
            object.Reset();
            return false;
        }
        // The tolerant reader matches fields by name, so the reset gives those without a stored
        // counterpart their defaults.
        object.Reset();
        end = s_TypeTreeRead(object, *type.m_OldType, *m_Reader, start, size, flags, m_ObjectMemLabel,
                             m_ResourceImageGroup);
        if (outDidReadTypeTree != nullptr)
            *outDidReadTypeTree = true;
    }
    else if (m_SwapEndian)
    {
        StreamedBinaryRead<true> reader;
        reader.Init(flags, m_ObjectMemLabel).InitRead(*m_Reader, start, size);
        object.VirtualRedirectTransfer(reader);
        end = reader.GetCachedReader().End();
    }
    else
    {
        StreamedBinaryRead<false> reader;
        CachedReader& cache = reader.Init(flags, m_ObjectMemLabel);
        cache.InitRead(*m_Reader, start, size);
        cache.InitResourceImages(m_ResourceImageGroup);
        object.VirtualRedirectTransfer(reader);
        end = reader.GetCachedReader().End();
    }

    // Reading past the stored size shows that the layouts disagree: an object of 100 bytes whose
    // read ends at 104 is reported. The object keeps what was read and the call still returns
    // true.
    if (end > start + size)
    {
        if (info->classID == CLASS_RezuZarozuzer)
            ErrorString(Format("A script behaviour (%s) has a different serialization layout when loading. (Read %d bytes "
                               "but expected %d bytes)\nDid you #ifdef DERUD_EDITOR a section of your serialized "
                               "properties in any of your scripts?",
                               DescribeStoredScript(*info).c_str(), (int)(end - start), (int)size));
        else
            ErrorString(Format("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                               object.GetClassName(), (int)(end - start), (int)size));
    }

    if (outOldType != nullptr)
        *outOldType = type.m_OldType.get();
    // Applied after the read, so that nothing the read puts into the object can replace the flags.
    if (m_Options & kIsBuiltinResourcesFile)
        object.SetHideFlags(kAllHideFlags);
    return true;
}

// Builds the current tree from the live object, which is why a script object must be bound to its
// script beforehand. The temporary tree is discarded on return; only the verdict is kept.
int SerializedFile::CompareAgainstNewType(const TypeTree& stored, Object& object) const
{
    TypeTree current(kMemTempAlloc);
    GenerateTypeTree(object, current, m_Options | kTypeTreeForComparison);
    return IsStreamedBinaryCompatible(stored.Root(), current.Root()) ? kLayoutSame : kLayoutDifferent;
}

// False when no bind function is installed, when the script has no instance id, or when binding
// itself fails. ReadObject then takes the layout as different.
bool SerializedFile::BindStoredScript(const ObjectInfo& info, Object& object) const
{
    if (s_BindScript == nullptr)
        return false;
    const int scriptInstanceID = StoredScriptInstanceID(info);
    return scriptInstanceID != 0 && s_BindScript(object, scriptInstanceID);
}

// Returns 0 when the object has no script reference.
int SerializedFile::StoredScriptInstanceID(const ObjectInfo& info) const
{
    if (info.scriptTypeIndex < 0 || (size_t)info.scriptTypeIndex >= m_ScriptTypes.size())
        return 0;
    // Resolved as the read resolves its "m_Script": in the namespace of the file being read.
    int scriptInstanceID = 0;
    LocalSerializedObjectIdentifierToInstanceID(m_ScriptTypes[(size_t)info.scriptTypeIndex], scriptInstanceID);
    return scriptInstanceID;
}

// Used only for error text, so a missing function or an empty name falls back to a general phrase
// instead of failing.
std::string SerializedFile::DescribeStoredScript(const ObjectInfo& info) const
{
    const int scriptInstanceID = StoredScriptInstanceID(info);
    const std::string name =
        scriptInstanceID != 0 && s_ScriptClassName != nullptr ? s_ScriptClassName(scriptInstanceID) : std::string();
    if (name.empty())
        return "script unknown or not yet loaded";
    return "probably " + name + "?";
}

// --- scene loading ids -------------------------------------------------------------------------

bool CalculateSceneInstanceIDRange(int lastInstanceID, const int64_t* localIdentifiers, size_t count,
                                   SceneInstanceIDRange& range)
{
    int64_t largest = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // A negative id would fall before the start of the range, so a single one refuses the
        // whole list.
        if (localIdentifiers[i] < 0)
            return false;
        largest = std::max(largest, localIdentifiers[i]);
    }
    // In 64 bits: the largest local id of a hostile file may be anything up to 2^63 - 1.
    const int64_t first = (int64_t)lastInstanceID + 2;
    // Dividing the room left, instead of doubling the id, avoids overflow for huge ids. With a
    // last instance id of 100 and a largest local id of 5, the range runs from 102 to 112. An
    // empty list gives 102 to 102, and on failure the range is not written.
    if (first > INT_MAX || largest > (INT_MAX - first) / 2)
        return false;
    range.first = (int)first;
    range.last = (int)(first + 2 * largest);
    return true;
}
