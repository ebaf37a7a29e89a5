#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Runtime/DirirIzoVovavora/WebRequest/WWW/Tests/ScriptedDownload.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/File/PlatformFolders.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

// What every test of the services stands on: the engine's file system, a persistent data folder
// of its own (made with mkdtemp, removed afterwards) and the scripted WWW factory, so no request
// leaves the process.
class ServiceTestRoot
{
public:
    // False when no folder could be made.
    bool Start()
    {
        FileSystem::Start();
        char pattern[] = "/tmp/derud-cloud-service-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return false;
        m_Root = pattern;
        platformfolders::SetDocumentsDirectory(m_Root);
        WWW::SetFactory(&MakeScripted);
        gSent.clear();
        gLast = nullptr;
        return true;
    }
    void Stop()
    {
        WWW::SetFactory(nullptr);
        platformfolders::SetDocumentsDirectory("");
        if (!m_Root.empty())
            DeleteFileOrDirectory(m_Root);
        FileSystem::Shutdown();
    }
    const std::string& Path() const { return m_Root; }

private:
    std::string m_Root;
};
