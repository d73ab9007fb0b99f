// Scenes as data: one JSON file per scene and a build list naming them in build order.
// Every file is read and checked whole before any object exists, so a bad file never leaves
// a half-loaded scene.
#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/world.h"

namespace engine::scene {

// What is wrong, and where: the file, the line, the JSON path ("/objects/3/components/0/fields/levels").
// what() reads "FILE:LINE: PATH: PROBLEM" (the line is left out when there is none, as for a
// missing file, and so is an empty path).
class SceneError : public std::runtime_error {
 public:
  SceneError(std::string file, int line, std::string jsonPath, std::string problem);
  const std::string& file() const { return file_; }
  int line() const { return line_; }
  const std::string& jsonPath() const { return jsonPath_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  int line_;
  std::string jsonPath_;
  std::string problem_;
};

// Each reader takes the registry whose component types the scenes name; it must outlive the
// scene definitions.

// Reads the build list and every scene it names; throws SceneError on the first problem.
std::vector<SceneDefinition> LoadBuildList(const reflect::Registry& registry, const std::string& buildListPath);

// The same a scene file a call, for a program that gives its thread back between them (the
// page); the same checks and the same first problem as LoadBuildList.
class BuildListReader {
 public:
  // Reads the list; throws SceneError when the list itself is wrong.
  BuildListReader(const reflect::Registry& registry, const std::string& buildListPath);
  // Reads and checks the next scene file; false once none is left.
  bool Next();
  // Every scene, in the list's order (reading what is left); throws the first problem.
  std::vector<SceneDefinition> Take();

 private:
  const reflect::Registry& registry_;
  std::vector<std::string> files_;
  std::exception_ptr badEntry_;
  std::vector<std::optional<SceneDefinition>> loaded_;
  std::vector<std::exception_ptr> failed_;
  std::size_t next_ = 0;
};
// Reads and checks one scene file; its populate() creates the objects. The scene is named after
// the file ("scenes/Mainmanu.json" is "Mainmanu").
SceneDefinition LoadSceneFile(const reflect::Registry& registry, const std::string& path);
// The same for scene text already in memory; `file` is the name error messages give it.
SceneDefinition LoadSceneText(const reflect::Registry& registry, std::string_view text, const std::string& file,
                              std::string sceneName);

}  // namespace engine::scene
