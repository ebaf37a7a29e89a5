/*
 * Lists, reads and deletes crash reports kept as files in one folder under the caches directory.
 * Reading and deleting pass the caller's name through the same check before joining it to the
 * folder's path. Reading decodes the whole file, then compares the build id in its image list with
 * this program's own to decide whether the line ends are normalised.
 */
#include "PlatformDependent/iPhonePlayer/CrashReports.h"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

#include "External/CrashReporter/CrashReporter.h"
#include "Runtime/File/PlatformFolders.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
bool IsReportName(const std::string& name)
{
    // The name is appended to a folder path, so a slash would lead into another folder, and an
    // embedded NUL would cut the path short at c_str().
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The image-list section's second line names the main image; its "<...>" holds the id.
bool MainImageIsOurs(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> section;
    bool inSection = false;
    // A title counts only at the start of a line: at position 0 or right after a newline. The
    // description section is preferred when both are present.
    bool sawDescription = text.find("\nBinary Images Description:") != std::string::npos ||
                          text.rfind("Binary Images Description:", 0) == 0;
    const char* title = sawDescription ? "Binary Images Description:" : "Binary Images:";
    while (std::getline(lines, line))
    {
        if (!inSection)
        {
            inSection = line.rfind(title, 0) == 0;
            if (inSection)
                section.push_back(line);
            continue;
        }
        if (line.empty())
            break;
        section.push_back(line);
    }
    if (section.size() < 2)
        return false;
    const size_t open = section[1].find('<');
    if (open == std::string::npos)
        return false;
    std::string id;
    // Stops at the first non-hex character or after 32 digits, so "<AB12>" gives "ab12". Only this
    // side is lower-cased; the own id is compared as it comes.
    for (size_t i = open + 1; i < section[1].size() && id.size() < 32 && std::isxdigit((unsigned char)section[1][i]); ++i)
        id += (char)std::tolower((unsigned char)section[1][i]);
    const std::string own = crashreporter::GetOwnBuildId();
    return !own.empty() && id == own;
}
}

std::string GetCrashReportsPath() { return platformfolders::GetCachesDirectory() + "/CrashReports"; }

std::vector<std::string> GetCrashReports()
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(GetCrashReportsPath().c_str());
    if (dir == nullptr)
        return names;
    while (struct dirent* entry = ::readdir(dir))
    {
        // Copied, since the entry's storage belongs to the directory stream and the next readdir
        // may overwrite it.
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool GetCrashReportData(const std::string& name, double& time, std::string& text)
{
    crashreporter::CrashReport report;
    // Stays false for a refused name, a file that does not open and a failed decode, so all three
    // share one exit.
    bool decoded = false;
    if (IsReportName(name))
    {
        std::ifstream in(GetCrashReportsPath() + "/" + name, std::ios::binary);
        if (in)
        {
            std::ostringstream all;
            all << in.rdbuf();
            decoded = crashreporter::DecodeCrashReport(all.str(), report);
        }
    }
    if (!decoded)
    {
        // Plain console text: the caller learns of the failure from the answer, and the log's
        // handlers still see the line.
        printf_console("CrashReporter: failed to init crash report\n");
        return false;
    }
    if (MainImageIsOurs(report.text))
    {
        std::istringstream lines(report.text);
        std::string line, rewritten;
        // getline drops the newline and one is put back, so "a\nb" and "a\nb\n" both become
        // "a\nb\n".
        while (std::getline(lines, line))
            rewritten += line + "\n";
        text = rewritten;
    }
    else
        text = report.text;
    time = report.hasTime ? std::trunc(report.time) : 0.0;
    return true;
}

bool RemoveCrashReport(const std::string& name)
{
    return IsReportName(name) && ::unlink((GetCrashReportsPath() + "/" + name).c_str()) == 0;
}
