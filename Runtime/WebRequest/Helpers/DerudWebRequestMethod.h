#pragma once

#include <cstdint>

// The method of a web request. With kDerudWebRequestMethodCustom the request holds the method's
// text itself. The numbers are part of the script API: never renumber.
enum DerudWebRequestMethod : int32_t
{
    kDerudWebRequestMethodGet = 0,
    kDerudWebRequestMethodPost = 1,
    kDerudWebRequestMethodPut = 2,
    kDerudWebRequestMethodHead = 3,
    kDerudWebRequestMethodCustom = 4,
};
