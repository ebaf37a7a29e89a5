/*
 * Answers the app's questions about its bundle, language and disk space through C functions. Text
 * leaves as heap copies, so nothing returned points into this code's own strings. Disk space comes
 * from a replaceable source or, with none set, from the documents folder; a failure is logged and
 * answered with 0.
 */
#include "Libraries/Plugins/iOS/Device/NativeFunctions.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/Derud/ApplicationInfoShell.h"
#include "Classes/Derud/DerudFolders.h"
#include "Classes/Derud/DeviceSettings.h"
#include "Libraries/Plugins/iOS/Device/DeviceLog.h"

namespace
{
DiskSpaceSource* s_DiskSpaceSource = nullptr;

char* CopyForCaller(const std::string& text) { return strdup(text.c_str()); }

bool ReadDocumentsDiskSpace(DiskSpace& space, int& error)
{
    // A set source replaces the folder entirely: its failure is reported, not retried with
    // statvfs.
    if (s_DiskSpaceSource)
        return s_DiskSpaceSource->Read(space, error);
    return ReadDiskSpaceOfFolder(DerudDocumentsDir(), space, error);
}
}

void SetDiskSpaceSource(DiskSpaceSource* source) { s_DiskSpaceSource = source; }

bool ReadDiskSpaceOfFolder(const char* folder, DiskSpace& space, int& error)
{
    if (folder == nullptr)
    {
        error = ENOENT;
        return false;
    }
    struct statvfs fs;
    if (statvfs(folder, &fs) != 0)
    {
        error = errno;
        return false;
    }
    // Both factors are widened to 64 bits before the product, which could overflow a narrower
    // type.
    space.total = uint64_t(fs.f_blocks) * uint64_t(fs.f_frsize);
    space.free = uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize);
    return true;
}

extern "C" char* _GetBundleVersion() { return CopyForCaller(MainBundleInfoString("CFBundleVersion")); }

extern "C" char* _GetApplicationName() { return CopyForCaller(MainBundleInfoString("CFBundleName")); }

extern "C" char* _GetUserLanguage()
{
    // No language list is an empty answer, as a missing bundle entry is: the app asks again
    // next time instead of keeping a guess.
    const char* language = DerudSystemLanguage();
    return CopyForCaller(language != nullptr ? language : "");
}

extern "C" uint64_t _GetFreeDiskspace()
{
    DiskSpace space;
    int error = 0;
    if (!ReadDocumentsDiskSpace(space, error))
    {
        DeviceLog("Error Obtaining System Memory Info: Domain = NSPOSIXErrorDomain, Code = %d", error);
        return 0;
    }
    // The shift rounds down to whole MiB: 3145727 bytes are logged as 2, while the return value
    // keeps every byte.
    DeviceLog("Memory Capacity of %llu MiB with %llu MiB Free memory available.",
              (unsigned long long)(space.total >> 20), (unsigned long long)(space.free >> 20));
    return space.free;
}
