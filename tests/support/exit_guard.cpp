// Makes a test that ends the process in the middle (an exit() reached from the code under
// test) fail loudly instead of looking like a clean run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

const char* gRunningTest = nullptr;

class ExitGuard : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override { gRunningTest = info.name(); }
    void OnTestEnd(const ::testing::TestInfo&) override { gRunningTest = nullptr; }
};

void onExit() {
    if (!gRunningTest) return;
    std::fprintf(stderr, "\nThe process ended inside test %s\n", gRunningTest);
    std::fflush(stderr);
    _exit(1);
}

const bool gInstalled = [] {
    std::atexit(onExit);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ExitGuard);
    return true;
}();

}  // namespace
