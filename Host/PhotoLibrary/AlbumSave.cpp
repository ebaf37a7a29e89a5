/*
 * Decides whether a movie suits the album and copies movies into it under a free name. A save
 * works out the folder on the calling thread, then a worker tries numbered names until a write
 * that refuses to replace succeeds. The compatibility check stands apart: saving does not run it.
 */
#include "Host/PhotoLibrary/AlbumSave.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "Host/MoviePlayer/MovieLibraries.h"
#include "Host/PhotoLibrary/FileWrites.h"
#include "Host/PhotoLibrary/PhotoLibrary.h"
#include "Host/RunLoop/GlobalQueue.h"

namespace host
{
namespace
{
// Well past any album a child fills; a folder this full is refused instead of searched on.
constexpr int kMaxNameAttempts = 10000;

bool IsQuickTimeOrMpeg4(const char* formatName)
{
    // FFmpeg names this demuxer with a comma-separated list that holds both "mov" and "mp4", hence
    // a search within the name, not a comparison.
    const std::string_view names = formatName != nullptr ? formatName : "";
    return names.find("mov") != std::string_view::npos || names.find("mp4") != std::string_view::npos;
}

bool HasH264Video(const MovieLibraries& av, const std::string& path)
{
    AVFormatContext* context = nullptr;
    // On failure avformat_open_input frees the context itself, so there is nothing to close here.
    if (av.avformat_open_input(&context, path.c_str(), nullptr, nullptr) != 0)
        return false;
    bool found = false;
    // The container is tested first because finding the stream info may read and decode part of
    // the file.
    if (IsQuickTimeOrMpeg4(context->iformat->name) && av.avformat_find_stream_info(context, nullptr) >= 0)
        for (unsigned i = 0; i < context->nb_streams && !found; ++i)
        {
            const AVCodecParameters* codec = context->streams[i]->codecpar;
            found = codec->codec_type == AVMEDIA_TYPE_VIDEO && codec->codec_id == AV_CODEC_ID_H264;
        }
    av.avformat_close_input(&context);
    return found;
}
}

bool IsVideoCompatibleWithSavedPhotosAlbum(const std::string& path)
{
    uint64_t size = 0;
    std::string error;
    // The descriptor serves only to establish that this is a readable regular file; the movie
    // library opens the path itself.
    const int fd = OpenRegularFileForReading(path, UINT64_MAX, size, error);
    if (fd < 0)
        return false;
    ::close(fd);
    const MovieLibraries* av = OpenMovieLibraries(nullptr);
    return av != nullptr && HasH264Video(*av, path);
}

std::string AlbumFileName(const std::string& fileName, int attempt)
{
    if (attempt <= 1)
        return fileName;
    const size_t dot = fileName.rfind('.');
    // A leading dot does not begin an extension: attempt 2 turns ".mov" into ".mov (2)", but
    // "a.b.mov" into "a.b (2).mov".
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? fileName.substr(0, dot) : fileName;
    const std::string extension = hasExtension ? fileName.substr(dot) : std::string();
    return stem + " (" + std::to_string(attempt) + ")" + extension;
}

std::string CopyIntoAlbum(const std::string& source, const std::string& albumFolder, std::string& error)
{
    uint64_t size = 0;
    const int in = OpenRegularFileForReading(source, UINT64_MAX, size, error);
    if (in < 0)
        return std::string();
    std::error_code made;
    // The error_code overload does not throw; if the folder could not be made, the write below
    // fails.
    std::filesystem::create_directories(albumFolder, made);
    const std::string fileName = std::filesystem::path(source).filename().string();
    std::string saved;
    for (int attempt = 1; attempt <= kMaxNameAttempts && saved.empty(); ++attempt)
    {
        const std::string candidate = albumFolder + "/" + AlbumFileName(fileName, attempt);
        // This spares copying a whole movie towards a name already taken. It does not reserve the
        // name: the rename that refuses to replace decides, and EEXIST from it moves on to the
        // next number.
        if (::access(candidate.c_str(), F_OK) == 0)
            continue;
        ::lseek(in, 0, SEEK_SET);
        // The source is rewound before each write because an earlier attempt may have read it to
        // the end.
        const int code = WriteThroughPart(candidate, PartRename::kNoReplace,
                                          [in](int out, std::string& why) { return CopyDescriptor(in, out, why); }, error);
        if (code == 0)
            saved = candidate;
        else if (code != EEXIST)
            break;   // a real failure: another name would fail the same way
    }
    ::close(in);
    // When every name was skipped as taken, no write has run to set an error, so one is made here.
    if (saved.empty() && error.empty())
        error = albumFolder + ": no free name for " + fileName;
    // An attempt that lost its name to another save may have left a message behind; success must
    // return none.
    if (!saved.empty())
        error.clear();
    return saved;
}

std::string AlbumFolder(const std::string& albumName) { return GetPhotoLibrary().Folders().videos + "/" + albumName; }

void SaveVideoToAlbum(const std::string& source, const std::string& albumName, AlbumSaveHandler done)
{
    const std::string folder = AlbumFolder(albumName);
    // The folder is resolved before this point because the library is consulted on the main
    // thread. The captures are copies, since the worker may run after the caller's strings are
    // gone.
    DispatchGlobal([source, folder, done] {
        std::string error;
        const std::string saved = CopyIntoAlbum(source, folder, error);
        done(saved, error);
    });
}
}
