#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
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

// A damaged copy of a kept input for replay tests that widen the corpus: every third round cut
// to a random length, then 1 to 4 bytes overwritten (more as the round grows).
inline std::vector<uint8_t> Damaged(const std::vector<uint8_t>& input, std::mt19937& random, int round)
{
    std::vector<uint8_t> bytes = input;
    if (round % 3 == 0)
        bytes.resize(random() % (bytes.size() + 1));
    for (int k = 0; k < 1 + round % 4 && !bytes.empty(); ++k)
        bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    return bytes;
}
}
