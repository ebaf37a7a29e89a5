#pragma once

// Opening written archives again in the archive tests (header only).

#include <memory>
#include <string>

#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"

namespace archivetest
{
struct ReaderDeleter
{
    void operator()(ArchiveStorageReader* reader) const { reader->Release(kMemFile); }
};
using ReaderPtr = std::unique_ptr<ArchiveStorageReader, ReaderDeleter>;

// A reader on the archive at `path`; its Initialize result through `result`.
inline ReaderPtr OpenReader(const std::string& path, int* result)
{
    ReaderPtr reader(DERUD_NEW(ArchiveStorageReader, kMemFile)());
    *result = reader->Initialize(path);
    return reader;
}

// The bytes of the data stream at offset, or "<failed>".
inline std::string ReadStream(ArchiveStorageReader& reader, uint64_t offset, uint64_t size)
{
    std::string out(size, '\0');
    uint64_t got = 0;
    if (!reader.Read(offset, size, size != 0 ? &out[0] : nullptr, &got))
        return "<failed>";
    out.resize(got);
    return out;
}
}
