// shader-builder <shader folder>: builds every shader the folder's shaders.json describes, as the
// data builder would, and lists them; exit 1 with the reason when one does not build.
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/ShaderBuilder/ShaderBuilder.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: shader-builder <shader folder>\n");
        return 2;
    }
    std::vector<ShaderSource> sources;
    std::string error;
    if (!LoadShaderSources(argv[1], sources, error))
    {
        std::fprintf(stderr, "shader-builder: %s\n", error.c_str());
        return 1;
    }
    bool built = false;
    {
        BuilderEngineScope engine;
        std::vector<BuiltShader> shaders;
        built = BuildShaders(argv[1], sources, ShaderBuildOptions(), shaders, error);
        for (const BuiltShader& shader : shaders)
        {
            std::printf("%-40s %-36s %d records\n", shader.declaredName.c_str(),
                        shader.resourceName.empty() ? "(by name)" : shader.resourceName.c_str(), shader.recordCount);
            DestroySingleObject(shader.shader);
        }
    }
    if (!built)
    {
        std::fprintf(stderr, "shader-builder: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
