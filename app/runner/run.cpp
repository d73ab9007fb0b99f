#include "app/runner/run.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "app/runner/target.h"
#include "platform/engine/input_file.h"
#include "platform/engine/json_lines.h"
#include "platform/engine/log.h"

namespace runner {

RunOptions RunOptionsFor(const CommandLine& options, std::string dataDir) {
  RunOptions run;
  run.fps = options.fps;
  run.seed = options.seed;
  run.adsFile = options.adsFile.value_or("");
  run.dataDir = std::move(dataDir);
  run.renderScale = options.renderScale.value_or(1.0f);
  run.insets = options.insets;
  return run;
}
namespace {

// References in override values name objects by path, as scene files do.
class WorldResolver final : public engine::reflect::Resolver {
 public:
  explicit WorldResolver(engine::World& world) : Resolver(world.registry()), world_(world) {}
  engine::Ref<engine::GameObject> ResolveObject(std::string_view path) const override {
    return engine::Ref<engine::GameObject>(world_.FindObject(path));
  }

 private:
  engine::World& world_;
};

// Without a reader for it, a --ads file is still checked to be JSON that can be read.
void CheckJsonFile(const std::string& path) {
  std::string body;
  try {
    body = engine::ReadInputFile(path, engine::kMaxConfigBytes);
  } catch (const engine::InputFileError& e) {
    throw RunConfigError(fmt::format("{}: {}", path, e.what()));
  }
  try {
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, true, /*ignore_comments=*/true);
    (void)parsed;
  } catch (const nlohmann::json::parse_error& e) {
    throw RunConfigError(
        fmt::format("{}:{}: not valid JSON ({})", path, engine::LineOfParseError(body, e.byte), e.what()));
  }
}

}  // namespace

Run::Run(engine::World& world, Output& output, const Extensions& extensions, RunOptions options)
    : world_(world),
      output_(output),
      extensions_(extensions),
      options_(std::move(options)),
      rng_(options_.seed),
      clock_(options_.fps),
      shared_(std::make_shared<Shared>()) {
  shared_->run = this;
  world_.device().renderScale = options_.renderScale;
  world_.device().insets = options_.insets;
  world_.AddCreationHook([weak = std::weak_ptr<Shared>(shared_)](engine::Component& component) {
    if (auto shared = weak.lock(); shared && shared->run && !shared->overrides.empty())
      shared->run->ApplyOverrides(component);
  });
}

Run::~Run() {
  shared_->run = nullptr;
  if (begun_) engine::Log::RestoreSinks(std::move(previousSinks_));
  output_.Flush();
}

double Run::now() const {
  if (options_.realClock) return world_.unscaledTime();
  return frame_ < 0 ? 0.0 : static_cast<double>(frame_) / options_.fps;
}

long long Run::FrameAfter(double seconds) const {
  long long base = frame_ < 0 ? 0 : frame_;
  // Frame n is at n/fps exactly; the small margin keeps 0.1 s at 60 fps from needing a seventh frame.
  return base + static_cast<long long>(std::ceil(seconds * options_.fps - 1e-6));
}

void Run::Launch() {
  if (launched_) return;
  launched_ = true;
  try {
    world_.Launch();
  } catch (const std::exception& e) {
    Fail(fmt::format("the first scene did not load: {}", e.what()));
  }
  output_.Flush();
}

bool Run::Frame() {
  if (stopping()) return false;
  if (!launched_) Launch();
  if (stopping()) return false;
  if (options_.frontEnd && !options_.frontEnd->BeginFrame(world_)) {
    stopping_ = true;  // the window was closed
    return false;
  }
  ++frame_;
  try {
    world_.Tick(options_.realClock ? options_.realClock->NextFrameDelta() : clock_.NextFrameDelta());
  } catch (const std::exception& e) {
    Fail(fmt::format("frame {} failed: {}", frame_, e.what()));
  }
  if (options_.frontEnd) options_.frontEnd->Present(world_);
  world_.BetweenFrames();
  // The game quit the application: nothing more can happen in it.
  if (world_.device().quitRequested) stopping_ = true;
  output_.FlushSoon();
  return !stopping();
}

bool Run::RunThrough(long long last) {
  while (frame_ < last)
    if (!Frame()) return false;
  return !stopping();
}

void Run::Print(std::string_view text) { output_.Record(now(), "print", text); }

void Run::Fail(std::string_view detail) {
  if (failed_) return;
  failed_ = true;
  output_.Record(now(), "fail", fmt::format("line {}: {}", line_, detail));
}

void Run::AddOverride(Override override) { shared_->overrides.push_back(std::move(override)); }

void Run::ApplyOverrides(engine::Component& component) {
  for (const Override& o : shared_->overrides) {
    if (!o.type->is || !o.type->is(component)) continue;
    try {
      WorldResolver resolver(world_);
      engine::reflect::ResolvePath(*o.type, &component, o.path).Set(o.value, &resolver);
    } catch (const std::exception& e) {
      int current = line_;
      line_ = o.line;
      Fail(fmt::format("{}: {}", o.text, e.what()));
      line_ = current;
    }
  }
}

void Run::WriteLog(engine::LogKind kind, std::string_view text) {
  output_.Record(now(), kind == engine::LogKind::Error ? "error" : "log", text);
}

// The log goes to the records, then extensions set up and read their configuration.
void Run::Begin() {
  if (begun_) throw std::logic_error("a run plays once");
  begun_ = true;
  engine::Log::ClearHistory();
  previousSinks_ = engine::Log::SetSink([this](engine::LogKind kind, std::string_view line) { WriteLog(kind, line); });
  // What the store said while it was opened, before there was a run to hear it.
  for (const engine::StoreNotice& notice : world_.store().openNotices()) engine::Log::Write(notice.kind, notice.line);
  for (auto& setup : extensions_.runSetups()) setup(*this);
  if (options_.adsFile.empty()) return;
  if (const auto& reader = extensions_.adsConfigReader()) {
    try {
      reader(options_.adsFile, *this);
    } catch (const std::exception& e) {
      std::string message = e.what();
      throw RunConfigError(message.starts_with(options_.adsFile) ? message : options_.adsFile + ": " + message);
    }
  } else {
    CheckJsonFile(options_.adsFile);
  }
}

void Run::Start() {
  Begin();
  Launch();
}

int Run::PlayInteractive() {
  Start();
  while (Frame()) {}
  return failed_ ? 1 : 0;
}

int Run::Play(const Scenario& scenario) {
  Begin();

  // The preamble: every line before the first that runs frames, before the first scene loads.
  std::size_t firstTimed = 0;
  while (firstTimed < scenario.steps.size() && !scenario.steps[firstTimed].advancesTime) ++firstTimed;
  for (std::size_t i = 0; i < scenario.steps.size() && !stopping(); ++i) {
    if (i == firstTimed) Launch();
    const Step& step = scenario.steps[i];
    line_ = step.line;
    try {
      step.action(*this);
    } catch (const std::exception& e) {
      Fail(fmt::format("{}: {}", step.text, e.what()));
    }
    output_.FlushSoon();
  }
  if (!stopping()) Launch();  // a scenario of preamble lines only still starts the game
  line_ = 0;
  output_.Flush();
  return failed_ ? 1 : 0;
}

}  // namespace runner
