#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlatformDependent/CommonWebPlugin/WebScripting.h"
#include "Runtime/Graphics/Tests/TransformTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"

// The answers the library sends to "NativeInteractionManager", as the app would receive them,
// and a folder of the test's own.
namespace interactiontest
{
struct Answer
{
    std::string method;
    std::string text;
    bool operator==(const Answer& other) const { return method == other.method && text == other.text; }
};
inline std::ostream& operator<<(std::ostream& out, const Answer& a) { return out << a.method << "(" << a.text << ")"; }

inline std::vector<Answer>& Received()
{
    static std::vector<Answer> received;
    return received;
}

inline bool RecordingSender(Derud::GameObject& target, const char* method, const VariantValue& value)
{
    EXPECT_EQ("NativeInteractionManager", std::string(target.GetName()));
    Received().push_back({method, value.type == VariantValue::kString ? value.stringValue.c_str() : "?"});
    return true;
}

class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/derud-interaction-XXXXXX";
        path = ::mkdtemp(pattern) ? pattern : "";
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A three-frame H.264 movie made by ffmpeg at `path`.
inline std::string MakeMovie(const std::string& path)
{
    // Under a hang guard: ffmpeg still running after ten minutes is ended with its group.
    const std::string command =
        "timeout -k 10 600 ffmpeg -loglevel error -f lavfi -i testsrc=size=64x48:rate=10 -frames:v 3 -c:v libx264 '" + path + "' </dev/null";
    EXPECT_EQ(0, std::system(command.c_str())) << command;
    return path;
}

class InteractionTest : public xformtest::TransformTest
{
protected:
    InteractionTest()
    {
        Received().clear();
        WebScripting::SetSender(&RecordingSender);
        Make("NativeInteractionManager");
    }
    ~InteractionTest() override
    {
        WebScripting::Get().ProcessSendMessages();
        WebScripting::SetSender(nullptr);
    }

    // Delivers what was queued and hands it over.
    std::vector<Answer> Delivered()
    {
        WebScripting::Get().ProcessSendMessages();
        std::vector<Answer> answers = Received();
        Received().clear();
        return answers;
    }

    // The device log's lines so far, without their line ends.
    std::vector<std::string> Logged() const
    {
        std::vector<std::string> lines;
        for (std::string line : m_Log.GetLines())
        {
            while (!line.empty() && line.back() == '\n')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    ScopedLogCapture m_Log;
    TempFolder m_Folder;
};
}
