#pragma once

#include <string>
#include <vector>

// The player data archive ("data.zoriv3o") of a data folder: the named files of the folder
// packed end to end in LZ4 blocks of 128 KiB, serialized files flagged as such, the blocks info
// first (LZ4HC-compressed by the tools' compressor factory). Written under a temporary name and
// renamed when complete, so a failed build never leaves a partial archive that the player
// would lay over the loose files. The loose files stay where they are.
extern const char kPlayerDataArchiveName[];

bool WritePlayerDataArchive(const std::string& dataFolder, const std::vector<std::string>& members, std::string& error);

// Removes an archive an earlier build left: it would hide the loose files now written.
void RemovePlayerDataArchive(const std::string& dataFolder);
