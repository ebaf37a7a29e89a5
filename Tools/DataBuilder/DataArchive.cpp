/*
 * Packs a list of files from a data folder into one compressed archive beside them, and removes
 * such an archive again. Members are read whole, one at a time, in the order given, and the first
 * failure ends the loop and leads to one shared clean-up. The caller must have finished writing
 * the loose files, since their bytes are read back from disk.
 */
#include "Tools/DataBuilder/DataArchive.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Tools/ArchiveCompressors/ToolsCompressors.h"

const char kPlayerDataArchiveName[] = "data.zoriv3o";

namespace
{
// The player reads files of a few MiB at a time; 128 KiB blocks keep a random read to one or
// two block decodes.
constexpr uint32_t kChunkSize = 128 * 1024;
}

bool WritePlayerDataArchive(const std::string& dataFolder, const std::vector<std::string>& members, std::string& error)
{
    const std::string final = dataFolder + "/" + kPlayerDataArchiveName;
    const std::string building = final + ".part";
    ScopedLogCapture log;
    ArchiveStorageCreator creator(&CreateToolsCompressor);
    bool ok = creator.Initialize(building, true, false) && creator.BeginBlock(kCompressionLz4, kCompressionLevelMaximum, kChunkSize);
    uint64_t offset = 0;
    for (size_t i = 0; ok && i < members.size(); ++i)
    {
        std::ifstream in(dataFolder + "/" + members[i], std::ios::binary);
        if (!in)
        {
            error = dataFolder + "/" + members[i] + ": cannot be read for the data archive";
            ok = false;
            break;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const uint32_t flags = ArchiveStorageHeader::IsSerializedFileAssetFilePath(members[i]) ? uint32_t(ArchiveStorageHeader::kNodeSerializedFile) : 0u;
        // The node's offset counts uncompressed bytes: members of 100 and 50 bytes get offsets 0
        // and 100, and an empty member shares its offset with the one after it.
        ok = creator.AppendData(bytes.data(), bytes.size()) && creator.AppendRawNode(members[i], flags, offset, bytes.size());
        offset += bytes.size();
    }
    ok = ok && creator.Finalize(nullptr);
    std::error_code ignored;
    if (ok)
    {
        std::filesystem::rename(building, final, ignored);
        ok = !ignored;
    }
    if (!ok)
    {
        std::filesystem::remove(building, ignored);
        std::filesystem::remove(building + ".tmp", ignored);
        // An unreadable member has already set a more exact error, which is kept; otherwise the
        // last captured log line, if there is one, gives the reason.
        if (error.empty())
            error = final + ": " + (log.Lines().empty() ? std::string("cannot be written") : log.Lines().back());
    }
    return ok;
}

void RemovePlayerDataArchive(const std::string& dataFolder)
{
    std::error_code ignored;
    std::filesystem::remove(dataFolder + "/" + kPlayerDataArchiveName, ignored);
}
