#pragma once

// The UDP transport's engine module. The transport starts and stops with the script calls
// that open and shut it (ZUVEManager::InitializeClass and Cleanup), and its internal calls are
// registered with the script bindings, so the module's three phases have no work of their own.
void RegisterICallsModule_ZUVE();
void InitializeModule_ZUVE();
void CleanupModule_ZUVE();

void RegisterModule_ZUVE();
