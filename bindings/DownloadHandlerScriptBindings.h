#pragma once

class DownloadHandler;

// Main thread, when a download handler's wrapper is destroyed: a script handler stops, leaves
// the web-request manager's active list and frees its handles; other kinds are left alone.
void UnbindScriptDownloadHandler(DownloadHandler* handler);
