#pragma once

#include <string>
#include <vector>

#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/JSONWrite.h"

// Writes through a fresh writer and answers the text.
template<class Fill>
std::string WriteJSON(Fill fill, bool pretty = false, TransferInstructionFlags flags = kSerializeInMemoryCopy)
{
    JSONWrite writer(flags);
    fill(writer);
    DerudStr text;
    writer.OutputToString(text, pretty);
    return std::string(text.data(), text.size());
}

// Reads through a fresh reader over a private, writable copy of the text (parsed in place, as
// the entry points do).
template<class Read>
void ReadJSON(const std::string& text, Read read, TransferInstructionFlags flags = kSerializeInMemoryCopy)
{
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    JSONRead reader(copy.data(), flags, kMemDefault, true);
    read(reader);
}
