#pragma once

#include <string>

// A path on the local disk and the few operations the file utilities need from it. This is the
// file utilities' own stand-in for the virtual file system's entry (local files only); when the
// virtual file system lands, FileUtilities switches to its entries and this file goes away.
//
// Contracts:
// - Symbolic links are never followed out of a tree: a recursive delete or copy handles a link
//   as a link (lstat), so deleting a folder that links to another folder never reaches into it.
// - Whole files only: copies are written under a temporary name beside the target and renamed
//   into place, so a target path never holds a half-written file.
// - No state beyond the path; any thread, as long as two threads do not work on the same tree.
class PosixFileEntry
{
public:
    // Bits of Move's flags.
    enum MoveFlags
    {
        kMoveReplaceExisting = 2, // an existing target file is replaced (atomically)
    };

    explicit PosixFileEntry(const std::string& path) : m_Path(path) {}

    const std::string& Path() const { return m_Path; }

    bool Exists() const;        // follows links
    bool IsDir() const;         // follows links
    bool IsSymLink() const;
    bool FolderExists() const { return IsDir(); }

    bool CreateAsDir() const;   // one level; false when anything is already there
    bool CreateAsFile() const;  // an empty file; false when anything is already there
    // Deletes a file, a link (never its target) or a directory (its contents first when
    // recursive; a non-recursive delete of a non-empty directory fails).
    bool Delete(bool recursive) const;
    // Renames this entry to target. Across file systems the entry is copied (to a temporary name
    // beside the target, then renamed into place) and the source deleted afterwards.
    bool Move(const PosixFileEntry& target, int flags) const;

    // The errno of the last failed operation on this thread (for messages and retries).
    static int LastError();

private:
    std::string m_Path;
};
