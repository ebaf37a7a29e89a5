#include "External/MetalLayer/MetalExecutor.h"

#include <pthread.h>

#include "Host/GLContext/GLContext.h"

std::unique_ptr<MetalExecutor> MetalExecutor::Create()
{
    std::unique_ptr<MetalExecutor> executor(new MetalExecutor());
    bool started = false;
    std::mutex startMutex;
    std::condition_variable startCv;
    executor->m_Thread = std::thread(&MetalExecutor::ThreadMain, executor.get(), &started, &startMutex, &startCv);
    {
        std::unique_lock<std::mutex> lock(startMutex);
        startCv.wait(lock, [&] { return started; });
    }
    if (!executor->m_Ready)
    {
        executor->m_Thread.join();
        return nullptr;
    }
    return executor;
}

MetalExecutor::~MetalExecutor()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Quit = true;
    }
    m_Cv.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
}

void MetalExecutor::ThreadMain(bool* started, std::mutex* startMutex, std::condition_variable* startCv)
{
    pthread_setname_np(pthread_self(), "MetalExecutor");
    // The backend (and its EGL display) is made and ended on this thread: its teardown
    // releases the context current here, never the one of the thread that made the device.
    m_Backend.reset(CreateHeadlessGLContextBackend(kHostGraphicsAPIMetal));
    if (m_Backend)
    {
        m_Context = m_Backend->CreateContext(3, nullptr);
        if (m_Context && m_Backend->MakeCurrent(m_Context))
            m_Ready = metal_replay::SetUpContext(*m_Backend);
    }
    {
        // Told under the lock: the waiter's mutex and condition live on its stack and end as
        // soon as it sees the flag, so nothing of them may be touched after the unlock.
        std::lock_guard<std::mutex> lock(*startMutex);
        *started = true;
        startCv->notify_all();
    }
    if (!m_Ready)
    {
        if (m_Context)
            m_Backend->DestroyContext(m_Context);
        m_Backend.reset();
        return;
    }
    for (;;)
    {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Cv.wait(lock, [&] { return m_Quit || !m_Tasks.empty(); });
            if (m_Tasks.empty())
                break;  // quitting with nothing left
            task = std::move(m_Tasks.front());
            m_Tasks.pop_front();
        }
        DeletePendingGL();
        task();
    }
    DeletePendingGL();
    m_Backend->DestroyContext(m_Context);
    m_Backend.reset();
}

void MetalExecutor::DeletePendingGL()
{
    std::vector<std::pair<GLKind, unsigned>> deletes;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        deletes.swap(m_PendingDeletes);
    }
    for (const auto& d : deletes)
        metal_replay::DeleteGL(d.first, d.second);
}

void MetalExecutor::Post(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Tasks.push_back(std::move(task));
    }
    m_Cv.notify_all();
}

void MetalExecutor::RunAndWait(const std::function<void()>& task)
{
    if (IsExecutorThread())  // a completion handler asking for more work
    {
        task();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;
    Post([&] {
        task();
        std::lock_guard<std::mutex> lock(doneMutex);
        done = true;
        doneCv.notify_all();
    });
    std::unique_lock<std::mutex> lock(doneMutex);
    doneCv.wait(lock, [&] { return done; });
}

void MetalExecutor::ReleaseGL(GLKind kind, unsigned name)
{
    if (name == 0)
        return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_PendingDeletes.push_back({kind, name});
}

void MetalExecutor::Submit(Ref<MTLCommandBuffer> buffer)
{
    Post([this, buffer] {
        buffer->m_Status.store(MTLCommandBufferStatusScheduled, std::memory_order_release);
        metal_replay::ReplayCommandBuffer(buffer.get(), ++m_Run);
        for (const Ref<MTLDrawable>& drawable : buffer->m_Drawables)
            drawable->MarkPresented();
        // Handlers see the buffer completed, as Metal's do; waiters are woken after them.
        {
            std::vector<MTLCommandBuffer::Handler> handlers;
            handlers.swap(buffer->m_Handlers);
            buffer->m_Status.store(MTLCommandBufferStatusCompleted, std::memory_order_release);
            for (auto& handler : handlers)
                handler(buffer.get());
        }
        buffer->m_Done.store(true, std::memory_order_release);
        buffer->m_Done.notify_all();
    });
}
