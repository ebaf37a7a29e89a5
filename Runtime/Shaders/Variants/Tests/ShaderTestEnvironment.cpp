#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"
