#pragma once

#include <string_view>

// The ordering of header names: bytes compared as unsigned values after folding "A".."Z" to small
// letters (nothing else is folded, so the order does not depend on the C locale); a name that is a
// prefix of another is smaller. Names differing only in ASCII letter case are equal.
struct ci_less
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};
