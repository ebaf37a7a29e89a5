/*
 * Builds the client device together with its worker and real device, and takes back client devices
 * that other threads give up. The factory registered at start-up creates the client, lets its
 * worker start the real device, then links the two. Reserved devices move to the released list
 * under one mutex, which guards both lists.
 */
#include <algorithm>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"

Mutex GfxDeviceThreadedClientManager::m_ReserveReleaseMutex;
std::vector<GfxDevice*> GfxDeviceThreadedClientManager::m_ReservedDevices;
std::vector<GfxDevice*> GfxDeviceThreadedClientManager::m_ReleasedDevices;

GfxDevice* CreateThreadedClientGfxDevice(GfxDeviceRenderer renderer, int flags)
{
    const bool threaded = (flags & kGfxDeviceThreaded) != 0;
    printf_console("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    SetGfxThreadingMode(threaded ? kGfxThreadingModeThreaded : kGfxThreadingModeNonThreaded);
    GfxDeviceClient* client = new GfxDeviceClient(threaded, static_cast<unsigned>(flags));
    if (flags & kGfxDeviceClientOnly)
    {
        client->SetRealGfxDevice(nullptr);
        return client;
    }
    GfxDeviceWorker* worker = client->GetWorker();
    // A worker thread is used only if the threaded bit is set and the no-thread bit is clear: with
    // both set, the masked value differs from kGfxDeviceThreaded, so the worker starts without a
    // thread.
    const bool withThread = (flags & (kGfxDeviceThreaded | kGfxDeviceWorkerNoThread)) == kGfxDeviceThreaded;
    GfxDevice* real = worker ? worker->Startup(renderer, withThread, flags & kGfxDeviceRealDeviceFlag) : nullptr;
    if (real == nullptr)
    {
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        delete client;
        return nullptr;
    }
    GfxThreadableDevice* threadable = static_cast<GfxThreadableDevice*>(real);
    client->SetRealGfxDevice(threadable);
    client->AcquireThreadOwnership();
    threadable->OnDeviceCreated(false);
    client->ReleaseThreadOwnership();
    return client;
}

void ReleaseClientDevice(GfxDevice* device)
{
    if (Thread::CurrentThreadIsMainThread())
        return;
    Mutex::AutoLock lock(GfxDeviceThreadedClientManager::m_ReserveReleaseMutex);
    std::vector<GfxDevice*>& reserved = GfxDeviceThreadedClientManager::m_ReservedDevices;
    auto found = std::find(reserved.begin(), reserved.end(), device);
    // A device that is not in the reserved list is ignored, so a second release of it cannot enter
    // it twice among the released ones.
    if (found == reserved.end())
        return;
    GfxDeviceThreadedClientManager::m_ReleasedDevices.push_back(device);
    reserved.erase(found);
}

namespace
{
// The set-up reaches the client through its factory (it does not link this module).
struct RegisterClientFactory
{
    RegisterClientFactory() { SetClientGfxDeviceFactory(&CreateThreadedClientGfxDevice); }
} s_RegisterClientFactory;
}
