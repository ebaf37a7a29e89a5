#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// The front pages name files: ARCHITECTURE.md and README.md are the way into the tree, so every
// path they write in backticks must exist in the clone. CTest gives the source folder in the
// environment (DERUD_SOURCE_DIR: scripts/CMakeLists.txt).
//
// A backticked span is a path when it is one word of path characters that holds a "/" or ends in
// a source or document extension; it is read from the repository's root. Spans under `build/`
// name what the build makes, and fenced blocks (the layer drawing) are pictures, not paths.

namespace
{
namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool LooksLikePath(const std::string& span)
{
    if (span.empty())
        return false;
    for (char c : span)
    {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!word && c != '/' && c != '.' && c != '_' && c != '-')
            return false;
    }
    if (span.find('/') != std::string::npos)
        return true;
    static const char* const kExtensions[] = {".cpp", ".h", ".cs", ".md", ".py", ".sh", ".cmake", ".txt", ".json", ".patch"};
    for (const char* extension : kExtensions)
        if (EndsWith(span, extension))
            return true;
    return false;
}

struct NamedPath
{
    int line;
    std::string path;
};

// The paths `text` names in backticks, with their lines, outside fenced blocks and `build/`.
std::vector<NamedPath> NamedPaths(const std::string& text)
{
    std::vector<NamedPath> paths;
    std::istringstream lines(text);
    bool fenced = false;
    int number = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ++number;
        if (line.compare(0, 3, "```") == 0)
        {
            fenced = !fenced;
            continue;
        }
        if (fenced)
            continue;
        for (size_t open = line.find('`'); open != std::string::npos;)
        {
            const size_t close = line.find('`', open + 1);
            if (close == std::string::npos)
                break;
            const std::string span = line.substr(open + 1, close - open - 1);
            if (LooksLikePath(span) && span.compare(0, 6, "build/") != 0)
                paths.push_back({number, span});
            open = line.find('`', close + 1);
        }
    }
    return paths;
}

// "document:line: `path`" for each named path that is not under `root`.
std::vector<std::string> MissingPaths(const fs::path& root, const std::string& document)
{
    std::vector<std::string> missing;
    for (const NamedPath& named : NamedPaths(ReadText(root / document)))
    {
        std::error_code ignored;
        if (!fs::exists(root / named.path, ignored))
            missing.push_back(document + ":" + std::to_string(named.line) + ": `" + named.path + "`");
    }
    return missing;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

fs::path SourceDir()
{
    const char* dir = getenv("DERUD_SOURCE_DIR");
    return dir != nullptr ? dir : "";
}
}

TEST(FrontPages, EveryPathTheyNameExists)
{
    const fs::path root = SourceDir();
    ASSERT_FALSE(root.empty()) << "run this test through ctest";
    for (const char* document : {"ARCHITECTURE.md", "README.md"})
    {
        SCOPED_TRACE(document);
        ASSERT_TRUE(fs::is_regular_file(root / document));
        EXPECT_FALSE(NamedPaths(ReadText(root / document)).empty()) << "no path read: the reading is broken";
        const std::vector<std::string> missing = MissingPaths(root, document);
        EXPECT_TRUE(missing.empty()) << "named but not in the tree:\n" << Lines(missing);
    }
}

TEST(FrontPages, TheReadmeLeadsToTheArchitecture)
{
    const fs::path root = SourceDir();
    ASSERT_FALSE(root.empty()) << "run this test through ctest";
    EXPECT_NE(std::string::npos, ReadText(root / "README.md").find("](ARCHITECTURE.md)"));
}

// A made document: the missing path is named with its line, wherever it stands (prose, a table,
// a folder); commands, options, names without a folder, build outputs and the fenced drawing are
// not taken for paths.
TEST(FrontPages, AMissingPathIsNamedWithItsLine)
{
    const fs::path root = fs::temp_directory_path() / ("front-pages-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Host" / "Touch");
    std::ofstream(root / "Host" / "Touch" / "TouchScript.h") << "#pragma once\n";
    std::ofstream(root / "README.md") << "# Map\n";
    std::ofstream(root / "DOC.md") << "The reader is `Host/Touch/TouchScript.h`, run by `make test`.\n"
                                      "| `Host/Touch/` | touches | `Host/Touch/Gone.cpp` |\n"
                                      "Options `-touch-script PATH` and `-frames`, class `AssetWriter`, `README.md`.\n"
                                      "```\n`Nowhere/Drawn.h`\n```\n"
                                      "Made by the build: `build/Data/`. Gone too: `Classes/`, `Missing.cs`.\n";
    const std::vector<std::string> missing = MissingPaths(root, "DOC.md");
    const std::vector<std::string> expected = {"DOC.md:2: `Host/Touch/Gone.cpp`", "DOC.md:7: `Classes/`", "DOC.md:7: `Missing.cs`"};
    EXPECT_EQ(expected, missing) << Lines(missing);
    fs::remove_all(root);
}
