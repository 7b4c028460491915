// The one way work is spread over the cores: how many threads it may use, and
// that a thread the system refuses means fewer threads, never a lost item or
// the end of the program.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "on_cores.h"
#include "without_threads.h"

namespace {

// Sets MORVANE_THREADS (unset for nullopt) while it lives.
class ThreadsVariable {
public:
    explicit ThreadsVariable(std::optional<std::string> value) {
        if (const char* old = std::getenv(on_cores::kThreadsVariable)) m_old = old;
        if (value) {
            setenv(on_cores::kThreadsVariable, value->c_str(), 1);
        } else {
            unsetenv(on_cores::kThreadsVariable);
        }
    }
    ~ThreadsVariable() {
        if (m_old) {
            setenv(on_cores::kThreadsVariable, m_old->c_str(), 1);
        } else {
            unsetenv(on_cores::kThreadsVariable);
        }
    }

private:
    std::optional<std::string> m_old;
};

// Lets at most ALLOWED threads start while it lives.
class StartLimit {
public:
    explicit StartLimit(int allowed) { on_cores::LimitStartsForTests(allowed); }
    ~StartLimit() { on_cores::LimitStartsForTests(-1); }
};

// Every item of COUNT done exactly once, whatever threads did them.
void ExpectEachItemOnce(const std::vector<std::atomic<int>>& done) {
    for (size_t i = 0; i < done.size(); ++i) EXPECT_EQ(done[i].load(), 1) << "item " << i;
}

}  // namespace

TEST(OnCores, ThreadsFollowTheVariableWhenItIsAWholeNumber) {
    struct Case {
        std::optional<std::string> value;
        unsigned threads;  // 0: Cores()
    };
    const Case cases[] = {
        {std::nullopt, 0},
        {"1", 1},
        {"3", 3},
        {"64", 64},
        {"0", 0},
        {"", 0},
        {"two", 0},
        {"2x", 0},
        {"-2", 0},
        {" 2", 0},
        {"99999999999999999999", 0},
    };
    for (const Case& c : cases) {
        ThreadsVariable variable(c.value);
        EXPECT_EQ(on_cores::Threads(), c.threads ? c.threads : on_cores::Cores()) << c.value.value_or("(unset)");
    }
    EXPECT_GE(on_cores::Cores(), 1u);
}

TEST(OnCores, EachOfSeveralJobsGetsItsShareAndAtLeastOne) {
    ThreadsVariable variable(std::string("6"));
    const std::pair<unsigned, unsigned> cases[] = {{0, 6}, {1, 6}, {2, 3}, {3, 2}, {4, 1}, {6, 1}, {16, 1}};
    for (const auto& [jobs, share] : cases) EXPECT_EQ(on_cores::ShareOf(jobs), share) << jobs << " jobs";
}

TEST(OnCores, ParallelForDoesEveryItemOnceOnWhateverThreadsStart) {
    // Starts allowed: none (the calling thread does all), fewer than asked, enough.
    for (const int allowed : {0, 1, 3, -1}) {
        StartLimit limit(allowed);
        std::vector<std::atomic<int>> done(200);
        std::vector<int> reports;
        on_cores::ParallelFor(
            static_cast<int>(done.size()), 4, [&](int i) { ++done[static_cast<size_t>(i)]; },
            [&](int finished) { reports.push_back(finished); });
        ExpectEachItemOnce(done);
        // Counts only grow; the calling thread alone reports every item.
        for (size_t i = 1; i < reports.size(); ++i) EXPECT_LT(reports[i - 1], reports[i]) << allowed;
        if (!reports.empty()) {
            EXPECT_LE(reports.back(), 200) << allowed;
        }
        if (allowed == 0) {
            EXPECT_EQ(reports.size(), 200u);
        }
    }
}

TEST(OnCores, ParallelForRethrowsTheFirstFailureAfterEveryThreadStopped) {
    std::atomic<int> running{0};
    EXPECT_THROW(on_cores::ParallelFor(1000, 4,
                                       [&](int i) {
                                           ++running;
                                           if (i == 10) throw std::runtime_error("item 10");
                                           --running;
                                       }),
                 std::runtime_error);
    // Only the failing item is left counted: no thread is still in BODY.
    EXPECT_EQ(running.load(), 1);
}

TEST(OnCores, ACrewIsAsLargeAsTheThreadsThatStarted) {
    for (const int allowed : {0, 2, -1}) {
        StartLimit limit(allowed);
        std::atomic<int> ran{0};
        const std::function<void()> work = [&] { ++ran; };
        on_cores::Crew crew(3, work);
        const unsigned started = crew.Size();
        crew.Join();
        EXPECT_EQ(started, allowed < 0 ? 3u : static_cast<unsigned>(allowed));
        EXPECT_EQ(ran.load(), static_cast<int>(started));
    }
}

TEST(OnCores, ARefusedStartLeavesTheThreadEmptyAndTheWorkUndone) {
    StartLimit limit(0);
    std::thread thread;
    bool ran = false;
    EXPECT_FALSE(on_cores::Start(thread, [&] { ran = true; }));
    EXPECT_FALSE(thread.joinable());
    EXPECT_FALSE(ran);
}

TEST(OnCores, ProcessThreadsCountsEveryThreadOfTheProcess) {
    const unsigned before = on_cores::ProcessThreads();
    ASSERT_GE(before, 1u);
    std::promise<void> release;
    std::thread other([ready = release.get_future()]() mutable { ready.wait(); });
    EXPECT_EQ(on_cores::ProcessThreads(), before + 1);
    release.set_value();
    other.join();
    EXPECT_EQ(on_cores::ProcessThreads(), before);
}

// The system itself refuses every thread: in a child process whose user may
// run no more processes than it does (root is exempt from the limit, so the
// child first becomes the user nobody).
TEST(OnCores, WorkGoesOnWhenTheSystemRefusesEveryThread) {
    const int status = testsupport::RunWithoutThreads([] {
        std::vector<std::atomic<int>> done(100);
        on_cores::ParallelFor(100, 4, [&](int i) { ++done[static_cast<size_t>(i)]; });
        for (const auto& d : done)
            if (d.load() != 1) return 1;
        const std::function<void()> work = [] {};
        on_cores::Crew crew(2, work);
        if (crew.Size() != 0) return 2;  // the limit did not hold: the test proves nothing
        std::thread thread;
        if (on_cores::Start(thread, work)) return 3;
        return 0;
    });
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == testsupport::kCannotLimitThreads) GTEST_SKIP() << "cannot become the user nobody here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
