// The shader run-time set-up of this test program (the goldens build the content's shaders).
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"
