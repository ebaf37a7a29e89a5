#pragma once

#include <string>

#include <rapidjson/document.h>

// The JSON readers every description of the content folder shares. Each checks one member and
// names the file (`where`) and the member in its message; an absent member leaves `out` as it was.
namespace description
{
bool ReadTextFile(const std::string& path, std::string& out);
// The whole text, nesting bounded, top level an object.
bool ParseJson(const std::string& json, const std::string& source, rapidjson::Document& document, std::string& error);
bool ReadNumber(const rapidjson::Value& object, const char* key, double lo, double hi, const std::string& where, double& out,
                std::string& error);
bool ReadBool(const rapidjson::Value& object, const char* key, const std::string& where, bool& out, std::string& error);
bool ReadString(const rapidjson::Value& object, const char* key, const std::string& where, std::string& out, std::string& error);
bool ReadFloats(const rapidjson::Value& object, const char* key, int count, const std::string& where, float* out,
                std::string& error);
}
