#include "Runtime/Math/FloatExceptions.h"

void InitFloatExceptions()
{
    // Deliberately empty: math code relies on quiet NaNs and infinities (e.g. the singular
    // inverses and the half conversion), so no exception is ever unmasked.
}
