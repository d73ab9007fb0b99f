// A headless start: wall time from starting `sitework` to the record it prints after its first
// frame, with a data folder that exists (every start after the first) and with a fresh one (the
// store created then), and the shared libraries the program binds. The goal: under 15 ms with an existing data folder.
// Usage: start_bench [RUNS] [path/to/sitework] [path/to/another/sitework]
// With a second program the two are started in turn, run by run, so that both meet the same
// load on a shared machine (an A/B comparison).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts the program on a scenario that prints a record after its first frame (the runner
// writes each record out as its step ends) and times the start up to that record; the program is
// then stopped. The wall time in ms, or -1 when the record did not come.
double StartToFirstFrame(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return -1;
  }
  std::string seen;
  char buffer[512];
  ssize_t n = 0;
  while (seen.find('\n') == std::string::npos && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
    seen.append(buffer, static_cast<std::size_t>(n));
  auto end = std::chrono::steady_clock::now();
  close(pipeFds[0]);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  if (seen.find(" print ") == std::string::npos) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

struct Figures {
  double median, p90, min;
};

Figures Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * (ms.size() - 1) + 0.5))]; };
  return {at(0.5), at(0.9), ms.front()};
}

int SharedLibraries(const std::string& program) {
  std::string command = "ldd '" + program + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  int count = 0;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe))
    if (std::strstr(line, "=>")) ++count;  // the vdso and the loader itself are not libraries
  return pclose(pipe) == 0 ? count : -1;
}

}  // namespace

// The figures for one program, its starts taken in turn with the other's (when there is one).
struct Result {
  std::string program;
  std::vector<double> existing, fresh;
};

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 40;
  if (runs < 1) runs = 1;
  std::vector<Result> results;
  results.push_back({argc > 2 ? argv[2] : SITEWORK_BINARY, {}, {}});
  if (argc > 3) results.push_back({argv[3], {}, {}});
  fs::path work = fs::temp_directory_path() / ("sitework-start-bench-" + std::to_string(getpid()));
  fs::create_directories(work);
  fs::path scenario = work / "first_frame.scn";
  std::ofstream(scenario) << "frames 1\nprint scene\nwait 600\n";

  for (std::size_t p = 0; p < results.size(); ++p) {
    // The first start creates the folder and the store.
    std::string data = (work / ("data-" + std::to_string(p))).string();
    if (StartToFirstFrame(results[p].program, {"--scenario", scenario.string(), "--data-dir", data}) < 0) {
      std::fprintf(stderr, "start_bench: %s did not run\n", results[p].program.c_str());
      return 1;
    }
  }
  for (int i = 0; i < runs; ++i) {
    for (std::size_t p = 0; p < results.size(); ++p) {
      Result& r = results[p];
      std::string data = (work / ("data-" + std::to_string(p))).string();
      r.existing.push_back(StartToFirstFrame(r.program, {"--scenario", scenario.string(), "--data-dir", data}));
      std::string freshData = (work / ("fresh-" + std::to_string(p) + "-" + std::to_string(i))).string();
      r.fresh.push_back(StartToFirstFrame(r.program, {"--scenario", scenario.string(), "--data-dir", freshData}));
    }
  }
  fs::remove_all(work);
  for (const Result& r : results) {
    if (std::count(r.existing.begin(), r.existing.end(), -1.0) || std::count(r.fresh.begin(), r.fresh.end(), -1.0)) {
      std::fprintf(stderr, "start_bench: a run of %s failed\n", r.program.c_str());
      return 1;
    }
  }
  std::printf("headless start to the first frame, %d runs each (goal: under 15 ms, existing folder)\n", runs);
  for (const Result& r : results) {
    Figures e = Summarise(r.existing), f = Summarise(r.fresh);
    if (results.size() > 1) std::printf("%s\n", r.program.c_str());
    std::printf("  existing data folder: median %.2f ms, p90 %.2f ms, min %.2f ms\n", e.median, e.p90, e.min);
    std::printf("  fresh data folder:    median %.2f ms, p90 %.2f ms, min %.2f ms\n", f.median, f.p90, f.min);
    std::printf("  %s binds %d shared libraries\n", r.program.c_str(), SharedLibraries(r.program));
  }
  return 0;
}
