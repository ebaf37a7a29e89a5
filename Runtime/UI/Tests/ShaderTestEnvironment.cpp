// The shader run-time set-up of this test program (the property-name registry materials use).
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"
