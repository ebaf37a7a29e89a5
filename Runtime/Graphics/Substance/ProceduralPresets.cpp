// Presets: the text form of all input values of a procedural material. Numbers are written and
// read in the C locale whatever the process locale is (the embedded runtime may set it from the
// environment).

#include <charconv>
#include <cstdio>
#include <cstring>

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralPresets.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// "%f" in the C locale: fixed notation, six decimals.
void AppendFloat(std::string& out, float value)
{
    // The longest float has 39 digits before the point; with sign, point and six decimals that is
    // 47 characters, so 64 are enough. to_chars writes no terminating zero, hence the append up to
    // end.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value), std::chars_format::fixed, 6);
    if (error == std::errc())
        out.append(buffer, end);
}

void AppendInt(std::string& out, long long value)
{
    // A 64-bit integer takes at most 20 characters with its sign, so the conversion fits.
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    if (error == std::errc())
        out.append(buffer, end);
}
}

// The list is cleared first, so a failed call never leaves the values of an earlier attribute
// behind.
int ProceduralPreset_parseValues(std::vector<std::string>& values, const std::string& key, std::string line)
{
    values.clear();
    if (line.size() < key.size())
        return 0;
    const size_t at = line.find(key);
    if (at == std::string::npos)
        return 0;
    const std::string rest = line.substr(at + key.size());
    // At least one character must follow the opening quote, be it the closing one: an empty
    // attribute passes this test and then yields 0 values.
    if (rest.size() < 3 || rest[0] != '=' || rest[1] != '"')
        return 0;
    const size_t begin = 2;
    // With no closing quote the value runs to the end of the line.
    size_t end = rest.find('"', begin);
    if (end == std::string::npos)
        end = rest.size();
    const std::string text = rest.substr(begin, end - begin);
    size_t start = 0;
    // Empty pieces between commas are kept, so positions stay aligned: 0.5,,2 gives three pieces,
    // the middle one empty.
    for (;;)
    {
        const size_t comma = text.find(',', start);
        if (comma == std::string::npos)
        {
            if (start < text.size())
                values.push_back(text.substr(start));
            break;
        }
        values.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return static_cast<int>(values.size());
}

// Writes each input on a line of its own, and the format version on the first line; SetPreset
// relies on both, as it reads line by line.
std::string ProceduralMaterial::GetPreset() const
{
    std::string out = "<sbspresets formatversion=\"1.0\" count=\"1\">\n";
    out += " <sbspreset pkgurl=\"pkg://";
    out += GetName();
    out += "/";
    out += GetName();
    out += "\" description=\"Exported from Derud\" label=\"derud\">\n";
    for (const SubstanceInput& input : m_MaterialData.m_Inputs)
    {
        out += " <presetinput identifier=\"";
        out += input.name;
        out += "\" uid=\"";
        AppendInt(out, static_cast<long long>(input.internalIdentifier));
        out += "\" type=\"";
        AppendInt(out, input.internalType);
        out += "\" value=\"";
        // Only the components of the input's type are written, joined by commas: a two-component
        // float input of 1 and 0.5 gives 1.000000,0.500000.
        const int n = GetSubstanceInputComponentCount(input.internalType);
        for (int i = 0; i < n; ++i)
        {
            if (i > 0)
                out += ",";
            if (IsSubstanceInputIntegerType(input.internalType))
                AppendInt(out, static_cast<int>(input.value.scalar[i]));
            else
                AppendFloat(out, input.value.scalar[i]);
        }
        out += "\"/>\n";
    }
    out += " </sbspreset>\n";
    out += "</sbspresets>\n";
    return out;
}

// Fails only when the first line lacks the format version. A line that can't be used is skipped
// without affecting the result, so true does not mean that every input was applied.
bool ProceduralMaterial::SetPreset(const std::string& preset)
{
    size_t lineEnd = preset.find('\n');
    std::string line = preset.substr(0, lineEnd);
    if (line.find("formatversion=\"1.0\"") == std::string::npos)
        return false;
    std::vector<std::string> values;
    size_t position = lineEnd == std::string::npos ? preset.size() : lineEnd + 1;
    // Stops at the closing tag or at the end of the text. Each round moves position past the line
    // it has read, so the loop always ends, even with no closing tag.
    while (line.find("/sbspreset") == std::string::npos && position < preset.size())
    {
        lineEnd = preset.find('\n', position);
        line = preset.substr(position, lineEnd == std::string::npos ? std::string::npos : lineEnd - position);
        position = lineEnd == std::string::npos ? preset.size() : lineEnd + 1;
        if (line.find("presetinput") == std::string::npos)
            continue;
        if (ProceduralPreset_parseValues(values, "identifier", line) != 1)
            continue;
        const std::string identifier = values[0];
        // Inputs the material doesn't have are skipped, and the normal format and output size keep
        // the material's own values.
        const SubstanceInput* input = FindSubstanceInput(identifier);
        if (input == nullptr || identifier == "$normalformat" || identifier == "$outputsize")
            continue;
        if (ProceduralPreset_parseValues(values, "type", line) != 1)
            continue;
        // The type in the preset must equal the input's present type, so numbers saved for another
        // type are never applied. Image inputs are not restored.
        const int type = StringToInt(values[0]);
        if (type == kSubstanceInternalImage || type != input->internalType)
            continue;
        // The returned count can be ignored: a missing attribute leaves the list empty, and the
        // size test below rejects it.
        ProceduralPreset_parseValues(values, "value", line);
        const int n = GetSubstanceInputComponentCount(type);
        if (static_cast<int>(values.size()) != n || n == 0)
            continue;
        // Components beyond n stay 0. The array and the setter hold four values, so n must not
        // exceed 4.
        float vector[4] = {0, 0, 0, 0};
        for (int i = 0; i < n; ++i)
            vector[i] = static_cast<float>(StringToDoubleInCLocale(values[static_cast<size_t>(i)].c_str()));
        SetSubstanceVector(identifier, Vector4f(vector[0], vector[1], vector[2], vector[3]));
    }
    // One rebuild follows after all the lines, and it is requested even if no line was applied.
    RebuildTextures();
    return true;
}

// Returns the first texture of that name, skipping references that don't resolve. It does not
// check whether pixels have been generated yet; HasBeenGenerated on the result tells that.
ProceduralTexture* ProceduralMaterial::GetGeneratedTexture(const std::string& name) const
{
    for (const PPtr<ProceduralTexture>& reference : m_Textures)
        if (ProceduralTexture* texture = reference.Resolve())
            if (name == texture->GetName())
                return texture;
    return nullptr;
}
