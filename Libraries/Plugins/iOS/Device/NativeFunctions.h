#pragma once

#include <cstdint>

// The device-function plug-in: bundle version and name, the user's language and the free space
// of the documents folder's file system, as plain C functions the app calls (DllImport
// "__Internal"). The strings are strdup copies the caller frees once with free. Main thread.
extern "C"
{
// The information dictionary's "CFBundleVersion" / "CFBundleName"; empty when absent.
char* _GetBundleVersion();
char* _GetApplicationName();
// The system language ("pt-BR"), "en" when the environment names none.
char* _GetUserLanguage();
// Free bytes of the documents folder's file system (what an unprivileged writer may use); 0 when
// it cannot be read.
uint64_t _GetFreeDiskspace();
}

// Where the free space comes from: statvfs of the documents folder, or a test's source.
struct DiskSpace
{
    uint64_t total = 0;
    uint64_t free = 0;
};
class DiskSpaceSource
{
public:
    virtual ~DiskSpaceSource() = default;
    // False with an errno value when the space cannot be read.
    virtual bool Read(DiskSpace& space, int& error) = 0;
};
// Null restores the documents folder's. Not owned. Main thread.
void SetDiskSpaceSource(DiskSpaceSource* source);

// The file system holding `folder`: total = f_blocks x f_frsize, free = f_bavail x f_frsize.
bool ReadDiskSpaceOfFolder(const char* folder, DiskSpace& space, int& error);
