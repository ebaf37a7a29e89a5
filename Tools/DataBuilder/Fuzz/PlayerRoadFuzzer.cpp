#include "Runtime/Utilities/Fuzz/FuzzHarness.h"
#include "Tools/DataBuilder/Fuzz/PlayerRoadFuzzEntries.h"

namespace
{
// One player for the whole run, started on the build's data folder and never torn down:
// libFuzzer ends the process itself (only the copy of the data folder is removed at exit).
// DERUD_PLAYER_DATA_DIR is the fuzz build's own data folder (target player-data);
// PLAYER_ROAD_DATA names another.
const char* RunThePlayersRoad(const uint8_t* data, size_t size)
{
    static playerroadfuzz::PlayerRoadEnvironment* const environment = [] {
        const char* folder = std::getenv("PLAYER_ROAD_DATA");
        auto* made = new playerroadfuzz::PlayerRoadEnvironment(folder != nullptr ? folder : DERUD_PLAYER_DATA_DIR);
        playerroadfuzz::RemoveFolderAtExit(made->Folder());
        if (!made->Started())
        {
            std::fprintf(stderr, "player-road fuzzing: the player did not start on the data folder\n");
            std::abort();
        }
        return made;
    }();
    return playerroadfuzz::FuzzPlayerRoad(*environment, data, size);
}
}

DERUD_FUZZ_HARNESS(RunThePlayersRoad)
