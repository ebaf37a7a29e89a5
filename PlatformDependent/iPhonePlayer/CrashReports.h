#pragma once

#include <string>
#include <vector>

// The engine's view of the crash reports the collector leaves in "<caches>/CrashReports"
// (CrashReport in the script API). The folder is worked out on every call and never created
// here. Report names are file names inside it: a name with "/", or "." or "..", or an empty one,
// names no report.
//
// Main thread (the calling script thread); no state.
std::string GetCrashReportsPath();
// The names in the folder (order as listed by the system); an absent folder gives none.
std::vector<std::string> GetCrashReports();
// The report's text and time (whole seconds since 1970, cut towards zero; 0 without a time).
// An undecodable or missing report prints "CrashReporter: failed to init crash report\n" to the
// console and leaves both outputs alone. When the report's main image is this program (its build id), every
// line comes back ending in exactly one newline; otherwise the text is as the collector wrote it.
bool GetCrashReportData(const std::string& name, double& time, std::string& text);
// True only when the report was removed.
bool RemoveCrashReport(const std::string& name);
