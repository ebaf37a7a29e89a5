#pragma once

#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"

// Stands in for the shader runtime's sub-program deleter while alive and notes each sub-program
// a device frees, with the thread that freed it. The pointers are only noted, never followed, so
// a test may hand a device any address as a sub-program. One spy at a time.
class SubProgramDeleterSpy
{
public:
    struct Freed
    {
        const DuvoraDod::SubProgram* subProgram;
        std::thread::id thread;
    };

    SubProgramDeleterSpy() : m_Previous(SetSubProgramDeleter(&Note)) { Current() = this; }
    ~SubProgramDeleterSpy()
    {
        SetSubProgramDeleter(m_Previous);
        Current() = nullptr;
    }
    SubProgramDeleterSpy(const SubProgramDeleterSpy&) = delete;
    SubProgramDeleterSpy& operator=(const SubProgramDeleterSpy&) = delete;

    std::vector<Freed> GetFreed() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Freed;
    }

private:
    static SubProgramDeleterSpy*& Current()
    {
        static SubProgramDeleterSpy* current = nullptr;
        return current;
    }
    static void Note(DuvoraDod::SubProgram* subProgram)
    {
        SubProgramDeleterSpy* spy = Current();
        std::lock_guard<std::mutex> lock(spy->m_Mutex);
        spy->m_Freed.push_back(Freed{subProgram, std::this_thread::get_id()});
    }

    SubProgramDeleter m_Previous;
    mutable std::mutex m_Mutex;
    std::vector<Freed> m_Freed;
};
