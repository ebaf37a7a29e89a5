/*
 * Supplies hand-made scenes to the solver and keeps its output in plain memory, where tests can
 * read it. MakeBoxRoom and PointLight give the input, BuiltSystem turns a description into the
 * records a solve works from, and PoolThreadGroup runs the tasks on real threads. Textures made by
 * MemoryAllocator are byte buffers, which OutputBytes reads back after a solve.
 */
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "External/GISolver/EnlightenBuilder.h"
#include "External/GISolver/EnlightenSolver.h"

// Hand-made systems and the memory a solve writes into, for the solver's tests and the
// engine's GI tests.
namespace solvertest
{
// A single mip level held in a byte vector that starts out zeroed. Writers work directly on the
// final storage, so Update has nothing to copy and just counts the calls.
class MemoryUpdater : public Enlighten::IGpuTextureUpdater
{
public:
    // Rows have no padding and take 4 bytes per texel for A8R8G8B8, 16 for other formats: 20 x 4
    // texels give a pitch of 80 and 320 bytes in all. m_Pitch must stay declared before m_Bytes,
    // whose size is computed from it.
    MemoryUpdater(int width, int height, Enlighten::TextureFormat format)
        : m_Format(format), m_Pitch(width * (format == Enlighten::TextureFormat_A8R8G8B8 ? 4 : 16)), m_Bytes(static_cast<size_t>(m_Pitch) * height)
    {
    }
    void Release() override { delete this; }
    void* GetCpuAccessiblePointer(int) override { return m_Bytes.data(); }
    int GetRowPitch() const override { return m_Pitch; }
    int GetSlicePitch() const override { return 0; }
    int GetNumMipLevels() const override { return 1; }
    void Update() override { ++updates; }
    void Update(int, int, int, int) override { ++updates; }
    void UpdateOnWorkerThread() override {}
    void UpdateOnWorkerThread(int, int, int, int) override {}
    bool IsFormat(Enlighten::TextureFormat format) const override { return format == m_Format; }

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    int updates = 0;

private:
    Enlighten::TextureFormat m_Format;
    int m_Pitch;
    std::vector<uint8_t> m_Bytes;
};

class MemoryTexture : public Enlighten::IGpuTexture
{
public:
    explicit MemoryTexture(MemoryUpdater* updater) : m_Updater(updater) {}
    // The texture owns its updater, so a reference obtained from Bytes ends here too.
    ~MemoryTexture() override { m_Updater->Release(); }
    void Release() override { delete this; }
    Enlighten::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }
    MemoryUpdater* Memory() { return m_Updater; }

private:
    MemoryUpdater* m_Updater;
};

class MemoryAllocator : public Enlighten::IGpuTextureAllocator
{
public:
    Enlighten::IGpuTexture* CreateRenderable(int, int, Enlighten::TextureFormat) override { return nullptr; }
    Enlighten::IGpuTexture* Create(int width, int height, Enlighten::TextureFormat format) override
    {
        return new MemoryTexture(new MemoryUpdater(width, height, format));
    }
    Enlighten::IGpuTexture* CreateCubeMap(int, Enlighten::TextureFormat) override { return nullptr; }
    Enlighten::IGpuTexture* Create3D(int, int, int, Enlighten::TextureFormat) override { return nullptr; }
};

inline const std::vector<uint8_t>& OutputBytes(const Enlighten::CpuSystem* system, Enlighten::OutputTextureType type)
{
    // The cast is unchecked: the system's textures must come from MemoryAllocator, and the one
    // asked for must exist. The result refers to the live buffer, not to a copy.
    return static_cast<MemoryTexture*>(system->GetGpuTexture(type))->Memory()->Bytes();
}

// A plain pool of std::threads, one task each per Run, fork-join.
class PoolThreadGroup : public Enlighten::IThreadGroup
{
public:
    explicit PoolThreadGroup(int count) : m_Count(count) {}
    ~PoolThreadGroup() override { Shutdown(); }
    void Release() override { delete this; }
    void Init() override
    {
        Shutdown();
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Quit = false;
        for (int i = 0; i < m_Count; ++i)
            m_Threads.emplace_back([this, i] { Work(i); });
        ++inits;
    }
    void Shutdown() override
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            // An empty pool returns early, so the destructor can follow an explicit Shutdown
            // without counting it twice.
            if (m_Threads.empty())
                return;
            m_Quit = true;
        }
        // The lock is released by now, because a woken worker must take it to see m_Quit and
        // leave; joining under the lock would never end.
        m_Changed.notify_all();
        for (std::thread& t : m_Threads)
            t.join();
        m_Threads.clear();
        ++shutdowns;
    }
    int GetNumThreads() const override { return m_Count; }
    // Blocks until each worker has run its own entry, so tasks needs at least m_Count entries that
    // stay valid until the return. The members describe one round, so calls must not overlap.
    void Run(Enlighten::TaskProcessor* tasks, const wchar_t*) override
    {
        if (gate != nullptr)
            gate->Wait();
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Tasks = tasks;
        m_Pending = m_Count;
        // The changed round number tells workers that there is work; a spurious wake-up finds it
        // unchanged and goes back to sleep.
        ++m_Round;
        m_Changed.notify_all();
        m_Changed.wait(lock, [this] { return m_Pending == 0; });
        ++runs;
    }

    // Holds Run until opened (to keep solves queued).
    struct Gate
    {
        std::mutex lock;
        std::condition_variable changed;
        bool open = false;
        void Wait()
        {
            std::unique_lock<std::mutex> l(lock);
            changed.wait(l, [this] { return open; });
        }
        void Open()
        {
            std::lock_guard<std::mutex> l(lock);
            open = true;
            changed.notify_all();
        }
    };
    // Borrowed, and may be null. Run waits on it before taking m_Lock, so a closed gate does not
    // block the workers or Shutdown on that lock.
    Gate* gate = nullptr;
    std::atomic<int> inits{0}, shutdowns{0}, runs{0};

private:
    void Work(int index)
    {
        int seen = 0;
        std::unique_lock<std::mutex> lock(m_Lock);
        for (;;)
        {
            m_Changed.wait(lock, [&] { return m_Quit || m_Round != seen; });
            if (m_Quit)
                return;
            seen = m_Round;
            Enlighten::TaskProcessor task = m_Tasks[index];
            // The task runs without the lock, otherwise the workers would take turns instead of
            // running side by side.
            lock.unlock();
            task();
            lock.lock();
            if (--m_Pending == 0)
                m_Changed.notify_all();
        }
    }
    int m_Count;
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::vector<std::thread> m_Threads;
    Enlighten::TaskProcessor* m_Tasks = nullptr;
    int m_Pending = 0;
    int m_Round = 0;
    bool m_Quit = false;
};

inline Geo::GeoGuid Guid(uint32_t a)
{
    Geo::GeoGuid id;
    id.A = a;
    id.B = 0x5eed;
    return id;
}

// A system's four records, built from a description and freed together.
struct BuiltSystem
{
    explicit BuiltSystem(const Enlighten::SystemDescription& description)
        : workspace(Enlighten::BuildInputWorkspace(description)),
          core(Enlighten::BuildSystemCore(description)),
          materials(Enlighten::BuildMaterialData(description)),
          visibility(Enlighten::BuildVisibilityData(description))
    {
    }
    ~BuiltSystem()
    {
        Enlighten::ReleaseRecord(workspace);
        Enlighten::ReleaseRecord(core);
        Enlighten::ReleaseRecord(materials);
        Geo::AlignedFree(visibility);
    }
    // The four pointers are owned, so a copy would free them a second time.
    BuiltSystem(const BuiltSystem&) = delete;
    BuiltSystem& operator=(const BuiltSystem&) = delete;
    Enlighten::InputWorkspace* workspace;
    Enlighten::RadSystemCore* core;
    Enlighten::ClusterAlbedoWorkspaceMaterialData* materials;
    Enlighten::PrecomputedVisibilityData* visibility;
};

// An open box of five walls, `n` x `n` clusters each, one unit across: a red wall at x = 0, a
// green wall at x = 1, white floor, ceiling and back; the front is open to the sky.
inline Enlighten::SystemDescription MakeBoxRoom(const Geo::GeoGuid& id, int n)
{
    Enlighten::SystemDescription room;
    room.id = id;
    struct Wall
    {
        int axis;
        // The normal is a sign along axis: walls at 0 face +1 and walls at 1 face -1, both into
        // the room.
        float at, normal;
        float albedo[3];
    };
    const Wall walls[] = {{0, 0.0f, 1.0f, {0.8f, 0.1f, 0.1f}}, {0, 1.0f, -1.0f, {0.1f, 0.8f, 0.1f}}, {1, 0.0f, 1.0f, {0.8f, 0.8f, 0.8f}},
                          {1, 1.0f, -1.0f, {0.8f, 0.8f, 0.8f}}, {2, 0.0f, 1.0f, {0.8f, 0.8f, 0.8f}}};
    for (const Wall& wall : walls)
    {
        for (int a = 0; a < n; ++a)
        {
            for (int b = 0; b < n; ++b)
            {
                Enlighten::ClusterDescription c;
                const float u = (a + 0.5f) / n, v = (b + 0.5f) / n;
                // The two axes in the wall's plane follow its own in a cycle: axis 1 gives ua = 2
                // and va = 0.
                const int ua = (wall.axis + 1) % 3, va = (wall.axis + 2) % 3;
                c.position[wall.axis] = wall.at;
                c.position[ua] = u;
                c.position[va] = v;
                c.normal[0] = c.normal[1] = c.normal[2] = 0.0f;
                c.normal[wall.axis] = wall.normal;
                // The areas of a wall add up to one: n = 4 gives 16 clusters of 0.0625.
                c.area = 1.0f / (n * n);
                std::copy(wall.albedo, wall.albedo + 3, c.albedo);
                c.skyVisibility = 0.3f;
                room.clusters.push_back(c);
            }
        }
    }
    room.outputWidth = n * 5;
    room.outputHeight = n;
    room.texelClusters.resize(static_cast<size_t>(room.outputWidth) * room.outputHeight);
    // Walls lie side by side as n x n tiles, one texel per cluster, and the index must match the
    // push_back order above (wall, a, b). With n = 4, w = 2, a = 1, b = 3, texel 3 * 20 + 8 + 1 =
    // 69 gets cluster 32 + 4 + 3 = 39.
    for (int w = 0; w < 5; ++w)
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                room.texelClusters[static_cast<size_t>(b) * room.outputWidth + w * n + a] = w * n * n + a * n + b;
    return room;
}

// All three colour channels get the same intensity, so a tint in the result does not come from the
// light.
inline Enlighten::InputLight PointLight(uint32_t id, float x, float y, float z, float intensity, float range)
{
    Enlighten::InputLight light;
    light.m_Id = Guid(id);
    light.m_Type = Enlighten::LIGHT_POINT;
    light.m_Position = Geo::v128{x, y, z, 1.0f};
    light.m_Colour = Geo::v128{intensity, intensity, intensity, 1.0f};
    light.m_Range = range;
    return light;
}
}
