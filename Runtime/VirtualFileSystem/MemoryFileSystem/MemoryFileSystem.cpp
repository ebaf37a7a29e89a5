/*
 * Keeps files and directories in memory as an ordered map from normalized path keys to nodes.
 * Paths are routed here by the mount prefix, and KeyOf turns a path into the lower-case key under
 * which its node is looked up. Open puts a MemoryFile over the node's bytes into the entry; reads,
 * writes and seeks then go to that object without a map lookup, until Close clears the node's open
 * mark. The map and the node fields are guarded by m_Mutex, while the bytes are reference-counted,
 * so an open file outlives the deletion of its node.
 */
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MultiBlocksMemoryFileData.h"

MemoryFileSystem::MemoryFileSystem(const char* mountPath) : m_MountPath(mountPath != nullptr ? mountPath : "")
{
    // "mem:/" is stored as "mem:", so the mount ends in its colon and StartsWithMountPath treats
    // it as a scheme.
    if (!m_MountPath.empty() && m_MountPath.back() == '/')
        m_MountPath.pop_back();
    // The root is a directory node under the empty key. Enumerate needs it to list the top level,
    // and Delete refuses the empty key so that it stays.
    FindNodeOrCreate(std::string(), true);
}

MemoryFileSystem::~MemoryFileSystem()
{
    for (auto& item : m_Nodes)
        DestroyNode(item.second);
    m_Nodes.clear();
}

// --- keys and nodes

std::string MemoryFileSystem::KeyOf(const char* path) const
{
    std::string text = path != nullptr ? path : "";
    // With the mount "mem:", the path "mem:/Dir/File.TXT/" loses the mount, then the leading
    // slashes, then one trailing slash, and ends as "dir/file.txt". A path without the mount, such
    // as "Dir/File.TXT", gives the same key.
    if (StartsWithMountPath(text.c_str()))
        text.erase(0, m_MountPath.size());
    size_t start = 0;
    while (start < text.size() && text[start] == '/')
        ++start;
    text.erase(0, start);
    if (!text.empty() && text.back() == '/')
        text.pop_back();
    for (char& c : text)
    {
        // Only ASCII letters are folded, so names that differ just in their case are one file, and
        // the bytes of other UTF-8 characters stay as they are.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

MemoryFileSystem::Node* MemoryFileSystem::FindNode(const std::string& key)
{
    // Callers other than the constructor hold m_Mutex, and may use the node only while they do,
    // since Delete can destroy it afterwards.
    NodeMap::iterator it = m_Nodes.find(key);
    return it != m_Nodes.end() ? it->second : nullptr;
}

MemoryFileSystem::Node* MemoryFileSystem::FindNodeOrCreate(const std::string& key, bool isDirectory)
{
    // An existing node is returned whatever its kind; isDirectory matters only for a new one, so
    // callers must check data themselves.
    if (Node* node = FindNode(key))
        return node;
    Node* node = DERUD_NEW(Node, kMemFile)();
    // Null data is what marks a directory throughout this class. Parent nodes are neither required
    // nor created.
    node->data = isDirectory ? nullptr : DERUD_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile);
    node->lastModified = DateTime();
    node->readers = 0;
    node->writer = false;
    m_Nodes[key] = node;
    return node;
}

void MemoryFileSystem::DestroyNode(Node* node)
{
    // Drops only the node's own reference; a MemoryFile still open on the data keeps it alive. The
    // caller must also erase the map entry.
    if (node->data != nullptr)
        node->data->Release(kMemFile);
    DERUD_DELETE(node, kMemFile);
}

MemoryFile* MemoryFileSystem::FileOf(const FileEntryData& entry)
{
    return static_cast<MemoryFile*>(entry.openFile);
}

// --- paths

bool MemoryFileSystem::CanHandle(const char* path)
{
    return StartsWithMountPath(path);
}

// Routed by prefix only: a relative path that merely contains the mount name (a file's
// external reference "Scenes/mem:/secret") belongs to the local file system.
bool MemoryFileSystem::StartsWithMountPath(const char* path) const
{
    if (path == nullptr || m_MountPath.empty() || strncmp(path, m_MountPath.c_str(), m_MountPath.size()) != 0)
        return false;
    // The mount "mem:" takes "mem:name" because of its final colon. A mount "mem" would take "mem"
    // and "mem/x" but not "memory/x".
    const char next = path[m_MountPath.size()];
    return next == '\0' || next == '/' || m_MountPath.back() == ':';
}

bool MemoryFileSystem::IsAbsoluteFilePath(const char* path)
{
    return path != nullptr && !m_MountPath.empty() && strncmp(path, m_MountPath.c_str(), m_MountPath.size()) == 0;
}

std::string MemoryFileSystem::ToAbsolute(const char* path)
{
    return AppendPathName(m_MountPath, path != nullptr ? path : "");
}

void MemoryFileSystem::InitializeFileEntry(FileEntryData& entry)
{
    entry.handler = this;
    entry.ioHandler = this;
}

bool MemoryFileSystem::Parent(const FileEntryData& entry, std::string& parent)
{
    // The parent path is filled in even when the result is false because no such node exists.
    parent = DeleteLastPathNameComponent(std::string(entry.path));
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(KeyOf(parent.c_str())) != nullptr;
}

const char* MemoryFileSystem::Filename(const FileEntryData& entry)
{
    // A backslash counts only if there is no slash at all. The result points into entry.path and
    // is valid only as long as that buffer is unchanged.
    const char* slash = strrchr(entry.path, '/');
    if (slash != nullptr)
        return slash + 1;
    const char* backslash = strrchr(entry.path, '\\');
    return backslash != nullptr ? backslash + 1 : entry.path;
}

// --- open files

bool MemoryFileSystem::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior)
{
    // A reopened entry gives up its earlier file first, or that file's node would keep its open
    // mark. This comes before the lock because Close takes m_Mutex itself.
    if (entry.openFile != nullptr)
        Close(entry);
    const std::string key = KeyOf(entry.path);
    MemoryFile* file = nullptr;
    {
        // Held from the lookup until the MemoryFile has its own reference, so that no other thread
        // can delete the node and its data in between.
        Mutex::AutoLock lock(m_Mutex);
        if (permission == kReadPermission)
        {
            Node* node = FindNode(key);
            // A writer keeps out new readers and other writers, whereas open readers do not keep
            // out a writer.
            if (node == nullptr || node->writer)
                return false;
            ++node->readers;
            // A directory has no data: it opens as a new empty file.
            file = DERUD_NEW(MemoryFile, kMemFile)(kMemFile, node->data, kReadPermission);
        }
        else if (permission == kWritePermission || permission == kReadWritePermission || permission == kAppendPermission)
        {
            // Opening to write creates a missing file. An existing directory is returned as it is
            // and refused by the check on data.
            Node* node = FindNodeOrCreate(key, false);
            if (node->data == nullptr || node->writer)
                return false;
            node->writer = true;
            file = DERUD_NEW(MemoryFile, kMemFile)(kMemFile, node->data, permission);
            // Only plain write access empties the file, and readers already open see that because
            // they share the data. Read-write keeps the bytes and starts at 0; append keeps them
            // and starts at the end.
            if (permission == kWritePermission)
                file->SetLength(0);
            else if (permission == kAppendPermission && !file->Seek(0, kFileOriginEnd))
                file->Close();
        }
        else
        {
            return false;
        }
    }
    if (file->IsOpen())
    {
        entry.handler = this;
        entry.ioHandler = this;
        entry.openFile = file;
        return true;
    }
    // Never opened after all: undo the node's open count through the normal close.
    entry.openFile = file;
    Close(entry);
    // Set after Close, which resets lastError to kFileErrorNone.
    entry.lastError = kFileErrorOther;
    return false;
}

bool MemoryFileSystem::Close(FileEntryData& entry)
{
    MemoryFile* file = FileOf(entry);
    if (file == nullptr)
        return false;
    const bool wasWriter = file->GetPermission() != kReadPermission;
    // Identifies the node the file was opened on. If the path was deleted and created again
    // meanwhile, the new node has other data, and its writer mark must not be cleared by this
    // close. It is null when Open gave up on the file.
    MemoryFileData* data = file->GetData();
    entry.openFile = nullptr;
    entry.lastError = kFileErrorNone;
    {
        Mutex::AutoLock lock(m_Mutex);
        Node* node = FindNode(KeyOf(entry.path));
        // Only the node this file was opened on (a node made anew under the name is not).
        if (node != nullptr && (node->data == nullptr || node->data == data || data == nullptr))
        {
            if (wasWriter)
                node->writer = false;
            else if (node->readers > 0)
                --node->readers;
        }
        // Deleted after the comparison above: until then the file's reference keeps the data
        // alive, so a new node's data cannot have the same address.
        DERUD_DELETE(file, kMemFile);
    }
    return true;
}

bool MemoryFileSystem::Read(FileEntryData& entry, uint64_t offset, uint64_t count, void* buffer, uint64_t* read)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->Read(offset, count, buffer, read);
}

bool MemoryFileSystem::Read(FileEntryData& entry, uint64_t count, void* buffer, uint64_t* read)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->Read(count, buffer, read);
}

bool MemoryFileSystem::Write(FileEntryData& entry, uint64_t offset, uint64_t count, const void* data, uint64_t* written)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->Write(offset, count, data, written);
}

bool MemoryFileSystem::Write(FileEntryData& entry, uint64_t count, const void* data, uint64_t* written)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->Write(count, data, written);
}

bool MemoryFileSystem::Seek(FileEntryData& entry, int64_t offset, FileOrigin origin)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t MemoryFileSystem::Position(const FileEntryData& entry)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr ? file->Position() : 0;
}

bool MemoryFileSystem::SetLength(FileEntryData& entry, uint64_t length)
{
    MemoryFile* file = FileOf(entry);
    return file != nullptr && file->SetLength(length);
}

uint64_t MemoryFileSystem::Size(const FileEntryData& entry)
{
    // An open entry asks its own file, which still answers after the node was deleted or moved. A
    // closed one looks the path up, and a directory or missing path gives 0.
    if (MemoryFile* file = FileOf(entry))
        return file->Size();
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.path));
    return node != nullptr && node->data != nullptr ? node->data->Size() : 0;
}

// --- questions

bool MemoryFileSystem::Exists(const FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    return FindNode(KeyOf(entry.path)) != nullptr;
}

bool MemoryFileSystem::IsDir(const FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.path));
    return node != nullptr && node->data == nullptr;
}

bool MemoryFileSystem::IsLocked(const FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.path));
    // Only an open writer counts as a lock; open readers do not.
    return node != nullptr && node->data != nullptr && node->writer;
}

DateTime MemoryFileSystem::LastModified(const FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Mutex);
    Node* node = FindNode(KeyOf(entry.path));
    return node != nullptr ? node->lastModified : DateTime();
}

bool MemoryFileSystem::Lock(FileEntryData&, FileLockMode)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::Touch(FileEntryData&)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::Copy(FileEntryData& from, FileEntryData&)
{
    return NotSupported(from);
}

// --- creating, deleting, moving

bool MemoryFileSystem::CreateAsFile(FileEntryData& entry)
{
    const std::string key = KeyOf(entry.path);
    Mutex::AutoLock lock(m_Mutex);
    // Checked here because FindNodeOrCreate would return the existing node and hide the conflict.
    if (FindNode(key) != nullptr)
        return false;
    FindNodeOrCreate(key, false);
    return true;
}

bool MemoryFileSystem::CreateAsDir(FileEntryData& entry)
{
    const std::string key = KeyOf(StandardizePathName(entry.path).c_str());
    Mutex::AutoLock lock(m_Mutex);
    if (FindNode(key) != nullptr)
        return false;
    FindNodeOrCreate(key, true);
    return true;
}

bool MemoryFileSystem::Delete(FileEntryData& entry, bool recursive)
{
    const std::string key = KeyOf(entry.path);
    if (key.empty())
        return false;
    Mutex::AutoLock lock(m_Mutex);
    NodeMap::iterator it = m_Nodes.find(key);
    if (it == m_Nodes.end())
        return false;
    if (it->second->data == nullptr)
    {
        // Descendants sort right after "key/" and before "key0" ('0' follows '/').
        const std::string prefix = key + "/";
        // For the key "a", "a-b" sorts before "a/" and "a0" after every "a/...", so the scan from
        // the lower bound meets just the descendants and can stop at the first other name.
        NodeMap::iterator first = m_Nodes.lower_bound(prefix);
        NodeMap::iterator last = first;
        while (last != m_Nodes.end() && last->first.compare(0, prefix.size(), prefix) == 0)
            ++last;
        if (first != last && !recursive)
            return false;
        for (NodeMap::iterator child = first; child != last; ++child)
            DestroyNode(child->second);
        // The directory's own key lacks the final slash and so lies outside this range, which
        // leaves the iterator to it usable below.
        m_Nodes.erase(first, last);
    }
    // Open files do not prevent this; they keep working on the bytes through their own reference.
    DestroyNode(it->second);
    m_Nodes.erase(it);
    return true;
}

bool MemoryFileSystem::AtomicMove(FileEntryData& from, FileEntryData& to)
{
    const std::string sourceKey = KeyOf(from.path);
    const std::string destinationKey = KeyOf(to.path);
    if (sourceKey.empty())
        return false;
    Mutex::AutoLock lock(m_Mutex);
    Node* source = FindNode(sourceKey);
    if (source == nullptr)
        return false;
    // Directories are not renamed here; "not supported" lets a move copy them instead.
    if (source->data == nullptr)
        return NotSupported(from);
    Node* destination = FindNode(destinationKey);
    if (destination != nullptr)
    {
        // Keys ignore case, so moving "A.txt" to "a.txt" finds the same node twice and is refused;
        // otherwise the release below would drop the very bytes being moved.
        if (destination->data == nullptr || destination->writer || destination == source)
            return false;
        destination->data->Release(kMemFile);
    }
    else
    {
        // Created as a directory only to avoid allocating data that the next step would replace.
        // The lock keeps others from seeing it in that state.
        destination = FindNodeOrCreate(destinationKey, true);
    }
    destination->data = source->data;
    // The node's reference has passed to the destination without a change of the count; clearing
    // it here stops DestroyNode from releasing it.
    source->data = nullptr;
    DestroyNode(source);
    m_Nodes.erase(sourceKey);
    return true;
}

bool MemoryFileSystem::Enumerate(const char* path, FileEntryInfoArray* out, bool recursive, void**, FileEnumerationFlag flags)
{
    // Results take the form of the question: listing "mem:/dir" gives "mem:/dir/x", listing "dir"
    // gives "dir/x", both in the lower case of the keys.
    const bool absolute = IsAbsoluteFilePath(path);
    std::string key = KeyOf(path);
    // KeyOf removes a single trailing slash, so "dir//" arrives here as "dir/".
    while (!key.empty() && key.back() == '/')
        key.pop_back();

    Mutex::AutoLock lock(m_Mutex);
    if (FindNode(key) == nullptr)
        return false;
    // The root has an empty prefix, which matches every key, so its listing runs through the whole
    // map.
    const std::string prefix = key.empty() ? std::string() : key + "/";
    bool ok = true;
    for (NodeMap::iterator it = m_Nodes.lower_bound(prefix); it != m_Nodes.end(); ++it)
    {
        const std::string& name = it->first;
        if (name.compare(0, prefix.size(), prefix) != 0)
            break;
        if (name.size() == prefix.size())
            continue; // the listed node itself (the root)
        // Under the prefix "a/", "a/b" is a direct child, while "a/b/c" has a further slash and is
        // left to recursive listings.
        if (!recursive && name.find('/', prefix.size()) != std::string::npos)
            continue;
        const Node* node = it->second;
        const bool isDirectory = node->data == nullptr;
        const std::string last = GetLastPathNameComponent(name);
        if (ShouldSkipEnumeratedItem(last.c_str(), isDirectory, false, flags))
            continue;
        const std::string full = absolute ? m_MountPath + "/" + name : name;
        FileEntryInfo info{};
        // Refused rather than cut: a shortened path names another file.
        if (!CopyPathIntoBuffer(info.path, full.c_str(), full.size()))
        {
            // The remaining items are still listed; the false result tells the caller that the
            // list is incomplete.
            ok = false;
            continue;
        }
        info.isDirectory = isDirectory;
        info.lastModified = node->lastModified;
        out->push_back(info);
    }
    return ok;
}
