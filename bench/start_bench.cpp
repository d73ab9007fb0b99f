// A headless start: wall time from starting `sitework` to the record it prints after its first
// frame, with a data folder that exists (every start after the first) and with a fresh one (the
// store created then), and the shared libraries the program binds. The goal: under 15 ms with an existing data folder.
// Usage: start_bench [RUNS] [path/to/sitework]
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

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 40;
  std::string program = argc > 2 ? argv[2] : SITEWORK_BINARY;
  if (runs < 1) runs = 1;
  fs::path work = fs::temp_directory_path() / ("sitework-start-bench-" + std::to_string(getpid()));
  fs::create_directories(work);
  fs::path scenario = work / "first_frame.scn";
  std::ofstream(scenario) << "frames 1\nprint scene\nwait 600\n";
  std::string data = (work / "data").string();

  std::vector<std::string> args = {"--scenario", scenario.string(), "--data-dir", data};
  if (StartToFirstFrame(program, args) < 0) {  // the first start creates the folder and the store
    std::fprintf(stderr, "start_bench: %s did not run\n", program.c_str());
    return 1;
  }
  std::vector<double> existing, fresh;
  for (int i = 0; i < runs; ++i) {
    existing.push_back(StartToFirstFrame(program, args));
    std::string freshData = (work / ("fresh-" + std::to_string(i))).string();
    fresh.push_back(StartToFirstFrame(program, {"--scenario", scenario.string(), "--data-dir", freshData}));
  }
  fs::remove_all(work);
  if (std::count(existing.begin(), existing.end(), -1.0) || std::count(fresh.begin(), fresh.end(), -1.0)) {
    std::fprintf(stderr, "start_bench: a run failed\n");
    return 1;
  }
  Figures e = Summarise(existing), f = Summarise(fresh);
  std::printf("headless start to the first frame, %d runs each (goal: under 15 ms, existing folder)\n", runs);
  std::printf("  existing data folder: median %.2f ms, p90 %.2f ms, min %.2f ms\n", e.median, e.p90, e.min);
  std::printf("  fresh data folder:    median %.2f ms, p90 %.2f ms, min %.2f ms\n", f.median, f.p90, f.min);
  std::printf("  %s binds %d shared libraries\n", program.c_str(), SharedLibraries(program));
  return 0;
}
