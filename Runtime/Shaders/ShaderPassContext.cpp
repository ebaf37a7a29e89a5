/*
 * Defines the one shared pass context, allocated under the shader memory label.
 */
#include "Runtime/Shaders/ShaderPassContext.h"

RuntimeStatic<ShaderPassContext> g_SharedPassContext(kMemShader, 16, "Shaders", "SharedPassContext", kRuntimeStaticCreateOnRuntimeInitialize, -1);
