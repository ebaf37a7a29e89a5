/*
 * Checks the path of a message from DerudSendMessage, which queues it from any thread, to
 * WebScripting::ProcessSendMessages, which finds the target object and hands the message to the
 * sender. The fixture installs a sender that records into s_Received and can run a handler, so
 * tests see order, text and target without scripts. The later tests cover what carries the data:
 * the conversion of VariantValue through a builder, and the copies and moves of SimpleString,
 * VariantArray and WebMessage.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "PlatformDependent/CommonWebPlugin/WebScripting.h"
#include "Runtime/Graphics/Tests/TransformTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// Holds copies, so the checks made after delivery do not depend on the message's own strings.
struct Received
{
    std::string object;
    std::string method;
    std::string text;
};
// At file scope because the sender is a plain function with no object to carry state. It has no
// lock: only the thread that calls ProcessSendMessages touches it.
std::vector<Received> s_Received;
// What the recording sender does besides recording (a handler that posts, one without receiver).
std::function<bool(Derud::GameObject&, const char*, const VariantValue&)> s_Handler;

// Records before it asks the handler, so a message whose handler reports no receiver is still
// listed. Without a handler the message counts as received.
bool RecordingSender(Derud::GameObject& target, const char* method, const VariantValue& value)
{
    // A value that is not a string is noted as "?".
    s_Received.push_back({target.GetName(), method, value.type == VariantValue::kString ? value.stringValue.c_str() : "?"});
    return s_Handler ? s_Handler(target, method, value) : true;
}

class WebScriptingTest : public xformtest::TransformTest
{
protected:
    WebScriptingTest()
    {
        // These outlive a test, so what the last one recorded has to go first.
        s_Received.clear();
        s_Handler = nullptr;
        WebScripting::SetSender(&RecordingSender);
        manager = &Make("NativeInteractionManager");
        parent = &Make("Parent");
        child = &Make("Child", parent);
        nested = &Make("Parent", parent);   // a "Parent" that is not a root
    }
    ~WebScriptingTest() override
    {
        // Empties the shared queue while the recording sender is still set, so a message left by a
        // test that stopped early reaches neither the next test nor the default sender.
        WebScripting::Get().ProcessSendMessages();
        WebScripting::SetSender(nullptr);
        s_Handler = nullptr;
    }

    std::vector<std::string> Console() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_Log.GetLines())
            lines.push_back(line);
        return lines;
    }

    // A member, so it already captures when the constructor's body makes the objects.
    ScopedLogCapture m_Log;

public:
    // Public because the path test forms pointers such as &WebScriptingTest::child, which the
    // language refuses for protected members when they are named through the base class.
    Transform* manager = nullptr;
    Transform* parent = nullptr;
    Transform* child = nullptr;
    Transform* nested = nullptr;
};
}

TEST_F(WebScriptingTest, ThreeMessagesArriveInPostingOrderAndTheQueueEmpties)
{
    std::string result = "success";
    DerudSendMessage("NativeInteractionManager", "AddMovieToCameraRollCompleted", result.c_str());
    DerudSendMessage("NativeInteractionManager", "PDFExportCompleted", "failure");
    DerudSendMessage("NativeInteractionManager", "ImagePickerCompleted", "");
    // The caller's strings may go at once.
    result.assign("garbage");
    // Posting only queues: nothing reaches the sender before ProcessSendMessages runs.
    EXPECT_EQ(3u, WebScripting::Get().GetPendingCount());
    WebScripting::Get().ProcessSendMessages();
    ASSERT_EQ(3u, s_Received.size());
    EXPECT_EQ("AddMovieToCameraRollCompleted", s_Received[0].method);
    EXPECT_EQ("success", s_Received[0].text);
    EXPECT_EQ("PDFExportCompleted", s_Received[1].method);
    EXPECT_EQ("ImagePickerCompleted", s_Received[2].method);
    EXPECT_EQ("", s_Received[2].text);
    EXPECT_EQ("NativeInteractionManager", s_Received[2].object);
    EXPECT_EQ(0u, WebScripting::Get().GetPendingCount());
    // Successful deliveries write nothing to the console.
    EXPECT_TRUE(Console().empty());
}

TEST_F(WebScriptingTest, AMessagePostedDuringDeliveryArrivesInTheSamePassAfterTheRest)
{
    // Posts from inside the delivery, so the pass must allow the queue to be appended to while it
    // runs.
    s_Handler = [](Derud::GameObject&, const char* method, const VariantValue&) {
        if (std::strcmp(method, "First") == 0)
            DerudSendMessage("NativeInteractionManager", "Answer", "now");
        return true;
    };
    DerudSendMessage("NativeInteractionManager", "First", "");
    DerudSendMessage("NativeInteractionManager", "Second", "");
    WebScripting::Get().ProcessSendMessages();
    // One pass delivers First, Second and then Answer: the posted message goes behind what was
    // already waiting.
    ASSERT_EQ(3u, s_Received.size());
    EXPECT_EQ("Second", s_Received[1].method);
    EXPECT_EQ("Answer", s_Received[2].method);
    EXPECT_EQ(0u, WebScripting::Get().GetPendingCount());
}

TEST_F(WebScriptingTest, PathsFindChildrenAndRootsAndMissesAreReported)
{
    struct Case
    {
        const char* path;
        Transform* WebScriptingTest::*expected;
    };
    // A path from a root, a leading slash that must give the root although a nested object has the
    // same name, and a bare name that finds an object below a root.
    const Case cases[] = {
        {"Parent/Child", &WebScriptingTest::child},
        {"/Parent", &WebScriptingTest::parent},
        {"Child", &WebScriptingTest::child},
    };
    for (const Case& c : cases)
    {
        s_Received.clear();
        // Starts as null, so a path that finds nothing fails the comparison instead of passing on
        // the case before.
        Derud::GameObject* target = nullptr;
        s_Handler = [&target](Derud::GameObject& go, const char*, const VariantValue&) {
            target = &go;
            return true;
        };
        DerudSendMessage(c.path, "M", "x");
        WebScripting::Get().ProcessSendMessages();
        EXPECT_EQ(&(this->*c.expected)->GetGameObject(), target) << c.path;
    }
    // The last handler refers to the loop's target, which no longer exists, so it must go before
    // the next delivery.
    s_Handler = nullptr;
    nested->GetGameObject().Deactivate();
    child->GetGameObject().Deactivate();
    DerudSendMessage("Nobody", "M", "x");
    DerudSendMessage("Child", "M", "x");   // inactive objects are passed over
    // Null names count as empty, which leaves two spaces in the third line expected below.
    DerudSendMessage(nullptr, nullptr, nullptr);
    WebScripting::Get().ProcessSendMessages();
    // Three lines from one pass: a message without a target does not stop those behind it.
    EXPECT_EQ((std::vector<std::string>{"SendMessage: object Nobody not found!\n", "SendMessage: object Child not found!\n",
                                        "SendMessage: object  not found!\n"}),
              Console());
}

TEST_F(WebScriptingTest, AnObjectWithoutTheMethodIsReportedWithBothNames)
{
    // False stands for an object that has no such method, which is what makes the console line
    // appear.
    s_Handler = [](Derud::GameObject&, const char*, const VariantValue&) { return false; };
    DerudSendMessage("NativeInteractionManager", "Missing", "x");
    DerudSendMessage("NativeInteractionManager", "AlsoMissing", nullptr);   // null counts as empty
    WebScripting::Get().ProcessSendMessages();
    EXPECT_EQ((std::vector<std::string>{
                  "SendMessage: object NativeInteractionManager does not have receiver for function Missing!\n",
                  "SendMessage: object NativeInteractionManager does not have receiver for function AlsoMissing!\n"}),
              Console());
    ASSERT_EQ(2u, s_Received.size());
    EXPECT_EQ("", s_Received[1].text);
}

// Producers on four threads while the main thread delivers: nothing lost, nothing twice, each
// thread's messages in its own order (run under ThreadSanitizer by `make tsan`).
TEST_F(WebScriptingTest, FourPostingThreadsLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    // Lets the main thread hold back until all four threads run, so that posting and delivery
    // overlap.
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t, &started] {
            started.fetch_add(1);
            for (int i = 0; i < kEach; ++i)
                DerudSendMessage("NativeInteractionManager", ("T" + std::to_string(t)).c_str(), std::to_string(i).c_str());
        });
    }
    while (started.load() < kThreads)
        std::this_thread::yield();
    size_t delivered = 0;
    // Runs until 4 * 500 = 2000 messages have arrived; the yield lets the posting threads go on
    // when a pass found too few.
    while (delivered < (size_t)(kThreads * kEach))
    {
        WebScripting::Get().ProcessSendMessages();
        delivered = s_Received.size();
        if (delivered < (size_t)(kThreads * kEach))
            std::this_thread::yield();
    }
    for (std::thread& thread : threads)
        thread.join();
    // With the threads joined nothing new can be posted, so a message still queued, such as a
    // duplicate, arrives now and breaks the count.
    WebScripting::Get().ProcessSendMessages();
    ASSERT_EQ((size_t)(kThreads * kEach), s_Received.size());
    // The number expected next from each thread. Messages of different threads may mix freely, but
    // within one thread they must count up from 0.
    int next[kThreads] = {};
    for (const Received& r : s_Received)
    {
        // Reads the thread from the method name, "T2" giving 2. One digit is enough for four
        // threads.
        const int t = r.method[1] - '0';
        EXPECT_EQ(std::to_string(next[t]), r.text);
        ++next[t];
    }
}

namespace
{
// Writes what a conversion built as text: n null, i7, f1.5, s"..", [..].
class TextBuilder : public VariantObjectBuilder
{
public:
    // In order of creation: an array stands before its elements, and null adds no node.
    std::vector<std::string> nodes;
    ScriptingObject* Make(std::string text)
    {
        nodes.push_back(std::move(text));
        // The handle is no real object but the node's position counted from 1, so the first node
        // is not mistaken for null.
        return reinterpret_cast<ScriptingObject*>(nodes.size());
    }
    // Takes the 1 off again. The reference holds only until the next Make, which may move the
    // nodes.
    std::string& At(ScriptingObject* o) { return nodes[reinterpret_cast<size_t>(o) - 1]; }
    ScriptingObject* Null() override { return nullptr; }
    ScriptingObject* Int(int32_t v) override { return Make("i" + std::to_string(v)); }
    ScriptingObject* Float(float v) override { return Make("f" + std::to_string(v)); }
    // Built with the length, so a zero byte inside the text is kept.
    ScriptingObject* String(const char* b, uint32_t n) override { return Make("s\"" + std::string(b, n) + "\""); }
    // One placeholder per element: a count of 4 gives "[____]", which SetElement fills in.
    ScriptingObject* Array(uint32_t count) override { return Make("[" + std::string(count, '_') + "]"); }
    void SetElement(ScriptingObject* array, uint32_t index, ScriptingObject* element) override
    {
        std::string& a = At(array);
        // Skips the bracket and writes the first character of the element's node, so an int shows
        // as i and an inner array as [.
        a[1 + index] = element == nullptr ? 'n' : At(element)[0];
    }
};

// Wraps an int in the given number of arrays, so the int sits at level levels + 1. Its value is
// the count, which makes it easy to find among the nodes.
VariantValue Nest(int levels)
{
    VariantValue v;
    v.type = VariantValue::kInt;
    v.intValue = levels;
    for (int i = 0; i < levels; ++i)
    {
        VariantValue outer;
        outer.type = VariantValue::kArray;
        outer.arrayValue = VariantValue::VariantArray(1);
        outer.arrayValue[0] = v;
        v = outer;
    }
    return v;
}
}

TEST(VariantConversion, TypesByTheTableAndNullBelowTenLevels)
{
    TextBuilder b;
    VariantValue v;
    EXPECT_EQ(nullptr, ConvertVariant(v, b));   // a new value: none
    // A type the conversion does not know gives null as well.
    v.type = 99;
    EXPECT_EQ(nullptr, ConvertVariant(v, b));
    v.type = VariantValue::kArray;
    v.arrayValue = VariantValue::VariantArray(4);
    v.arrayValue[0].type = VariantValue::kInt;
    v.arrayValue[0].intValue = 7;
    v.arrayValue[1].type = VariantValue::kFloat;
    v.arrayValue[2].type = VariantValue::kString;
    // The length of 3 takes in the zero byte, where a length found by scanning would stop after
    // "a". The fourth element stays unset and must come out as null.
    v.arrayValue[2].stringValue = SimpleString("a\0b", 3);
    const VariantValue copy = v;   // deep
    // Changes the original only: if the copy shared its elements, the node below would read i8.
    v.arrayValue[0].intValue = 8;
    EXPECT_EQ("[ifsn]", b.At(ConvertVariant(copy, b)));
    // The nodes are the array, i7, the float and the string, so the int is third from the end.
    EXPECT_EQ("i7", b.nodes[b.nodes.size() - 3]);
    EXPECT_EQ(std::string("s\"a\0b\"", 6), b.nodes.back());

    // Ten arrays deep the int is the eleventh level: null. Nine deep it arrives.
    TextBuilder deep;
    ConvertVariant(Nest(9), deep);
    EXPECT_EQ("i9", deep.nodes.back());
    TextBuilder deeper;
    ConvertVariant(Nest(10), deeper);
    // The innermost of ten arrays is created last and holds null in place of the int, so there are
    // ten nodes and none for the value.
    EXPECT_EQ("[n]", deeper.nodes.back());
    EXPECT_EQ(10u, deeper.nodes.size());
    // The counter came back down.
    TextBuilder again;
    ConvertVariant(Nest(9), again);
    EXPECT_EQ("i9", again.nodes.back());
}

TEST(SimpleStringTest, CopiesOwnExactBlocksAndEmptyAllocatesNothing)
{
    SimpleString whole("hello");
    EXPECT_EQ(5u, whole.GetLength());
    SimpleString part("hello", 2);
    EXPECT_STREQ("he", part.c_str());
    SimpleString none(nullptr);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_STREQ("", none.c_str());
    SimpleString copy = whole;
    // Different addresses show that the copy has a block of its own.
    EXPECT_NE(whole.c_str(), copy.c_str());
    // Must not free the block before reading from it.
    copy = copy;
    EXPECT_STREQ("hello", copy.c_str());
    copy = none;
    EXPECT_TRUE(copy.IsEmpty());
}

// Moves hand the block over (a growing queue moves its messages instead of copying them): the
// source is left empty and nothing is freed twice or copied.
TEST(SimpleStringTest, MovesHandTheBlockOverAndLeaveTheSourceEmpty)
{
    SimpleString a("plug-in answer");
    // Kept to compare addresses after the moves: the same address means the block changed owner
    // and was not copied.
    const char* block = a.c_str();
    SimpleString b(std::move(a));
    EXPECT_EQ(block, b.c_str());
    // Reading a string that was moved from is intended here: it must be an empty, usable string.
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_STREQ("", a.c_str());
    // Holds a block already, so the move assignment has something to give up before it takes the
    // new one.
    SimpleString c("old");
    c = std::move(b);
    EXPECT_EQ(block, c.c_str());
    EXPECT_EQ(14u, c.GetLength());
    EXPECT_TRUE(b.IsEmpty());
    // A move onto itself must keep the text, not empty the string as it would another source.
    c = std::move(c);
    EXPECT_STREQ("plug-in answer", c.c_str());

    VariantValue::VariantArray array(2);
    array[1].type = VariantValue::kString;
    array[1].stringValue = SimpleString("x");
    VariantValue::VariantArray moved(std::move(array));
    EXPECT_EQ(0u, array.GetCount());
    ASSERT_EQ(2u, moved.GetCount());
    EXPECT_STREQ("x", moved[1].stringValue.c_str());
    // Starts with one element, so the assignment has to replace contents as well as the count.
    VariantValue::VariantArray target(1);
    target = std::move(moved);
    EXPECT_EQ(2u, target.GetCount());

    std::vector<WebMessage> queue;
    // A hundred appends make the vector grow several times, so messages already stored are
    // relocated with their strings.
    for (int i = 0; i < 100; ++i)
    {
        WebMessage m;
        m.objectName = SimpleString(std::to_string(i).c_str());
        queue.push_back(std::move(m));
        // Empty after the push, so the text went into the queue by a move and not by a copy.
        EXPECT_TRUE(m.objectName.IsEmpty());
    }
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(std::to_string(i), queue[(size_t)i].objectName.c_str());
}
