#pragma once

#include <string>

// The global managers the player loop calls every frame without a null check: the time manager
// (context slot 7), the delayed-call manager (slot 8) and the input manager (slot 1).
//
// A global managers file that lacks one of them must not crash the first frame. Start-up calls
// EnsureFrameManagersExist after loading the global managers: each missing manager is reported
// as an error naming its class and slot, then created with default settings and put into its
// slot. The result names the managers that were missing ("" when none were), in slot order,
// separated by ", ", so that start-up can add it to its own report.
//
// Main thread, with the object model initialised.
std::string EnsureFrameManagersExist();

// The same check without creating anything: the names of the missing managers, or "".
std::string FindMissingFrameManagers();
