#include "Runtime/Utilities/Fuzz/FuzzHarness.h"
#include "Tools/DataBuilder/Fuzz/ChildCoverage.h"
#include "Tools/DataBuilder/Fuzz/PlayerStartupFuzzEntries.h"

namespace
{
// One copy of the data folder for the whole run; this process never starts the engine (each
// input's child does, counting its coverage on pages shared with this process). DERUD_PLAYER_DATA_DIR is the fuzz build's own data folder (target
// player-data); PLAYER_ROAD_DATA names another.
const char* StartThePlayer(const uint8_t* data, size_t size)
{
    static playerroadfuzz::PlayerDataCopy* const copy = [] {
        const char* folder = std::getenv("PLAYER_ROAD_DATA");
        auto* made = new playerroadfuzz::PlayerDataCopy(folder != nullptr ? folder : DERUD_PLAYER_DATA_DIR,
                                                        playerroadfuzz::StartupTargetFiles());
        playerroadfuzz::RemoveFolderAtExit(made->Folder());
        // The children's start-ups steer the fuzzer.
        if (!playerroadfuzz::ShareCoverageCountersWithChildren())
            std::fprintf(stderr, "player start-up fuzzing: some coverage counters stay private to the children\n");
        if (!made->Copied())
        {
            std::fprintf(stderr, "player start-up fuzzing: the data folder could not be copied\n");
            std::abort();
        }
        return made;
    }();
    return playerroadfuzz::FuzzPlayerStartup(*copy, data, size);
}
}

DERUD_FUZZ_HARNESS(StartThePlayer)

// An input takes a second or more, so libFuzzer's length control, which lets inputs grow only
// after thousands of runs without news, would keep them to a single short change for a whole
// ten-minute run: it is turned off, and inputs hold up to the whole list of changes at once.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char lengthControlOff[] = "-len_control=0";
    arguments.insert(arguments.begin() + 1, lengthControlOff);
    arguments.push_back(nullptr);
    *argc = (int)arguments.size() - 1;
    *argv = arguments.data();
    return 0;
}
