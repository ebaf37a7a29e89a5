#include "Runtime/SceneManager/Fuzz/SceneLoadFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

namespace
{
// One environment for the whole run, never torn down: libFuzzer ends the process itself.
const char* LoadAsALevel(const uint8_t* data, size_t size)
{
    static scenefuzz::SceneLoadEnvironment* const environment = new scenefuzz::SceneLoadEnvironment();
    return scenefuzz::FuzzSceneLoad(*environment, data, size);
}
}

DERUD_FUZZ_HARNESS(LoadAsALevel)
