/*
 * Supplies the fallbacks for the operations a handler may leave out, so a derived class overrides
 * just what its kind of path can do. Many of them go through NotSupported, which records the error
 * on the entry and yields the false they return; the others give a neutral value and leave
 * lastError as it was.
 */
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

bool FileSystemHandler::NotSupported(const FileEntryData& entry)
{
    // Writes through a const reference, so the entry must not be an object defined const: changing
    // one is undefined behaviour.
    const_cast<FileEntryData&>(entry).lastError = kFileErrorNotSupported;
    return false;
}

bool FileSystemHandler::Parent(const FileEntryData&, std::string&) { return false; }
const char* FileSystemHandler::Filename(const FileEntryData&) { return nullptr; }
bool FileSystemHandler::IsHidden(const FileEntryData& entry) { return NotSupported(entry); }
bool FileSystemHandler::IsSymLink(const FileEntryData& entry) { return NotSupported(entry); }

DateTime FileSystemHandler::LastModified(const FileEntryData& entry)
{
    // Called for lastError alone, since the default DateTime does not tell the caller why there is
    // no time.
    NotSupported(entry);
    return DateTime();
}

bool FileSystemHandler::IsLocked(const FileEntryData& entry) { return NotSupported(entry); }
bool FileSystemHandler::HasFastHash(const FileEntryData&, Hash128&) { return false; }
bool FileSystemHandler::SetFlags(FileEntryData&, uint32_t, uint32_t) { return false; }
bool FileSystemHandler::CreateAsFile(FileEntryData&) { return false; }

bool FileSystemHandler::MoveToTrash(FileEntryData& entry)
{
    Delete(entry, true);
    return true;
}

bool FileSystemHandler::Target(const FileEntryData& entry, FileSystemEntry&) { return NotSupported(entry); }
bool FileSystemHandler::Lock(FileEntryData& entry, FileLockMode) { return NotSupported(entry); }
// The error is recorded on the source; the destination entry is left untouched.
bool FileSystemHandler::Copy(FileEntryData& from, FileEntryData&) { return NotSupported(from); }
bool FileSystemHandler::AtomicMove(FileEntryData& from, FileEntryData&) { return NotSupported(from); }
DerudGUID FileSystemHandler::GetAssetGUID(const FileEntryData&) { return DerudGUID(); }
bool FileSystemHandler::MakeLocal(FileEntryData& entry, bool) { return NotSupported(entry); }
bool FileSystemHandler::Touch(FileEntryData& entry) { return NotSupported(entry); }
