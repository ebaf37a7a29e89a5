#pragma once

#include <string>
#include <vector>

// One attribute of one preset line: the values between the quotes after the first occurrence
// of `key` followed by =", split at commas (each piece kept with its blanks; a piece after the
// last comma only when not empty). The number of values, 0 when the attribute is not there.
int ProceduralPreset_parseValues(std::vector<std::string>& values, const std::string& key, std::string line);
