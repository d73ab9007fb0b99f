#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/log.h"

namespace {

using engine::Log;
using engine::LogKind;

// Every test leaves the process's log as it found it.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = Log::SetSink(nullptr); }
  void TearDown() override { Log::RestoreSinks(std::move(saved_)); }

 private:
  std::vector<engine::LogSink> saved_;
};

// A sink may replace the sinks while a line is delivered (a run that ends on a log line): that
// line still reaches every sink it started with, the next line only the new ones.
TEST_F(LogTest, ASinkThatReplacesTheSinksLeavesTheLineBeingDeliveredWhole) {
  std::vector<std::string> first, second, third;
  Log::SetSink([&](LogKind, std::string_view line) {
    first.emplace_back(line);
    if (line == "switch") Log::SetSink([&](LogKind, std::string_view l) { third.emplace_back(l); });
  });
  Log::AddSink([&](LogKind, std::string_view line) { second.emplace_back(line); });

  Log::Info("switch");
  Log::Info("after");

  EXPECT_EQ(first, std::vector<std::string>{"switch"});
  EXPECT_EQ(second, std::vector<std::string>{"switch"});
  EXPECT_EQ(third, std::vector<std::string>{"after"});
}

TEST_F(LogTest, SetSinkHandsBackTheSinksForRestoreSinksToPutBack) {
  std::vector<std::string> kept;
  Log::SetSink([&](LogKind kind, std::string_view line) {
    kept.push_back((kind == LogKind::Error ? "error " : "log ") + std::string(line));
  });
  auto previous = Log::SetSink(nullptr);
  Log::Info("silenced");
  Log::RestoreSinks(std::move(previous));
  Log::Error("heard");
  EXPECT_EQ(kept, std::vector<std::string>{"error heard"});
}

}  // namespace
