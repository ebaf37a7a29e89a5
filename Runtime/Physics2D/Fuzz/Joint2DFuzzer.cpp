#include "Runtime/Physics2D/Fuzz/Joint2DFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

namespace
{
// One object model for the whole run, with the message handlers and the 2D module.
const char* ReadJoint2D(const uint8_t* data, size_t size)
{
    physics2dfuzz::SetUpObjectModelOnce();
    return physics2dfuzz::FuzzJoint2DAndEffector2D(data, size);
}
}

DERUD_FUZZ_HARNESS(ReadJoint2D)
