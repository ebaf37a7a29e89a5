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
