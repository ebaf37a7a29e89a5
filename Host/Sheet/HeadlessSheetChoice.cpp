/*
 * Keeps the preset sheet answer in one process-wide string, without locking.
 */
#include "Host/Sheet/HeadlessSheetChoice.h"

namespace host
{
namespace
{
std::string s_Choice;
}

void SetHeadlessSheetChoice(const std::string& choice) { s_Choice = choice; }
const std::string& GetHeadlessSheetChoice() { return s_Choice; }
}
