/*
 * Runs a Python script as a child process on a small tree of CMake lists and sources, and compares
 * its exit status and printed text with what each case expects. The fixture writes a tree that
 * passes into a fresh temporary folder before each test. A test then overwrites or adds files,
 * runs the check again, and looks for 0 or 1 as the status and for fragments of the messages.
 * Steps within a test share that folder, so their order matters: what one step writes stays until
 * a later step replaces or removes it. The last test needs no fixture and runs the check on the
 * source folder itself.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The dependency check (scripts/check-dependencies.py) run on small trees made here, and on the
// source tree itself. CTest gives the source folder and the interpreter in the environment
// (DERUD_SOURCE_DIR, DERUD_PYTHON: scripts/CMakeLists.txt).

namespace
{
namespace fs = std::filesystem;

// An unset variable gives an empty string, which RunCheck takes as the sign that it cannot find
// the script.
std::string SourceDir()
{
    const char* dir = getenv("DERUD_SOURCE_DIR");
    return dir != nullptr ? dir : "";
}

// A variable that is set but empty counts as unset, since an empty command name could not be run;
// both cases fall back to python3 from the PATH.
std::string Python()
{
    const char* python = getenv("DERUD_PYTHON");
    return python != nullptr && python[0] != '\0' ? python : "python3";
}

struct CheckResult
{
    // Stays -1 when the check did not run or did not exit normally. The tests expect 0 or 1, so
    // such a run can't be mistaken for a pass or for a found fault.
    int status = -1;
    std::string output;
};

// Runs the script through the shell and returns its exit status with stdout and stderr merged, so
// a Python traceback also shows up in a failing test's message. The paths stand in single quotes,
// which keeps spaces in them intact but means they must hold no single quote.
CheckResult RunCheck(const fs::path& root)
{
    CheckResult result;
    // Return before building the command: with an empty folder the script's path would start at
    // the root of the file system. The status is still -1 here, so the caller's expectation fails
    // and prints this text.
    if (SourceDir().empty())
    {
        result.output = "DERUD_SOURCE_DIR is not set: run this test through ctest";
        return result;
    }
    std::string script = SourceDir() + "/scripts/check-dependencies.py";
    // Under a hang guard: a check still running after ten minutes is ended with its group.
    std::string command = "timeout -k 10 600 '" + Python() + "' '" + script + "' --root '" + root.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t got;
    // Read to the end of the output before pclose, which waits for the child: a child with more to
    // print than the pipe holds would otherwise not be able to finish writing. fread gives 0 at
    // the end, and the last block may be shorter than the buffer, hence the append by count.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, got);
    int raw = pclose(pipe);
    // pclose gives a wait status, not an exit code: an exit with 1 must be unpacked before it
    // compares equal to 1. When the time limit is hit, timeout's own status is neither 0 nor 1, so
    // that run fails either expectation.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

// A tree of three modules in layer order Low, Mid, High (High/Sub a module of its own inside
// High), each with a header and a source, declared exactly as they include.
class FixtureTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so the pattern must be a writable string and is
        // the folder's real name only after the call.
        std::string pattern = (fs::temp_directory_path() / "dependency-check-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        // Set only once the folder exists. If mkdtemp fails, the assertion leaves SetUp with an
        // empty root and the test body does not run.
        m_Root = pattern;
        // The order of this list is the layer order the tests rely on: a folder further down is a
        // higher layer.
        Write("CMakeLists.txt",
              "set(DERUD_FOLDERS\n    Low\n    Mid\n    High\n    High/Sub\n)\n"
              "foreach(folder ${DERUD_FOLDERS})\n    add_subdirectory(${folder})\nendforeach()\n");
        Write("Low/CMakeLists.txt", "derud_module(NAME Low)\n");
        Write("Low/Low.h", "#pragma once\n");
        Write("Low/Low.cpp", "#include \"Low/Low.h\"\n");
        Write("Low/Tests/LowTestSupport.h", "#pragma once\n#include \"Low/Low.h\"\n");
        // The CMake comment and the library m are there to be read past: m is no module, and
        // naming it must raise no complaint.
        Write("Mid/CMakeLists.txt", "# the middle layer\nderud_module(NAME Mid DEPS Low LIBS m)\n");
        Write("Mid/Mid.h", "#pragma once\n#include \"Low/Low.h\"\n");
        // The include in angle brackets belongs to no module and needs no declaration.
        Write("Mid/Mid.cpp", "#include \"Mid/Mid.h\"\n#include <vector>\n");
        Write("Mid/Tests/MidTests.cpp", "#include \"Mid/Mid.h\"\n#include \"Low/Tests/LowTestSupport.h\"\n");
        Write("High/CMakeLists.txt",
              "derud_module(NAME High\n    DEPS Mid\n    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/High.cpp)\n"
              "add_executable(high-tool main.cpp)\nderud_link_modules(high-tool High)\n");
        Write("High/High.h", "#pragma once\n#include \"Mid/Mid.h\"\n");
        Write("High/High.cpp", "#include \"High/High.h\"\n");
        // The program links High only, yet may include Low, which it reaches through High and Mid.
        // A module is held to more: the same include in High/High.cpp is a fault until High
        // declares Low itself.
        Write("High/main.cpp", "#include \"High/High.h\"\n#include \"Low/Low.h\"\n");
        // The module's name differs from its folder, so messages can be seen to give both, as in
        // "HighSub (High/Sub)".
        Write("High/Sub/CMakeLists.txt", "derud_module(NAME HighSub DEPS High)\n");
        Write("High/Sub/Sub.h", "#pragma once\n#include \"High/High.h\"\n");
        Write("scripts/dependency-exceptions.txt", "# none yet\n");
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a folder that can't be removed does
        // not fail the test.
        std::error_code ignored;
        fs::remove_all(m_Root, ignored);
    }

    // Replaces the whole file, making its folders first. The stream is a temporary that closes at
    // the end of its statement, so the text is on disk before the check, a separate process, reads
    // it.
    void Write(const std::string& relative, const std::string& text)
    {
        fs::path path = m_Root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    fs::path m_Root;
};

TEST_F(FixtureTree, DeclarationsThatMatchTheIncludesPass)
{
    CheckResult result = RunCheck(m_Root);
    EXPECT_EQ(0, result.status) << result.output;
    // Low, Mid, High and HighSub make four modules, high-tool the one program. The count guards
    // against a check that passes because it found nothing to read.
    EXPECT_NE(std::string::npos, result.output.find("4 modules and 1 programs")) << result.output;
}

// Each planted fault, and the parts of the message that tell which file, include and modules.
struct Planted
{
    const char* what;
    // Relative to the fixture's root; the text below replaces the whole file.
    const char* file;
    const char* text;
    // Each fragment must occur somewhere in the output, in no set order.
    std::vector<std::string> expected;
};

TEST_F(FixtureTree, EachPlantedFaultFailsWithFileIncludeAndModules)
{
    const Planted cases[] = {
        {"undeclared include", "High/High.cpp", "#include \"High/High.h\"\n#include \"Low/Low.h\"\n",
         {"High/CMakeLists.txt: module High includes Low (Low) but does not declare it in DEPS",
          "High/High.cpp:2: #include \"Low/Low.h\""}},
        {"unused declaration", "Mid/CMakeLists.txt", "derud_module(NAME Mid DEPS Low High)\n",
         {"module Mid declares High (High) in DEPS, but none of its files includes it"}},
        {"declared module that does not exist", "High/Sub/CMakeLists.txt", "derud_module(NAME HighSub DEPS High Nowhere)\n",
         {"module HighSub declares Nowhere, which is no module"}},
        {"upward include from a parent into its own sub-module", "High/High.h",
         "#pragma once\n#include \"Mid/Mid.h\"\n#include \"High/Sub/Sub.h\"\n",
         {"High/High.h:3: includes \"High/Sub/Sub.h\"", "must not include HighSub (High/Sub)"}},
        {"test includes what its executable does not link", "Mid/Tests/MidTests.cpp",
         "#include \"Mid/Mid.h\"\n#include \"High/High.h\"\n",
         {"Mid/Tests/MidTests.cpp:2: includes \"High/High.h\": the tests of module Mid include High (High), "
          "which is not among Mid's dependencies"}},
        {"production code includes a test helper", "Mid/Mid.cpp", "#include \"Low/Tests/LowTestSupport.h\"\n",
         {"Mid/Mid.cpp:1: includes \"Low/Tests/LowTestSupport.h\", a test helper of module Low"}},
        {"program includes what it does not link", "High/main.cpp", "#include \"High/Sub/Sub.h\"\n",
         {"High/main.cpp:1: includes \"High/Sub/Sub.h\": program high-tool includes HighSub"}},
        {"a tool includes a test helper of a module it links", "High/main.cpp",
         "#include \"High/High.h\"\n#include \"Low/Tests/LowTestSupport.h\"\n",
         {"High/main.cpp:2: includes \"Low/Tests/LowTestSupport.h\", a test helper of module Low (Low); "
          "program high-tool is no test host"}},
    };
    for (const Planted& planted : cases)
    {
        SCOPED_TRACE(planted.what);
        // Keep the fixture's text before planting, because all cases share one tree and a fault
        // left behind would show up in the next case. The inner block closes the reader before the
        // file is rewritten.
        std::string original;
        {
            std::ifstream in(m_Root / planted.file);
            original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        Write(planted.file, planted.text);
        CheckResult result = RunCheck(m_Root);
        EXPECT_EQ(1, result.status) << result.output;
        for (const std::string& fragment : planted.expected)
            EXPECT_NE(std::string::npos, result.output.find(fragment)) << "missing: " << fragment << "\n" << result.output;
        // Reached even when a case fails, since the expectations above do not end the test.
        Write(planted.file, original);
    }
    EXPECT_EQ(0, RunCheck(m_Root).status) << "the fixture is whole again after each case";
}

// A README's map of modules ("May depend on") is held to the declarations: a row naming one
// module too few, one too many, or a folder that holds no module fails; a row that matches
// (folder names beside the README, target names, libraries after ";", "nothing") passes.
TEST_F(FixtureTree, ReadmeRowsNameExactlyTheDeclaredDependencies)
{
    const char* header = "# Map\n\n| Module | What | May depend on |\n|---|---|---|\n";
    Write("README.md", std::string(header) + "| `Low` | the bottom | nothing |\n| `Mid` | the middle | Low; libm |\n"
                                             "| `High/Sub` (`HighSub`) | the top | High |\n");
    CheckResult whole = RunCheck(m_Root);
    EXPECT_EQ(0, whole.status) << whole.output;

    const Planted cases[] = {
        {"a declared dependency left out", "README.md", "| Module | What | May depend on |\n|---|---|---|\n| `Mid` | m | libm |\n",
         {"README.md:3: the row of Mid leaves out Low, which module Mid declares in DEPS (Mid/CMakeLists.txt)"}},
        {"an undeclared dependency named", "README.md", "| Module | What | May depend on |\n|---|---|---|\n| `Low` | l | Mid |\n",
         {"README.md:3: the row of Low names Mid, which module Low does not declare in DEPS (Low/CMakeLists.txt)"}},
        {"a row of no module", "README.md", "| Module | What | May depend on |\n|---|---|---|\n| `Gone` | g | nothing |\n",
         {"README.md:3: the row of Gone names no module"}},
        {"a row beside its README, by folder", "High/README.md", "| Module | What | May depend on |\n|---|---|---|\n| `Sub` | s | Mid |\n",
         {"High/README.md:3: the row of Sub leaves out High", "High/README.md:3: the row of Sub names Mid"}},
    };
    for (const Planted& planted : cases)
    {
        SCOPED_TRACE(planted.what);
        Write(planted.file, planted.text);
        CheckResult result = RunCheck(m_Root);
        EXPECT_EQ(1, result.status) << result.output;
        for (const std::string& fragment : planted.expected)
            EXPECT_NE(std::string::npos, result.output.find(fragment)) << "missing: " << fragment << "\n" << result.output;
        // The fixture has no README of its own, so the planted one is removed rather than
        // restored. The fourth case lies in High/ and would otherwise sit beside a leftover one in
        // the root.
        fs::remove(m_Root / planted.file);
    }
}

// A test host (a program in a folder named for tests) builds on the test helpers of what it links.
TEST_F(FixtureTree, ATestHostMayIncludeTheTestHelpersOfWhatItLinks)
{
    Write("CMakeLists.txt", "set(DERUD_FOLDERS\n    Low\n    Mid\n    High\n    High/Sub\n    LowTestHost\n)\n"
                            "foreach(folder ${DERUD_FOLDERS})\n    add_subdirectory(${folder})\nendforeach()\n");
    Write("LowTestHost/CMakeLists.txt", "add_executable(low-test-host main.cpp)\nderud_link_modules(low-test-host Low)\n");
    // The same helper include is a fault in High/main.cpp; the host's folder and its link to Low
    // make the difference.
    Write("LowTestHost/main.cpp", "#include \"Low/Low.h\"\n#include \"Low/Tests/LowTestSupport.h\"\n");
    CheckResult result = RunCheck(m_Root);
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("4 modules and 2 programs")) << result.output;
}

TEST_F(FixtureTree, AnUpwardIncludeFailsNamingFileIncludeAndBothModules)
{
    Write("Low/Low.cpp", "#include \"Low/Low.h\"\n#include \"Mid/Mid.h\"\n");
    // Low declares Mid, so the include is not an undeclared one and the layer order alone is at
    // stake: a declaration does not excuse going upward.
    Write("Low/CMakeLists.txt", "derud_module(NAME Low DEPS Mid)\n");
    CheckResult result = RunCheck(m_Root);
    EXPECT_EQ(1, result.status) << result.output;
    EXPECT_NE(std::string::npos,
              result.output.find("Low/Low.cpp:2: includes \"Mid/Mid.h\": module Low (Low) must not include Mid (Mid), "
                                 "which is above it in the layer order"))
        << result.output;
    EXPECT_NE(std::string::npos, result.output.find("FAILED")) << result.output;
}

TEST_F(FixtureTree, NamedExceptionsAllowWhatTheyNameAndNothingElse)
{
    Write("Low/Low.cpp", "#include \"Low/Low.h\"\n#include \"Mid/Mid.h\"\n");
    Write("Low/CMakeLists.txt", "derud_module(NAME Low DEPS Mid)\n");

    Write("scripts/dependency-exceptions.txt", "upward Low/Low.cpp -> Mid : the fixture needs it\n");
    CheckResult byFile = RunCheck(m_Root);
    EXPECT_EQ(0, byFile.status) << byFile.output;

    // The same exception for another file of the module does not cover this one.
    Write("Low/Other.cpp", "#include \"Mid/Mid.h\"\n");
    CheckResult otherFile = RunCheck(m_Root);
    EXPECT_EQ(1, otherFile.status) << otherFile.output;
    EXPECT_NE(std::string::npos, otherFile.output.find("Low/Other.cpp:1: includes \"Mid/Mid.h\"")) << otherFile.output;

    // Replaces the exception for one file. Low/Other.cpp is still there, so this passes only if
    // the module's name covers both files.
    Write("scripts/dependency-exceptions.txt", "upward Low -> Mid : the whole module needs it\n");
    EXPECT_EQ(0, RunCheck(m_Root).status);

    // A group is one layer: its members may include each other.
    Write("scripts/dependency-exceptions.txt", "group Low Mid : one layer\n");
    EXPECT_EQ(0, RunCheck(m_Root).status);

    Write("scripts/dependency-exceptions.txt", "upward Low -> Mid\n");
    CheckResult noReason = RunCheck(m_Root);
    EXPECT_EQ(1, noReason.status);
    EXPECT_NE(std::string::npos, noReason.output.find("scripts/dependency-exceptions.txt:1: an exception needs a reason"))
        << noReason.output;
}

// The untouched fixture has no include that needs either exception, so both lines are stale, and
// one run must report both by their line numbers.
TEST_F(FixtureTree, AnExceptionNoLongerNeededFails)
{
    Write("scripts/dependency-exceptions.txt",
          "upward Mid -> High : once needed\nlink-only High -> Low : once needed\n");
    CheckResult result = RunCheck(m_Root);
    EXPECT_EQ(1, result.status) << result.output;
    EXPECT_NE(std::string::npos, result.output.find(":1: upward exception Mid -> High is no longer needed")) << result.output;
    EXPECT_NE(std::string::npos, result.output.find(":2: link-only exception High -> Low is no longer needed")) << result.output;
}

TEST_F(FixtureTree, AModuleNeverSeenBeforeNeedsNoConfiguration)
{
    // A new folder in the list, with a module nested in a subfolder that is not listed itself.
    std::string top = "set(DERUD_FOLDERS\n    Low\n    Mid\n    High\n    High/Sub\n    Top\n)\n"
                      "foreach(folder ${DERUD_FOLDERS})\n    add_subdirectory(${folder})\nendforeach()\n";
    Write("CMakeLists.txt", top);
    Write("Top/CMakeLists.txt", "add_subdirectory(Inner)\n");
    Write("Top/Inner/CMakeLists.txt", "derud_module(NAME TopInner DEPS HighSub Low)\n");
    Write("Top/Inner/Inner.h", "#pragma once\n#include \"High/Sub/Sub.h\"\n#include \"Low/Low.h\"\n");
    // Top itself declares no module; TopInner is reached only through Top's add_subdirectory.
    CheckResult result = RunCheck(m_Root);
    EXPECT_EQ(0, result.status) << result.output;

    // ... and is placed in the layers where the build adds it.
    Write("Mid/Mid.cpp", "#include \"Mid/Mid.h\"\n#include \"Top/Inner/Inner.h\"\n");
    // Declared, so that only the order can be at fault: Top comes last in the list, which puts
    // TopInner above Mid.
    Write("Mid/CMakeLists.txt", "derud_module(NAME Mid DEPS Low TopInner)\n");
    CheckResult upward = RunCheck(m_Root);
    EXPECT_EQ(1, upward.status) << upward.output;
    EXPECT_NE(std::string::npos, upward.output.find("must not include TopInner (Top/Inner)")) << upward.output;
}

// Host's modules include Host modules only, in their code and in their tests, whatever the layer
// order would allow; a named outside exception allows one include.
TEST_F(FixtureTree, AHostModuleThatIncludesTheEngineFails)
{
    // The Host folders come last, so Low lies below them and the layer order would allow the
    // include tried later.
    Write("CMakeLists.txt", "set(DERUD_FOLDERS\n    Low\n    Mid\n    High\n    High/Sub\n    Host/Clock\n    Host/Timer\n)\n"
                            "foreach(folder ${DERUD_FOLDERS})\n    add_subdirectory(${folder})\nendforeach()\n");
    Write("Host/Clock/CMakeLists.txt", "derud_module(NAME HostClock)\n");
    Write("Host/Clock/Clock.h", "#pragma once\n");
    Write("Host/Timer/CMakeLists.txt", "derud_module(NAME HostTimer DEPS HostClock)\n");
    Write("Host/Timer/Timer.cpp", "#include \"Host/Clock/Clock.h\"\n");
    ASSERT_EQ(0, RunCheck(m_Root).status) << "Host modules on each other pass";

    Write("Host/Timer/CMakeLists.txt", "derud_module(NAME HostTimer DEPS HostClock Low)\n");
    Write("Host/Timer/Timer.cpp", "#include \"Host/Clock/Clock.h\"\n#include \"Low/Low.h\"\n");
    CheckResult code = RunCheck(m_Root);
    EXPECT_EQ(1, code.status) << code.output;
    EXPECT_NE(std::string::npos, code.output.find("Host/Timer/Timer.cpp:2: includes \"Low/Low.h\": Host module HostTimer "
                                                  "(Host/Timer) must not include Low (Low), which is outside Host/"))
        << code.output;

    Write("scripts/dependency-exceptions.txt", "outside Host/Timer/Timer.cpp -> Low : the fixture needs it\n");
    EXPECT_EQ(0, RunCheck(m_Root).status) << "a named outside exception allows the one include";

    // The tests of a Host module too, and an exception that covers nothing any more fails.
    Write("Host/Timer/Timer.cpp", "#include \"Host/Clock/Clock.h\"\n");
    // Low leaves DEPS because Timer.cpp no longer includes it, and the tests link Low explicitly,
    // so neither an unused declaration nor a missing link explains the failure.
    Write("Host/Timer/CMakeLists.txt", "derud_module(NAME HostTimer DEPS HostClock)\nderud_link_modules(HostTimerTests Low)\n");
    Write("Host/Timer/Tests/TimerTests.cpp", "#include \"Low/Low.h\"\n");
    CheckResult tests = RunCheck(m_Root);
    EXPECT_EQ(1, tests.status) << tests.output;
    EXPECT_NE(std::string::npos, tests.output.find("Host/Timer/Tests/TimerTests.cpp:1: includes \"Low/Low.h\": Host module "
                                                   "HostTimer (Host/Timer) must not include Low (Low)"))
        << tests.output;
    // The exceptions file written above is still in place, but the include it names is gone from
    // Timer.cpp; the include in the tests does not keep it in use.
    EXPECT_NE(std::string::npos, tests.output.find(":1: outside exception Host/Timer/Timer.cpp -> Low is no longer needed"))
        << tests.output;
}

TEST(DependencyCheck, TheSourceTreePasses)
{
    // Without the environment variable this fails with RunCheck's message rather than passing on
    // an empty root.
    CheckResult result = RunCheck(SourceDir());
    EXPECT_EQ(0, result.status) << result.output;
}
}
