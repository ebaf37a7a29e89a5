#pragma once

// The device log's texts of the movie export, exact (the script side's and the tests' matches).
namespace VideoEncodingTexts
{
constexpr const char* kWriterCreationError = "error creating AssetWriter: ";
constexpr const char* kNotReady = "error: readyForMoreMediaData is false";
constexpr const char* kAppendFailed = "failed to append buffer";
constexpr const char* kSoundMissing = " file doesn't existe!";
constexpr const char* kAssetNotSet = "some asset is not set correctly";
constexpr const char* kError = "Error: ";
constexpr const char* kExportSuccessful = "export is successful";
constexpr const char* kExportFailed = "export audio is failed";
}
