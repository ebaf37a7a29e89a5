/*
 * Writes bundle archives and the JSON list that names them with their hashes and checksums. Both
 * writers build the output under the final name plus ".part" and rename it only once everything
 * has been written, so a failed write does not leave a half-written file under the final name.
 */
#include "Tools/DataBuilder/BundleArchives.h"

#include <filesystem>
#include <fstream>

#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Tools/ArchiveCompressors/ToolsCompressors.h"

namespace
{
const uint32_t kBundleChunkSize = 128 * 1024;

// Any other name, an empty or misspelt one included, gives LZ4 without an error.
CompressionType CompressionOf(const std::string& name)
{
    if (name == "lzma")
        return kCompressionLzma;
    if (name == "lz4hc")
        return kCompressionLz4HC;
    if (name == "none")
        return kCompressionNone;
    return kCompressionLz4;
}

// Used on paths that already have an error to report, where a file that was never created is no
// further problem.
void RemoveQuietly(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}
}

bool WriteBundleArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members,
                        const BundleArchiveLayout& layout, uint32_t& crc, std::string& error)
{
    const std::string building = path + ".part";
    // Declared before the creator so that it captures what is logged during the work; the last
    // line becomes the error text.
    ScopedLogCapture log;
    ArchiveStorageCreator creator(&CreateToolsCompressor);
    const CompressionType type = CompressionOf(layout.compression);
    bool ok = creator.Initialize(building, layout.blocksInfoFirst, layout.web);
    if (ok)
        ok = layout.streamed ? creator.BeginStreamBlock(type, kCompressionLevelMaximum)
                             : creator.BeginBlock(type, kCompressionLevelMaximum, kBundleChunkSize);
    // Members lie end to end, and offsets count their bytes before compression: sizes 100 and 50
    // give offsets 0 and 100.
    uint64_t offset = 0;
    for (const auto& [node, bytes] : members)
    {
        // After a failure the remaining members are skipped, as is Finalize.
        ok = ok && creator.AppendData(bytes.data(), bytes.size()) &&
             creator.AppendRawNode(node, ArchiveStorageHeader::kNodeSerializedFile, offset, bytes.size());
        offset += bytes.size();
    }
    // The checksum is passed out before the rename, so crc counts only when the function returns
    // true.
    ok = ok && creator.Finalize(&crc);
    std::error_code failed;
    if (ok)
    {
        std::filesystem::rename(building, path, failed);
        ok = !failed;
    }
    if (!ok)
    {
        RemoveQuietly(building);
        RemoveQuietly(building + ".tmp");
        error = path + ": " + (log.Lines().empty() ? std::string("cannot be written") : log.Lines().back());
    }
    return ok;
}

bool WriteBundleList(const std::string& path, const std::vector<BuiltBundleEntry>& bundles, std::string& error)
{
    std::string text = "[\n";
    for (size_t i = 0; i < bundles.size(); ++i)
    {
        const BuiltBundleEntry& b = bundles[i];
        text += "    {\"name\": \"" + b.name + "\", \"hash\": \"" + b.hash + "\", \"crc\": " + std::to_string(b.crc) + "}";
        text += i + 1 < bundles.size() ? ",\n" : "\n";
    }
    text += "]\n";
    const std::string building = path + ".part";
    {
        // The inner scope closes the file before it is renamed. The flush is tested first, because
        // buffered text may meet a full disk only then.
        std::ofstream out(building, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
        {
            RemoveQuietly(building);
            error = path + ": cannot be written";
            return false;
        }
    }
    std::error_code failed;
    std::filesystem::rename(building, path, failed);
    if (failed)
    {
        RemoveQuietly(building);
        error = path + ": cannot be written";
        return false;
    }
    return true;
}
