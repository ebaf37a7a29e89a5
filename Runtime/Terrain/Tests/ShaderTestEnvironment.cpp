// The shader run-time set-up of this test program.
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"
