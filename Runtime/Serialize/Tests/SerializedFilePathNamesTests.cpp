/*
 * Checks a table that gives path names dense ids, and the rule that decides which external paths a
 * file may refer to. The table reports each new id through a callback, so the first test compares
 * ids, count and callback record together. The second test works on a root list that lies outside
 * any object, so it takes back the roots it added before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Serialize/PathNames.h"

namespace
{
// userData is the address given to SetNewPathCallback, so it must point to a std::vector<int>; the
// cast cannot check this.
void RecordNewPath(int pathID, void* userData)
{
    static_cast<std::vector<int>*>(userData)->push_back(pathID);
}
}

TEST(PathNameTable, IdsAreDenseCaseInsensitiveAndKeepTheFirstSpelling)
{
    PathNameTable table;
    std::vector<int> streamsAdded;
    table.SetNewPathCallback(&RecordNewPath, &streamsAdded);

    EXPECT_EQ(table.InsertPathName("globalgamemanagers", true), 0);
    EXPECT_EQ(table.InsertPathName("Level0", true), 1);
    EXPECT_EQ(table.InsertFileIdentifier(FileIdentifier("sharedassets0.assets", 3, DerudGUID(1, 2, 3, 4)), true), 2);
    // The create flag is true here, yet the name matches id 1 without regard to case, so no id is
    // added and the callback record stays at 0, 1, 2.
    EXPECT_EQ(table.InsertPathName("LEVEL0", true), 1);
    EXPECT_EQ(table.InsertPathName("level0", false), 1);
    EXPECT_EQ(table.PathIDToPathName(1), "Level0");
    EXPECT_EQ(streamsAdded, (std::vector<int>{0, 1, 2}));

    // Unknown without create: -1, nothing added.
    EXPECT_EQ(table.InsertPathName("level1", false), -1);
    EXPECT_EQ(table.GetPathCount(), 3);
    EXPECT_EQ(streamsAdded.size(), 3u);

    // The identifier of an id carries only the name.
    const FileIdentifier identifier = table.PathIDToFileIdentifier(2);
    EXPECT_EQ(identifier.pathName, "sharedassets0.assets");
    EXPECT_EQ(identifier.type, 0);
    EXPECT_FALSE(identifier.guid.IsValid());

    // Ids no insertion returned name nothing.
    EXPECT_EQ(table.PathIDToPathName(3), "");
    EXPECT_EQ(table.PathIDToPathName(-1), "");
    EXPECT_EQ(table.PathIDToFileIdentifier(99).pathName, "");
}

TEST(ExternalPaths, StayInsideTheDataFolderAndMountedArchives)
{
    struct Case
    {
        const char* path;
        bool allowed;
    };
    // Two dots count only as a whole path component, with either slash as separator: "a/b..c/d"
    // passes, "data\\..\\secret" does not. A registered root in front does not excuse them.
    const Case cases[] = {
        {"", true},
        {"sharedassets0.assets", true},
        {"library/derud default resources", true},
        {"Resources/builtin_extra", true},
        {"archive:/CAB-1234/CAB-1234", true},
        {"a/b..c/d", true},
        {"..", false},
        {"../globalgamemanagers", false},
        {"data/../../secret", false},
        {"data\\..\\secret", false},
        {"archive:/../etc/passwd", false},
        {"/etc/passwd", false},
        {"\\\\server\\share", false},
        {"~/file", false},
        {"C:/Windows/system.ini", false},
        {"mem:/somefile", false},
        {"http://example.com/file", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsExternalPathAllowed(c.path), c.allowed) << c.path;
    // An embedded NUL: the open would stop there, so what follows it must not make the path pass.
    for (const std::string& cut : {std::string("data/..\0x", 9), std::string("archive:/..\0/x", 14),
                                   std::string("level1\0", 7), std::string("\0", 1)})
        EXPECT_FALSE(IsExternalPathAllowed(cut)) << cut.c_str() << " (" << cut.size() << " bytes)";

    // The closing slash is part of the root: "/opt/player/Database" shares the letters up to
    // "Data" but not the slash, so it stays outside.
    AddExternalPathRoot("/opt/player/Data/");
    AddExternalPathRoot("mem:/");
    EXPECT_TRUE(IsExternalPathAllowed("/opt/player/Data/level1"));
    EXPECT_TRUE(IsExternalPathAllowed("mem:/somefile"));
    EXPECT_FALSE(IsExternalPathAllowed("/opt/player/Database"));
    EXPECT_FALSE(IsExternalPathAllowed("/opt/player/Data/../secret"));
    // Roots left behind would change the answers of later checks in the same process.
    RemoveExternalPathRoot("/opt/player/Data/");
    RemoveExternalPathRoot("mem:/");
    RemoveExternalPathRoot("archive:/");   // always registered
    EXPECT_FALSE(IsExternalPathAllowed("/opt/player/Data/level1"));
    EXPECT_TRUE(IsExternalPathAllowed("archive:/CAB-1/x"));
    EXPECT_EQ(GetExternalPathRoots(), (std::vector<std::string>{"archive:/"}));
}
