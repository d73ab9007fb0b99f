// Stored-settings writes on the SQLite store: each changed write is timed on its own so the
// tail (p99, p99.9) shows stalls such as a checkpoint run inside a write.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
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
