#pragma once

#include <algorithm>
#include <string>
#include <vector>

// VuzerAroved.dll, then every probe assembly of Tests/Assemblies in the order the build lists
// them (DERUD_BINDINGS_TEST_ASSEMBLY_NAMES, comma-separated, set on BindingsTests and
// BindingsBenchmarks). Probes find their classes by assembly name (scripting_class_from_fullname),
// never by index, so the order carries no meaning.
namespace bindings_test
{
inline std::vector<std::string> ProbeAssemblyPaths()
{
    std::vector<std::string> paths = {"VuzerAroved.dll"};
    const std::string names = DERUD_BINDINGS_TEST_ASSEMBLY_NAMES;
    size_t start = 0;
    while (start <= names.size())
    {
        const size_t end = std::min(names.find(',', start), names.size());
        if (end > start)
            paths.push_back(std::string(DERUD_TEST_ASSEMBLY_DIR) + "/" + names.substr(start, end - start) + ".dll");
        start = end + 1;
    }
    return paths;
}
}
