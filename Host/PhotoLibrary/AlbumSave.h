#pragma once

#include <functional>
#include <string>

// Saving a movie to the photo album: the album of this machine is the folder
// "<Videos>/<album name>/" (the Videos folder of the library in use), and a saved movie is a
// copy of the file under a name not yet taken there ("Movie 3.mov", then "Movie 3 (2).mov" ...),
// written whole or not at all (through "<name>.part" and a rename that never replaces).
namespace host
{
// Whether the album takes the file: a regular file that the movie libraries open as QuickTime
// or MPEG-4 with an H.264 video stream. Any thread.
bool IsVideoCompatibleWithSavedPhotosAlbum(const std::string& path);

// The name of the `attempt`-th try for `fileName` (1: the name itself, 2: "stem (2).ext" ...).
std::string AlbumFileName(const std::string& fileName, int attempt);

// Copies `source` into `albumFolder` (made when missing) under the first free name; the saved
// path, or empty with `error`. Any thread; saves running at once never take the same name.
std::string CopyIntoAlbum(const std::string& source, const std::string& albumFolder, std::string& error);

// The album folder for `albumName` in the library in use. Main thread.
std::string AlbumFolder(const std::string& albumName);

// Saves on a global-queue worker; `done` runs on that worker with the saved path, or an empty
// path and the error. The source is left as it is in every case.
typedef std::function<void(const std::string& savedPath, const std::string& error)> AlbumSaveHandler;
void SaveVideoToAlbum(const std::string& source, const std::string& albumName, AlbumSaveHandler done);
}
