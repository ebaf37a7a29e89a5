/*
 * Makes several handlers act as one: the chain is itself a handler and passes requests on to its
 * members. Questions about an existing item, such as its size or kind, go to the one handler
 * FirstExisting picks; many other operations are given to AnyHandler as a small function to run on
 * a handler. The loops here go from the last handler pushed to the first, so a later one hides an
 * earlier one that has the same path. Enumerate is different and merges what all of them list.
 */
#include "Runtime/VirtualFileSystem/HandlerChain.h"

#include <cstring>

#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

void HandlerChain::PushHandler(FileSystemHandler* handler)
{
    // Null is dropped here because the loops call through the stored pointers without a check.
    // Push order matters: the handler pushed last is asked first.
    if (handler != nullptr)
        m_Handlers.push_back(handler);
}

void HandlerChain::InitializeFileEntry(FileEntryData& entry)
{
    // Binding the entry to the chain, not to a member, lets later operations on it consider every
    // handler again.
    entry.handler = this;
    entry.ioHandler = this;
}

FileSystemHandler* HandlerChain::FirstExisting(const FileEntryData& entry)
{
    // The index is tested before it is decremented, so three handlers are visited as 2, 1, 0 and
    // an empty chain skips the body. A plain i >= 0 test would never end, as size_t is unsigned.
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        if (m_Handlers[i]->Exists(entry))
            return m_Handlers[i];
    }
    return nullptr;
}

bool HandlerChain::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior)
{
    // On success the entry is left as the opening handler bound it, so reads, writes and the close
    // go to that handler without passing through the chain.
    if (AnyHandler([&](FileSystemHandler* h) { return h->Open(entry, permission, behavior); }))
        return true;
    // A handler that failed may have bound the entry to itself; it stays the chain's.
    InitializeFileEntry(entry);
    return false;
}

uint64_t HandlerChain::Size(const FileEntryData& entry)
{
    FileSystemHandler* found = FirstExisting(entry);
    // 0 stands for an empty file as well as for an item no handler has; Exists tells them apart.
    return found != nullptr ? found->Size(entry) : 0;
}

bool HandlerChain::CanHandle(const char* path)
{
    return AnyHandler([&](FileSystemHandler* h) { return h->CanHandle(path); });
}

std::string HandlerChain::ToAbsolute(const char* path)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        std::string result = m_Handlers[i]->ToAbsolute(path);
        // A handler that gives the path back unchanged counts as having no answer, and the next
        // one is asked. A path that none of them changes is returned as it came.
        if (result != path)
            return result;
    }
    return path;
}

bool HandlerChain::IsAbsoluteFilePath(const char* path)
{
    return AnyHandler([&](FileSystemHandler* h) { return h->IsAbsoluteFilePath(path); });
}

bool HandlerChain::Parent(const FileEntryData& entry, std::string& parent)
{
    return AnyHandler([&](FileSystemHandler* h) { return h->Parent(entry, parent); });
}

const char* HandlerChain::Filename(const FileEntryData& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        // Null, which is also the base class's answer, means the handler has no name to give, so
        // the search goes on.
        if (const char* name = m_Handlers[i]->Filename(entry))
            return name;
    }
    return nullptr;
}

bool HandlerChain::IsDir(const FileEntryData& entry)
{
    FileSystemHandler* found = FirstExisting(entry);
    return found != nullptr && found->IsDir(entry);
}

bool HandlerChain::IsHidden(const FileEntryData& entry)
{
    FileSystemHandler* found = FirstExisting(entry);
    // Just the handler that has the item is asked. If it does not support the question its false
    // is final, and older handlers are not tried.
    return found != nullptr && found->IsHidden(entry);
}

bool HandlerChain::IsSymLink(const FileEntryData& entry)
{
    FileSystemHandler* found = FirstExisting(entry);
    return found != nullptr && found->IsSymLink(entry);
}

DateTime HandlerChain::LastModified(const FileEntryData& entry)
{
    FileSystemHandler* found = FirstExisting(entry);
    // An item that no handler has gives the same default DateTime as a handler that does not
    // support times.
    return found != nullptr ? found->LastModified(entry) : DateTime();
}

bool HandlerChain::IsLocked(const FileEntryData& entry)
{
    return AnyHandler([&](FileSystemHandler* h) { return h->IsLocked(entry); });
}

bool HandlerChain::HasFastHash(const FileEntryData& entry, Hash128& hash)
{
    return AnyHandler([&](FileSystemHandler* h) { return h->HasFastHash(entry, hash); });
}

bool HandlerChain::SetFlags(FileEntryData& entry, uint32_t which, uint32_t values)
{
    return AnyHandler([&](FileSystemHandler* h) { return h->SetFlags(entry, which, values); });
}

bool HandlerChain::CreateAsFile(FileEntryData& entry)
{
    return AnyHandler([&](FileSystemHandler* h) { return h->CreateAsFile(entry); });
}

bool HandlerChain::CreateAsDir(FileEntryData& entry)
{
    return AnyHandler([&](FileSystemHandler* h) { return h->CreateAsDir(entry); });
}

bool HandlerChain::Delete(FileEntryData& entry, bool recursive)
{
    return AnyHandler([&](FileSystemHandler* h) { return h->Delete(entry, recursive); });
}

bool HandlerChain::MoveToTrash(FileEntryData& entry)
{
    // Returns the result of the chain's Delete, where the base version reports true regardless.
    // The members' own MoveToTrash is not called.
    return Delete(entry, true);
}

bool HandlerChain::Target(const FileEntryData& entry, FileSystemEntry& target)
{
    return AnyHandler([&](FileSystemHandler* h) { return h->Target(entry, target); });
}

bool HandlerChain::Lock(FileEntryData& entry, FileLockMode mode)
{
    return AnyHandler([&](FileSystemHandler* h) { return h->Lock(entry, mode); });
}

bool HandlerChain::Copy(FileEntryData& from, FileEntryData& to)
{
    return AnyHandler([&](FileSystemHandler* h) { return h->Copy(from, to); });
}

bool HandlerChain::AtomicMove(FileEntryData& from, FileEntryData& to)
{
    return AnyHandler([&](FileSystemHandler* h) { return h->AtomicMove(from, to); });
}

DerudGUID HandlerChain::GetAssetGUID(const FileEntryData& entry)
{
    for (size_t i = m_Handlers.size(); i-- > 0;)
    {
        DerudGUID guid = m_Handlers[i]->GetAssetGUID(entry);
        // An invalid GUID counts as no answer, so an older handler can still supply one.
        if (guid.IsValid())
            return guid;
    }
    return DerudGUID();
}

bool HandlerChain::MakeLocal(FileEntryData& entry, bool flag)
{
    return AnyHandler([&](FileSystemHandler* h) { return h->MakeLocal(entry, flag); });
}

bool HandlerChain::Enumerate(const char* path, FileEntryInfoArray* out, bool recursive, void** cursor, FileEnumerationFlag flags)
{
    // Every handler is asked even after one has succeeded, since |= does not short-circuit. All
    // append to the same array: 3 items from one and 2 from another add 5, and a path both have
    // can appear twice. The result is true if at least one listing succeeded.
    bool any = false;
    for (size_t i = m_Handlers.size(); i-- > 0;)
        any |= m_Handlers[i]->Enumerate(path, out, recursive, cursor, flags);
    return any;
}

bool HandlerChain::Exists(const FileEntryData& entry)
{
    return FirstExisting(entry) != nullptr;
}
