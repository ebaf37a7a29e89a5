/*
 * Keeps a table of typed values in memory and mirrors it to one file. Construction reads the whole
 * file and hands its bytes to the decoder; the typed getters and setters then work on the map
 * without touching the disk. Setters go through Store and deletes act on the map directly, both
 * raising m_Changed when the table really changes. Sync looks at that flag, encodes the table and
 * replaces the file, so changes not followed by a successful Sync end with the store.
 */
#include "Host/UserDefaults/UserDefaults.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Host/Log/HostLog.h"
#include "Host/UserDefaults/UserDefaultsFile.h"

namespace
{
// Adds a slash unless the folder already ends in one: "/home/u" and "/home/u/" both give
// "/home/u/.config".
std::string JoinPath(const std::string& folder, const std::string& name)
{
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The whole file; false when it cannot be opened (missing) or read.
bool ReadWholeFile(const std::string& path, std::vector<char>& out, bool& missing)
{
    missing = false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        // Just ENOENT counts as missing; a file that exists but may not be opened is reported by
        // Load.
        missing = errno == ENOENT;
        return false;
    }
    out.clear();
    char buffer[64 * 1024];
    for (;;)
    {
        const ssize_t got = read(fd, buffer, sizeof(buffer));
        // A signal can interrupt the read before any byte arrives; nothing is lost, so the read is
        // tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            close(fd);
            return false;
        }
        if (got == 0)
            break;
        out.insert(out.end(), buffer, buffer + got);
    }
    close(fd);
    return true;
}

// write may take fewer bytes than asked: if 60 of 100 go out, the loop continues with the last 40.
// A result of zero counts as failure, so the loop cannot spin without progress.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size != 0)
    {
        const ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        size -= (size_t)put;
    }
    return true;
}

bool SyncFolder(const std::string& folder)
{
    // A path without a folder part has an empty parent, which stands for the current directory.
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// Temp file, sync, rename over the file, sync the folder. On failure the temp file is removed
// and the old file is untouched; `error` says which step failed.
bool WriteFileAtomically(const std::string& path, const std::vector<char>& bytes, std::string& error)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // Beside the target, so both names are in one folder and the rename need not cross file
    // systems. A leftover from a stopped run is truncated when opened.
    const std::string temp = path + ".tmp";
    // The folder is made only when the temporary file cannot be: after the first write it is
    // there, and looking for it first would cost every Sync a call. A failure then goes the
    // same way as before, so it is reported as before.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        std::error_code failed;
        // The comma drops create_directories' own result, which is false also when the folder
        // already exists; the error code alone decides.
        if (!folder.empty() && (std::filesystem::create_directories(folder, failed), failed))
        {
            error = "cannot create " + folder;
            return false;
        }
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    if (fd < 0)
    {
        error = "cannot create " + temp + " (" + std::strerror(errno) + ")";
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    // The bytes must reach the disk before the rename, or a power loss could leave the new name on
    // incomplete contents.
    ok = ok && fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is released even when an earlier
    // step failed.
    ok = close(fd) == 0 && ok;
    if (!ok)
    {
        error = "cannot write " + temp + " (" + std::strerror(errno) + ")";
        unlink(temp.c_str());
        return false;
    }
    if (rename(temp.c_str(), path.c_str()) != 0)
    {
        error = "cannot rename " + temp + " (" + std::strerror(errno) + ")";
        unlink(temp.c_str());
        return false;
    }
    // The rename is done; a failed folder sync only weakens durability, the file is whole.
    SyncFolder(folder);
    return true;
}
}

UserDefaultsStore::UserDefaultsStore(const std::string& path) : m_Path(path)
{
    Load();
}

// Leaves m_Changed false on every path, so a Sync straight after loading writes nothing, even when
// the store started empty because of a damaged file.
void UserDefaultsStore::Load()
{
    std::vector<char> bytes;
    bool missing = false;
    if (!ReadWholeFile(m_Path, bytes, missing))
    {
        if (!missing)
            HostLogError("PlayerPrefs: cannot read " + m_Path + " (" + std::strerror(errno) + "); starting empty");
        return;
    }
    UserDefaultsEntries entries;
    std::string reason;
    if (userdefaults::DecodePreferences(bytes.data(), bytes.size(), entries, reason))
    {
        m_Entries = std::move(entries);
        return;
    }
    // One fixed name: a later damaged file replaces the one set aside before.
    const std::string aside = m_Path + ".damaged";
    HostLogError("PlayerPrefs: " + m_Path + " is damaged (" + reason + "); starting empty, kept as " + aside);
    // Moved aside so that the next Sync does not overwrite what may still be recovered by hand.
    rename(m_Path.c_str(), aside.c_str());
}

// The pointer goes into the map itself and holds until that entry is erased; a later Store under
// the same key changes what it points at.
const UserDefaultsValue* UserDefaultsStore::Find(const std::string& key, UserDefaultsValue::Kind kind) const
{
    const auto found = m_Entries.find(key);
    return found != m_Entries.end() && found->second.kind == kind ? &found->second : nullptr;
}

bool UserDefaultsStore::TryGetString(const std::string& key, std::string& out) const
{
    const UserDefaultsValue* value = Find(key, UserDefaultsValue::kString);
    if (value != nullptr)
        out = value->stringValue;
    return value != nullptr;
}

bool UserDefaultsStore::TryGetInt(const std::string& key, int32_t& out) const
{
    const UserDefaultsValue* value = Find(key, UserDefaultsValue::kInt);
    if (value != nullptr)
        out = value->intValue;
    return value != nullptr;
}

bool UserDefaultsStore::TryGetFloat(const std::string& key, float& out) const
{
    const UserDefaultsValue* value = Find(key, UserDefaultsValue::kFloat);
    if (value != nullptr)
        out = value->floatValue;
    return value != nullptr;
}

// Comparing first keeps a repeated set from costing a file write: storing int 5 over int 5 changes
// nothing, while float 5 over int 5 replaces the entry and marks the store.
void UserDefaultsStore::Store(const std::string& key, const UserDefaultsValue& value)
{
    auto found = m_Entries.find(key);
    if (found != m_Entries.end() && found->second == value)
        return;
    m_Entries[key] = value;
    m_Changed = true;
}

void UserDefaultsStore::SetString(const std::string& key, const std::string& value)
{
    // The fields of the other kinds keep their defaults; neither the comparison nor the encoder
    // looks at them.
    UserDefaultsValue entry;
    entry.kind = UserDefaultsValue::kString;
    entry.stringValue = value;
    Store(key, entry);
}

void UserDefaultsStore::SetInt(const std::string& key, int32_t value)
{
    UserDefaultsValue entry;
    entry.kind = UserDefaultsValue::kInt;
    entry.intValue = value;
    Store(key, entry);
}

void UserDefaultsStore::SetFloat(const std::string& key, float value)
{
    UserDefaultsValue entry;
    entry.kind = UserDefaultsValue::kFloat;
    entry.floatValue = value;
    Store(key, entry);
}

void UserDefaultsStore::DeleteKey(const std::string& key)
{
    if (m_Entries.erase(key) != 0)
        m_Changed = true;
}

void UserDefaultsStore::DeleteAll()
{
    // Tested before the clear, since afterwards an emptied table looks like one that was empty all
    // along.
    if (!m_Entries.empty())
        m_Changed = true;
    m_Entries.clear();
}

bool UserDefaultsStore::Sync()
{
    if (!m_Changed)
        return true;
    std::string error;
    if (!WriteFileAtomically(m_Path, userdefaults::EncodePreferences(m_Entries), error))
    {
        HostLogError("PlayerPrefs: " + error);
        return false;
    }
    // Reached after a successful write; the failure return above leaves the flag up, so the next
    // Sync tries again.
    m_Changed = false;
    return true;
}

std::string UserDefaultsStore::DefaultPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // A relative XDG_CONFIG_HOME is passed over as if unset, and HOME is used instead.
    if (config != nullptr && config[0] == '/')
        folder = config;
    else if (const char* home = std::getenv("HOME"))
        folder = JoinPath(home, ".config");
    if (folder.empty())
        return std::string();
    return JoinPath(JoinPath(folder, "zoriv3o"), "prefs");
}
