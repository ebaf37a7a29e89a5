#pragma once

#include <string>

namespace host
{
// The answer a sheet takes as soon as it is shown, for runs without a hand at the screen: the
// row to choose, named as the sheet's owner names its rows (the share sheet: an activity type, or
// "cancel"); empty (the default) leaves the sheet to the touches (a window's, or a touch script).
// Set by the program from its command line before the first sheet. Main thread.
void SetHeadlessSheetChoice(const std::string& choice);
const std::string& GetHeadlessSheetChoice();
}
