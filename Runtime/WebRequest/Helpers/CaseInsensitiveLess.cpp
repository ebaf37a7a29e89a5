/*
 * Orders header names byte by byte over their common length after folding capitals, and lets the
 * length decide when that part is equal, so "Host" comes before "Hostname".
 */
#include "Runtime/WebRequest/Helpers/CaseInsensitiveLess.h"

#include <algorithm>

namespace
{
unsigned char FoldASCIILetter(char c)
{
    unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}
}

bool ci_less::operator()(std::string_view a, std::string_view b) const
{
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
    {
        unsigned char x = FoldASCIILetter(a[i]);
        unsigned char y = FoldASCIILetter(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}
