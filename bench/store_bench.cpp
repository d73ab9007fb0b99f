// Stored-settings writes on the SQLite store: each changed write is timed on its own so the
// tail (p99, p99.9, max) shows stalls such as a checkpoint run inside a write or a sync on the
// frame thread.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/store.h"

namespace {

class StoreDir {
 public:
  StoreDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "store-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
  }
  ~StoreDir() { std::filesystem::remove_all(dir_); }
  std::string File() const { return (dir_ / "settings.db").string(); }

 private:
  std::filesystem::path dir_;
};

double Percentile(std::vector<double>& sorted, double q) {
  std::size_t index = std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())));
  return sorted[index];
}

void BM_ChangedFloatWrite(benchmark::State& state) {
  StoreDir dir;
  auto store = engine::OpenSqliteStore(dir.File());
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(state.max_iterations));
  float value = 0.0f;
  for (auto _ : state) {
    value += 1.0f;
    auto start = std::chrono::steady_clock::now();
    store->Set("Music", value);
    auto end = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    micros.push_back(seconds * 1e6);
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = Percentile(micros, 0.5);
  state.counters["p99_us"] = Percentile(micros, 0.99);
  state.counters["p99.9_us"] = Percentile(micros, 0.999);
  state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_ChangedFloatWrite)->UseManualTime()->Iterations(200000)->Unit(benchmark::kMicrosecond);

// As the game writes: a changed value every few frames (frames of 1 ms here, so that many
// checkpoints fit in the run) while the checkpoints run, over several sessions on the same file.
// Every write is timed on the frame thread; the first write of each session (into the log the
// open truncated) and each first write after a checkpoint has copied the log into the main file
// are counted apart.
void BM_GameLikeWrites(benchmark::State& state) {
  constexpr int kSessions = 6;
  constexpr int kWritesPerSession = 400;
  constexpr int kFramesPerWrite = 3;
  StoreDir dir;
  std::vector<double> all, first, afterCheckpoint;
  int blocked = 0;
  double blockedMax = 0;
  for (auto _ : state) {
    double total = 0;
    float value = 0.0f;
    for (int session = 0; session < kSessions; ++session) {
      auto store = engine::OpenSqliteStore(dir.File());
      timespec lastCopy{};
      for (int write = 0; write < kWritesPerSession; ++write) {
        for (int frame = 0; frame < kFramesPerWrite; ++frame) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          store->BetweenFrames();
        }
        // A checkpoint that copied anything wrote the main file since the previous write.
        struct stat mainFile {};
        stat(dir.File().c_str(), &mainFile);
        const bool afterCopy =
            write > 0 && (mainFile.st_mtim.tv_sec != lastCopy.tv_sec || mainFile.st_mtim.tv_nsec != lastCopy.tv_nsec);
        lastCopy = mainFile.st_mtim;
        value += 1.0f;
        rusage before{};
        getrusage(RUSAGE_THREAD, &before);
        auto start = std::chrono::steady_clock::now();
        store->Set(write % 2 ? "Music" : "coinss",
                   write % 2 ? engine::StoredValue(value) : engine::StoredValue(static_cast<std::int32_t>(value)));
        auto end = std::chrono::steady_clock::now();
        rusage after{};
        getrusage(RUSAGE_THREAD, &after);
        double micros = std::chrono::duration<double, std::micro>(end - start).count();
        // A voluntary switch means the write slept: on the disk, a lock or a checkpoint. Without
        // one, a long write was only preempted by a busy machine.
        if (after.ru_nvcsw != before.ru_nvcsw) {
          ++blocked;
          blockedMax = std::max(blockedMax, micros);
        }
        total += micros;
        all.push_back(micros);
        if (write == 0)
          first.push_back(micros);
        else if (afterCopy)
          afterCheckpoint.push_back(micros);
      }
    }
    state.SetIterationTime(total / 1e6);
  }
  std::sort(all.begin(), all.end());
  state.counters["writes"] = static_cast<double>(all.size());
  state.counters["median_us"] = Percentile(all, 0.5);
  state.counters["p99_us"] = Percentile(all, 0.99);
  state.counters["max_us"] = all.back();
  state.counters["first_of_session_max_us"] = *std::max_element(first.begin(), first.end());
  state.counters["after_checkpoint_writes"] = static_cast<double>(afterCheckpoint.size());
  state.counters["blocked_writes"] = blocked;
  state.counters["blocked_max_us"] = blockedMax;
  state.counters["after_checkpoint_max_us"] =
      afterCheckpoint.empty() ? 0.0 : *std::max_element(afterCheckpoint.begin(), afterCheckpoint.end());
}
BENCHMARK(BM_GameLikeWrites)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_UnchangedFloatWrite(benchmark::State& state) {
  StoreDir dir;
  auto store = engine::OpenSqliteStore(dir.File());
  store->Set("Music", 0.5f);
  for (auto _ : state) {
    store->Set("Music", 0.5f);
  }
}
BENCHMARK(BM_UnchangedFloatWrite)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
