#include "platform/scene/scene_loader.h"

#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>

#include "platform/engine/input_file.h"
#include "platform/engine/json_lines.h"
#include "platform/engine/std_compat.h"
#include "platform/scene/scene_plan.h"

namespace engine::scene {

namespace {

// Scene files smaller than this are read one after another on one thread.
constexpr std::uintmax_t kSmallSceneBytes = 32u << 10;

std::string Describe(const std::string& file, int line, const std::string& jsonPath, const std::string& problem) {
  std::string out = file;
  if (line > 0) out += fmt::format(":{}", line);
  out += ": ";
  if (!jsonPath.empty()) out += jsonPath + ": ";
  return out + problem;
}

std::string ReadFile(const std::string& path) {
  try {
    return ReadInputFile(path, kMaxSceneBytes);
  } catch (const InputFileError& e) {
    throw SceneError(path, 0, "", e.what());
  }
}

// A scene name from the build list becomes a file name beside it: nothing that leads elsewhere.
std::string CheckSceneName(const std::string& name) {
  if (name.empty()) return "a scene name is a non-empty text";
  if (name.front() == '.' || name.front() == ' ')
    return fmt::format("the scene name '{}' may not start with '{}'", name, name.front());
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '.'))
      return fmt::format("the scene name '{}' holds '{}'; use letters, digits, blanks, '_', '-' and '.'", name, c);
  return {};
}

}  // namespace

SceneError::SceneError(std::string file, int line, std::string jsonPath, std::string problem)
    : std::runtime_error(Describe(file, line, jsonPath, problem)),
      file_(std::move(file)),
      line_(line),
      jsonPath_(std::move(jsonPath)),
      problem_(std::move(problem)) {}

namespace {

SceneDefinition Define(const reflect::Registry& registry, std::string text, const std::string& file,
                       std::string sceneName) {
  auto plan = std::make_shared<const ScenePlan>(CheckScene(registry, std::move(text), file));
  SceneDefinition definition;
  definition.name = std::move(sceneName);
  definition.populate = [plan](World& world) { BuildScene(*plan, world); };
  return definition;
}

}  // namespace

SceneDefinition LoadSceneText(const reflect::Registry& registry, std::string_view text, const std::string& file,
                              std::string sceneName) {
  return Define(registry, std::string(text), file, std::move(sceneName));
}

SceneDefinition LoadSceneFile(const reflect::Registry& registry, const std::string& path) {
  return Define(registry, ReadFile(path), path, std::filesystem::path(path).stem().string());
}

namespace {

// The scene files a build list names, in its order: its entries are checked up to the first
// bad one, which is kept to be thrown once the files before it have been read (a bad file comes
// first in the list's order). Problems of the list as a whole are thrown at once.
struct Listed {
  std::vector<std::string> files;
  std::exception_ptr badEntry;
};

Listed ListedScenes(const std::string& buildListPath) {
  std::string text = ReadFile(buildListPath);
  reflect::Json doc = ParseJson(text, buildListPath);
  auto fail = [&](const std::string& pointer, const std::string& problem) {
    return SceneError(buildListPath, LineOfPointer(text, pointer), pointer, problem);
  };
  if (!doc.is_object()) throw fail("", "a build list is an object {\"scenes\": [...]}");
  for (auto& [key, value] : doc.items())
    if (key != "scenes") throw fail("/" + key, fmt::format("unknown key '{}' (a build list has scenes)", key));
  auto scenes = doc.find("scenes");
  if (scenes == doc.end()) throw fail("", "a build list needs scenes");
  if (!scenes->is_array() || scenes->empty()) throw fail("/scenes", "scenes is a list of at least one scene name");

  std::filesystem::path folder = std::filesystem::path(buildListPath).parent_path();
  Listed listed;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < scenes->size() && !listed.badEntry; ++i) {
    std::string pointer = "/scenes/" + std::to_string(i);
    const auto& entry = (*scenes)[i];
    try {
      if (!entry.is_string()) throw fail(pointer, std::string("a scene name is a text, got ") + entry.type_name());
      std::string name = entry.get<std::string>();
      if (auto problem = CheckSceneName(name); !problem.empty()) throw fail(pointer, problem);
      if (!seen.insert(name).second) throw fail(pointer, fmt::format("the scene '{}' is listed twice", name));
      std::string file = (folder / (name + ".json")).string();
      // Only a missing file is "no scene file"; a folder, a pipe or a link to a device is named.
      if (std::string fault = InputFileFault(file); !fault.empty()) {
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec)))
          throw fail(pointer, fmt::format("no scene file {}", file));
        throw fail(pointer, fmt::format("the scene file {}{}{}", file, fault.starts_with("is ") ? " " : ": ", fault));
      }
      listed.files.push_back(std::move(file));
    } catch (const SceneError&) {
      listed.badEntry = std::current_exception();
    }
  }
  return listed;
}

// The scenes in the list's order, or the first problem in that order.
std::vector<SceneDefinition> InListOrder(std::vector<std::optional<SceneDefinition>>& loaded,
                                         const std::vector<std::exception_ptr>& failed,
                                         const std::exception_ptr& badEntry) {
  std::vector<SceneDefinition> definitions;
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    if (failed[i]) std::rethrow_exception(failed[i]);
    definitions.push_back(std::move(*loaded[i]));
  }
  if (badEntry) std::rethrow_exception(badEntry);
  return definitions;
}

}  // namespace

// {"scenes": ["Start", "Splash", "Loading", "Mainmanu", "GamePlay"]}: scene N is the file
// "<name>.json" beside the build list, and build index N.
std::vector<SceneDefinition> LoadBuildList(const reflect::Registry& registry, const std::string& buildListPath) {
  Listed listed = ListedScenes(buildListPath);
  const std::vector<std::string>& files = listed.files;
  // The scene files are read and checked side by side (most of a program's start). The largest,
  // which takes longest, on this thread, which would otherwise only wait; each other large one
  // on a thread of its own, and the small ones together on one more, as starting a thread costs
  // about as much as reading a small file.
  std::vector<std::uintmax_t> sizes;
  for (const std::string& file : files) {
    std::error_code ec;
    sizes.push_back(std::filesystem::file_size(file, ec));
  }
  std::vector<std::size_t> order(files.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t i : order) {
    bool small = sizes[i] < kSmallSceneBytes;
    if (groups.size() > 1 && small && sizes[groups.back().front()] < kSmallSceneBytes)
      groups.back().push_back(i);
    else
      groups.push_back({i});
  }
  std::vector<std::optional<SceneDefinition>> loaded(files.size());
  std::vector<std::exception_ptr> failed(files.size());
  auto load = [&](const std::vector<std::size_t>& group) {
    for (std::size_t i : group) {
      try {
        loaded[i] = LoadSceneFile(registry, files[i]);
      } catch (...) {
        failed[i] = std::current_exception();
      }
    }
  };
  std::vector<std::future<void>> aside;
  for (std::size_t g = 1; g < groups.size(); ++g)
    aside.push_back(std::async(compat::launch_aside, [&load, &group = groups[g]] { load(group); }));
  if (!groups.empty()) load(groups[0]);
  for (auto& done : aside) done.get();
  return InListOrder(loaded, failed, listed.badEntry);
}

BuildListReader::BuildListReader(const reflect::Registry& registry, const std::string& buildListPath)
    : registry_(registry) {
  Listed listed = ListedScenes(buildListPath);
  files_ = std::move(listed.files);
  badEntry_ = listed.badEntry;
  loaded_.resize(files_.size());
  failed_.resize(files_.size());
}

bool BuildListReader::Next() {
  if (next_ == files_.size()) return false;
  try {
    loaded_[next_] = LoadSceneFile(registry_, files_[next_]);
  } catch (...) {
    failed_[next_] = std::current_exception();
  }
  return ++next_ < files_.size();
}

std::vector<SceneDefinition> BuildListReader::Take() {
  while (Next()) {}
  return InListOrder(loaded_, failed_, badEntry_);
}

}  // namespace engine::scene
