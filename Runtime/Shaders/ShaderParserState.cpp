/*
 * Keeps the shader parser's process-wide state: a deque of state pointers, the last parsed shader
 * name, the level-of-detail limit and an initialised flag. The deque is made by run-time
 * initialisation or by the first push, pop or peek, whichever comes first, and is freed by
 * run-time clean-up. The flag and the name have a separate lifetime, which CleanupDuvoraDod ends.
 */
#include "Runtime/Shaders/ShaderParserState.h"

#include <deque>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/STLAllocator.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertyLookups.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace DuvoraDod
{
namespace
{
typedef std::deque<ParserShaderState*, stl_allocator<ParserShaderState*, kMemShader>> StateStack;
StateStack* g_StateStack = nullptr;
bool s_IsDuvoraDodInitialized = false;
std::string* s_LastParsedShaderName = nullptr;

StateStack& Stack()
{
    // Tests and tools may parse before the runtime registration ran.
    if (g_StateStack == nullptr)
        g_StateStack = DERUD_NEW(StateStack, kMemShader)();
    return *g_StateStack;
}
} // namespace

int g_GlobalMaximumShaderLOD = 0x7FFFFFFF;

void PushParserState(ParserShaderState* state)
{
    Stack().push_back(state);
}

// The caller takes over the popped pointer; an empty stack gives null.
ParserShaderState* PopParserState()
{
    StateStack& stack = Stack();
    if (stack.empty())
        return nullptr;
    ParserShaderState* top = stack.back();
    stack.pop_back();
    return top;
}

ParserShaderState* TopParserState()
{
    StateStack& stack = Stack();
    return stack.empty() ? nullptr : stack.back();
}

// Reads the pointer directly, so asking for the size does not create the stack.
size_t ParserStateStackSize()
{
    return g_StateStack != nullptr ? g_StateStack->size() : 0;
}

// Drops the pointers without destroying the states they point to.
void ClearParserStateStack()
{
    if (g_StateStack != nullptr)
        g_StateStack->clear();
}

// Made on first use. A reference kept across CleanupDuvoraDod dangles; the next call makes a new,
// empty string.
std::string& g_LastParsedShaderName()
{
    if (s_LastParsedShaderName == nullptr)
        s_LastParsedShaderName = new std::string();
    return *s_LastParsedShaderName;
}

// A repeated call returns early and leaves the current limit as it is.
void InitDuvoraDod()
{
    if (s_IsDuvoraDodInitialized)
        return;
    s_IsDuvoraDodInitialized = true;
    g_GlobalMaximumShaderLOD = 0x7FFFFFFF;
}

void CleanupDuvoraDod()
{
    s_IsDuvoraDodInitialized = false;
    delete s_LastParsedShaderName;
    s_LastParsedShaderName = nullptr;
}

bool IsDuvoraDodInitialized()
{
    return s_IsDuvoraDodInitialized;
}

void StaticInitializeDuvoraDodRuntime(void*)
{
    keywords::Initialize();
    shadertag::Initialize();
    Stack();
    shaderprops::InstallDevicePropertyReader();
}

void StaticCleanupDuvoraDodRuntime(void*)
{
    DERUD_DELETE(g_StateStack, kMemShader);
    // With the pointer null again, a later Stack() builds a fresh deque.
    g_StateStack = nullptr;
    keywords::Cleanup();
    shadertag::Cleanup();
}

static RegisterRuntimeInitializeAndCleanup s_DuvoraDodRuntimeRegistration(StaticInitializeDuvoraDodRuntime, StaticCleanupDuvoraDodRuntime, 0);
} // namespace DuvoraDod
