/*
 * Tests a fixed-size table of initialise and clean-up callbacks, and RuntimeStatic, which holds an
 * object whose creation and destruction run through that table. Callbacks are registered with an
 * order; initialisation sorts by it and walks upwards, and clean-up walks the table backwards. The
 * callbacks here append to one shared log, which the tests compare with the expected sequence. The
 * RuntimeStatic tests count constructions and destructions instead. The last test runs the
 * process's real table in a child process.
 */
#include "Runtime/Misc/RuntimeStatic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every test works on a private table (an own instance, or a ScopedRuntimeInitializeAndCleanupTable
// for code that registers through the global entry points), so the real registrations of the
// modules linked into this executable are never run or changed.

namespace
{
// The callbacks are plain functions that receive just a void pointer, so their log has to be
// global. Tests must clear it before they register anything that writes to it.
std::vector<std::string> g_Calls;

void Record(void* userData)
{
    // userData must point to a zero-terminated string. The tests cast const away to pass literals,
    // which is fine as long as callbacks only read them.
    g_Calls.push_back(static_cast<const char*>(userData));
}

void RecordInit(void* userData)
{
    g_Calls.push_back(std::string("init ") + static_cast<const char*>(userData));
}

void RecordCleanup(void* userData)
{
    g_Calls.push_back(std::string("cleanup ") + static_cast<const char*>(userData));
}

class RuntimeInitializeAndCleanupTableTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Calls.clear(); }
    // The test framework builds a new fixture for each test, so each one starts with an empty
    // table.
    RuntimeInitializeAndCleanupTable m_Table{};
};

TEST_F(RuntimeInitializeAndCleanupTableTest, InitialisesAscendingAndCleansUpDescending)
{
    // The entries go in as 1, -1, 0, so neither walk can pass by simply following registration
    // order.
    m_Table.Register(RecordInit, RecordCleanup, 1, (void*)"1");
    m_Table.Register(RecordInit, RecordCleanup, -1, (void*)"-1");
    m_Table.Register(RecordInit, RecordCleanup, 0, (void*)"0");

    m_Table.ExecuteInitializations();
    m_Table.ExecuteCleanup();

    std::vector<std::string> expected = {"init -1", "init 0", "init 1", "cleanup 1", "cleanup 0", "cleanup -1"};
    EXPECT_EQ(expected, g_Calls);
}

TEST_F(RuntimeInitializeAndCleanupTableTest, CleanupWithoutInitialisationWalksRegistrationOrderBackwards)
{
    m_Table.Register(nullptr, Record, 1, (void*)"a");
    m_Table.Register(nullptr, Record, -1, (void*)"b");
    // Sorting belongs to initialisation, which has not run here. Had the entries been sorted to b,
    // a, walking backwards would have given a first.
    m_Table.ExecuteCleanup();
    EXPECT_EQ((std::vector<std::string>{"b", "a"}), g_Calls);
}

TEST_F(RuntimeInitializeAndCleanupTableTest, NullInitialiseIsSkippedButItsCleanupRuns)
{
    m_Table.Register(nullptr, RecordCleanup, 0, (void*)"x");
    m_Table.Register(RecordInit, nullptr, 0, (void*)"y");

    m_Table.ExecuteInitializations();
    // Clean-up does not depend on whether an initialise callback ran: x had none and is still
    // cleaned up. The null clean-up of y is passed over.
    m_Table.ExecuteCleanup();

    EXPECT_EQ((std::vector<std::string>{"init y", "cleanup x"}), g_Calls);
}

TEST_F(RuntimeInitializeAndCleanupTableTest, SecondInitialisationRunsNothingAgain)
{
    m_Table.Register(RecordInit, nullptr, 0, (void*)"a");
    m_Table.Register(RecordInit, nullptr, 2, (void*)"b");
    m_Table.ExecuteInitializations();
    // Each entry remembers that it has been initialised, so the second walk finds nothing to do.
    m_Table.ExecuteInitializations();
    // Flags are not cleared by clean-up either.
    m_Table.ExecuteCleanup();
    m_Table.ExecuteInitializations();
    EXPECT_EQ((std::vector<std::string>{"init a", "init b"}), g_Calls);
}

TEST_F(RuntimeInitializeAndCleanupTableTest, EqualOrdersKeepRegistrationOrder)
{
    const char* names[] = {"p", "q", "r", "s"};
    for (const char* name : names)
        m_Table.Register(Record, nullptr, 0, (void*)name);
    // This entry is registered last but has the lowest order, so the sort has to move it to the
    // front without disturbing the order of the four equal ones.
    m_Table.Register(Record, nullptr, -5, (void*)"first");
    m_Table.ExecuteInitializations();
    EXPECT_EQ((std::vector<std::string>{"first", "p", "q", "r", "s"}), g_Calls);
}

// userData already carries the name to log, so the callback reaches the table to grow through this
// pointer. It is valid only while the test that sets it is running.
RuntimeInitializeAndCleanupTable* g_GrowingTable = nullptr;

void RegisterLateEntries(void* userData)
{
    g_Calls.push_back(static_cast<const char*>(userData));
    // Registered during the walk with a low order: visited at the end, unsorted.
    g_GrowingTable->Register(Record, nullptr, -10, (void*)"late -10");
    g_GrowingTable->Register(Record, nullptr, 5, (void*)"late 5");
}

TEST_F(RuntimeInitializeAndCleanupTableTest, EntriesRegisteredDuringTheWalkRunAtTheEndUnsorted)
{
    g_GrowingTable = &m_Table;
    m_Table.Register(RegisterLateEntries, nullptr, 0, (void*)"grower");
    m_Table.Register(Record, nullptr, 1, (void*)"one");
    m_Table.ExecuteInitializations();
    // The sort is over once the walk starts, but the walk does notice the new entries. The one
    // with order -10 therefore runs after "one", and before "late 5" only because it was
    // registered first.
    EXPECT_EQ((std::vector<std::string>{"grower", "one", "late -10", "late 5"}), g_Calls);
    // The table is a member of the fixture and dies with it, so the pointer must not be left
    // behind.
    g_GrowingTable = nullptr;
}

TEST_F(RuntimeInitializeAndCleanupTableTest, HoldsExactlyTheCapacity)
{
    // Null callbacks are enough here, since the entries are counted and never executed.
    for (int i = 0; i < RuntimeInitializeAndCleanupTable::kMaxEntries; ++i)
        m_Table.Register(nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(350, m_Table.GetCount());
}

TEST_F(RuntimeInitializeAndCleanupTableTest, RegistrationPastCapacityNamesTheProblemAndStops)
{
    // In this style the child process starts the executable anew and runs this test from its
    // beginning, so the table is filled there too before the fatal call.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int i = 0; i < RuntimeInitializeAndCleanupTable::kMaxEntries; ++i)
        m_Table.Register(nullptr, nullptr, 0, nullptr);
    // The parentheses are escaped because the text is matched as a regular expression against the
    // child's error output.
    EXPECT_DEATH(m_Table.Register(nullptr, nullptr, 0, nullptr), "registry is full \\(350 entries\\)");
}

TEST(ScopedRuntimeInitializeAndCleanupTableTest, RedirectsTheGlobalEntryPointsAndRestores)
{
    // Must be fetched before the scope begins: inside it the same call returns the scope's table.
    RuntimeInitializeAndCleanupTable* processTable = &GetRuntimeInitializeAndCleanupTable();
    int processCount = processTable->GetCount();
    g_Calls.clear();
    {
        ScopedRuntimeInitializeAndCleanupTable scope;
        EXPECT_EQ(&scope.GetTable(), &GetRuntimeInitializeAndCleanupTable());
        // Constructing the registrar is what registers the callbacks; no further call is needed.
        RegisterRuntimeInitializeAndCleanup registrar(RecordInit, RecordCleanup, 0, (void*)"scoped");
        EXPECT_EQ(1, scope.GetTable().GetCount());
        ExecuteInitializations();
        ExecuteCleanup();
    }
    // When the scope ends the global entry points lead to the process table again, and its count
    // shows that the scoped entry never reached it.
    EXPECT_EQ(processTable, &GetRuntimeInitializeAndCleanupTable());
    EXPECT_EQ(processCount, processTable->GetCount());
    EXPECT_EQ((std::vector<std::string>{"init scoped", "cleanup scoped"}), g_Calls);
}

// ---- RuntimeStatic ----

struct Counted
{
    // The counters are shared by all instances and keep their values between tests, so the fixture
    // resets them.
    static int s_Constructed;
    static int s_Destroyed;
    Counted() : value(42) { ++s_Constructed; }
    ~Counted() { ++s_Destroyed; }
    int value;
};
int Counted::s_Constructed = 0;
int Counted::s_Destroyed = 0;

struct alignas(64) OverAligned
{
    char bytes[64];
};

class RuntimeStaticTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Counted::s_Constructed = 0;
        Counted::s_Destroyed = 0;
    }
    // As a fixture member the scope is in place before the test body and outlives its local
    // variables. RuntimeStatic registers its own address, so without the redirection the process
    // table would keep pointers to objects on the stack.
    ScopedRuntimeInitializeAndCleanupTable m_Scope;
};

TEST_F(RuntimeStaticTest, SchemesCreateAtTheirTime)
{
    RuntimeStatic<Counted> atOnce(kMemUtility, 16, "Area", "AtOnce", kRuntimeStaticCreateAtOnce);
    RuntimeStatic<Counted> onInit(kMemUtility, 16, "Area", "OnInit", kRuntimeStaticCreateOnRuntimeInitialize);
    RuntimeStatic<Counted> onDemand(kMemUtility, 16, "Area", "OnDemand", kRuntimeStaticCreateOnDemand);

    EXPECT_TRUE(atOnce.IsInitialized());
    EXPECT_FALSE(onInit.IsInitialized());
    EXPECT_FALSE(onDemand.IsInitialized());
    // Each scheme takes one entry, even those that have nothing to do at initialisation, because
    // each needs its clean-up.
    EXPECT_EQ(3, m_Scope.GetTable().GetCount());

    ExecuteInitializations();
    EXPECT_TRUE(onInit.IsInitialized());
    EXPECT_FALSE(onDemand.IsInitialized());
    // The first access creates the object. The value 42 shows that its constructor ran.
    EXPECT_EQ(42, onDemand.EnsureInitialized().value);
    EXPECT_EQ(3, Counted::s_Constructed);

    // Clean-up destroys the objects however they were created, and the holders then report that
    // they are empty.
    ExecuteCleanup();
    EXPECT_FALSE(atOnce.IsInitialized());
    EXPECT_FALSE(onInit.IsInitialized());
    EXPECT_FALSE(onDemand.IsInitialized());
    EXPECT_EQ(3, Counted::s_Destroyed);
}

TEST_F(RuntimeStaticTest, RegistersCleanupForEverySchemeButInitialiseOnlyForScheme1)
{
    RuntimeStatic<Counted> atOnce(kMemUtility, 16, nullptr, nullptr, kRuntimeStaticCreateAtOnce, 3);
    RuntimeStatic<Counted> onInit(kMemUtility, 16, nullptr, nullptr, kRuntimeStaticCreateOnRuntimeInitialize, -1);
    RuntimeStatic<Counted> onDemand(kMemUtility, 16, nullptr, nullptr, kRuntimeStaticCreateOnDemand, 1);
    const RuntimeInitializeAndCleanupTable& table = m_Scope.GetTable();
    ASSERT_EQ(3, table.GetCount());
    // The indices follow declaration order because nothing has sorted the table yet.
    // ExecuteInitializations would move onInit, with order -1, to index 0.
    EXPECT_EQ(nullptr, table.GetEntry(0).initialize);
    EXPECT_NE(nullptr, table.GetEntry(1).initialize);
    EXPECT_EQ(nullptr, table.GetEntry(2).initialize);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(nullptr, table.GetEntry(i).cleanup);
    EXPECT_EQ(3, table.GetEntry(0).order);
    EXPECT_EQ(-1, table.GetEntry(1).order);
    EXPECT_EQ(&onInit, table.GetEntry(1).userData);
    // Only atOnce has an object at this point; clean-up has to cope with the two holders that
    // never created theirs.
    ExecuteCleanup();
}

TEST_F(RuntimeStaticTest, ObjectCreatedOnDemandIsNotCreatedAgainByTheWalk)
{
    RuntimeStatic<Counted> onInit(kMemUtility, 16, "A", "B", kRuntimeStaticCreateOnRuntimeInitialize);
    Counted* early = &onInit.EnsureInitialized();
    // A marker: if the walk built the object again, the value would be back at 42.
    early->value = 7;
    ExecuteInitializations();
    EXPECT_EQ(early, onInit.GetPointer());
    EXPECT_EQ(7, onInit->value);
    EXPECT_EQ(1, Counted::s_Constructed);
    ExecuteCleanup();
    EXPECT_EQ(1, Counted::s_Destroyed);
}

TEST_F(RuntimeStaticTest, CleanupTwiceDestroysOnce)
{
    RuntimeStatic<Counted> s(kMemUtility, 16, "A", "B", kRuntimeStaticCreateAtOnce);
    ExecuteCleanup();
    // The second walk must find the holder empty, otherwise the object would be destroyed twice.
    ExecuteCleanup();
    EXPECT_EQ(1, Counted::s_Destroyed);
}

TEST_F(RuntimeStaticTest, NamesAreKeptCutOrEmpty)
{
    RuntimeStatic<Counted> named(kMemUtility, 16, "Logging", "LogMessages", kRuntimeStaticCreateOnDemand);
    EXPECT_STREQ("Logging", named.GetAreaName());
    EXPECT_STREQ("LogMessages", named.GetObjectName());

    RuntimeStatic<Counted> unnamed(kMemUtility, 16, nullptr, nullptr, kRuntimeStaticCreateOnDemand);
    // Null names read back as empty strings, so callers can use the result without a null check.
    EXPECT_STREQ("", unnamed.GetAreaName());
    EXPECT_STREQ("", unnamed.GetObjectName());

    // Names are cut to 31 characters: the 40 letters lose 9, and the 34 digits below lose their
    // last three.
    std::string longName(40, 'n');
    RuntimeStatic<Counted> cut(kMemUtility, 16, longName.c_str(), "0123456789012345678901234567890123", kRuntimeStaticCreateOnDemand);
    EXPECT_EQ(std::string(31, 'n'), cut.GetAreaName());
    EXPECT_STREQ("0123456789012345678901234567890", cut.GetObjectName());
    EXPECT_EQ(kMemUtility, cut.GetLabel());
}

TEST_F(RuntimeStaticTest, ObjectHonoursItsAlignment)
{
    RuntimeStatic<OverAligned> s(kMemUtility, 64, "A", "B", kRuntimeStaticCreateAtOnce);
    // The address must be a multiple of 64, the alignment passed to the holder and demanded by the
    // type.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(s.GetPointer()) % 64);
    ExecuteCleanup();
}
}

// ---- The process table as a whole ----

#include <cstdlib>

#include "Runtime/Misc/MessageLoop.h"

namespace
{
// Runs the real registrations of every module linked into this executable, in a child process
// so that their clean-up cannot affect the other tests.
void RunWholeProcessTable()
{
    // The process's message loop is used strictly between initialisation and clean-up, the span in
    // which registered objects may be relied on.
    ExecuteInitializations();
    bool ran = false;
    GetMessageLoop().Post([&] { ran = true; });
    GetMessageLoop().ExecuteQueuedJobs();
    ExecuteCleanup();
    // The child has to end by exiting, as the test judges its exit code. Code 3 means that the
    // posted job did not run.
    std::exit(ran ? 0 : 3);
}

TEST(ProcessRuntimeTableTest, EveryLinkedRegistrationInitialisesAndCleansUp)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With an empty table the child would succeed without having run a single registration.
    EXPECT_GT(GetRuntimeInitializeAndCleanupTable().GetCount(), 0);
    EXPECT_EXIT(RunWholeProcessTable(), ::testing::ExitedWithCode(0), "");
}
}
