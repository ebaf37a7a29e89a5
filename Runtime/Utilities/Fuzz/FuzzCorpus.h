#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// The corpus of a fuzz harness as the repository keeps it: one folder per harness
// (<module>/Fuzz/corpus/<harness>/), one input per file, seeds and every reproducer a run ever
// found. The replay tests feed each file to the entry function the harness calls, so a fault
// once found stays fixed. Files come in name order, so a failure names the same file each run.
namespace fuzzcorpus
{
struct Input
{
    std::string name;
    std::vector<uint8_t> bytes;
};

inline std::vector<Input> Load(const std::string& folder)
{
    std::vector<Input> inputs;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        Input input;
        input.name = entry.path().filename().string();
        input.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        inputs.push_back(std::move(input));
    }
    std::sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) { return a.name < b.name; });
    return inputs;
}
}
