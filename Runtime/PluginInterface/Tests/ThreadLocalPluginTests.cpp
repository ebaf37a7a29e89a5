// A native plug-in with thread-local data, loaded by path: the process that used it ends as
// cleanly as one that did not, wherever on the heap the loader put the plug-in's thread-local
// block. The address build's leak check runs at the end of every process and scans what each
// thread holds; a block of the plug-in's it took the wrong bounds of made it die there.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Tools/AppRoad/ShellProcess.h"

namespace
{
const char* const kChildVariable = "DERUD_THREAD_LOCAL_PLUGIN_CHILD";
const char* const kChildTest = "ThreadLocalPlugin.UsedInAChild";

// Runs only in the child the test below starts.
TEST(ThreadLocalPlugin, UsedInAChild)
{
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs as the child of AProcessThatUsedItEndsCleanly";
    void* library = dlopen(DERUD_THREAD_LOCAL_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, library) << dlerror();
    const auto keep = reinterpret_cast<int (*)(size_t)>(dlsym(library, "ThreadLocalPluginKeep"));
    ASSERT_NE(nullptr, keep);

    // Small blocks of one size come one after another in address order, 32 bytes apart with the
    // allocator's header: once the next would begin 16 bytes into a page, the plug-in's block (one
    // pointer, allocated on its first use below) begins there, where the leak check's runtime
    // took the allocator's header in front of it for the block's bounds.
    std::vector<void*> blocks(1 << 16, nullptr);
    size_t made = 0;
    while (made < blocks.size())
    {
        void* block = std::malloc(sizeof(void*));
        blocks[made++] = block;
        if ((reinterpret_cast<uintptr_t>(block) + 32) % 4096 == 16)
            break;
    }
    EXPECT_EQ(0, keep(100)) << "a new thread starts without a block";
    EXPECT_EQ(1, keep(100)) << "the thread keeps its block";
    for (size_t i = 0; i < made; ++i)
        std::free(blocks[i]);
    // The library stays loaded: its block is still held at the end, reachable only through it.
}

TEST(ThreadLocalPlugin, AProcessThatUsedItEndsCleanly)
{
    const char* base = std::getenv("TEST_TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp/") + "thread-local-plugin-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    ASSERT_NE(nullptr, mkdtemp(name.data()));
    const std::string folder = name.data();

    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    // With the loader's reserve for loaded libraries' thread-local data taken (as Mesa's libraries
    // take it in a drawing process), the plug-in's block comes from the heap.
    const approad::ProgramRun run =
        approad::RunToEnd({self, std::string("--gtest_filter=") + kChildTest},
                          {std::string(kChildVariable) + "=1", "GLIBC_TUNABLES=glibc.rtld.optional_static_tls=0"},
                          folder + "/child.log");
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("[  PASSED  ] 1 test.")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Sanitizer")) << run.output;

    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
}
