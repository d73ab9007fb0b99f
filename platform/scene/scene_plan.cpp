/*
 * Turns scene text into a checked plan, and a plan into objects in a world. CheckScene has a
 * Checker read the JSON into object plans and index them by path, then tries the field values on
 * scratch copies, so that a path may name an object further down the file. BuildScene hands the
 * finished plan to a Builder, which creates all the objects and components first and sets their
 * fields afterwards, for the same reason. Both classes are resolvers passed to the field types'
 * Set: the Checker answers from the plans, the Builder from the world. Problems in the text
 * surface as SceneError with file, line and JSON path.
 */
#include "platform/scene/scene_plan.h"

#include <fmt/format.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <typeindex>
#include <unordered_map>

#include "platform/engine/input_file.h"
#include "platform/engine/json_lines.h"
#include "platform/engine/std_compat.h"
#include "platform/engine/transform.h"
#include "platform/engine/widgets.h"
#include "platform/scene/object_list.h"
#include "platform/scene/scene_loader.h"

namespace engine::scene {

namespace {

using reflect::Json;
using reflect::TypeInfo;

// Deeper hierarchies are taken for a mistake (or hostile input) rather than a scene.
constexpr int kMaxDepth = 100;

// A file this large has its root objects read and checked several at a time, where there are
// threads: the level scene is the longest part of a program's start.
constexpr bool kThreads = compat::launch_aside == std::launch::async;
// Compared with the size of the whole text: 32768 bytes or more is split, anything shorter is read
// in one piece on the calling thread.
constexpr std::size_t kSplitBytes = 32u << 10;
constexpr std::size_t kMaxParts = 8;

// A run of root objects, [first, last), read and checked together.
struct Part {
  // last is one past the end, and each run begins where the one before it stopped, so the runs
  // together cover the list without gaps or overlaps.
  std::size_t first = 0, last = 0;
};

// Runs of about equal text in the file's order, about as many as there are cores (and at most
// about kMaxParts): an element that would take a run more than half its size past its share
// starts the next.
std::vector<Part> PartsOf(const std::vector<std::string_view>& elements) {
  std::size_t total = 0;
  for (std::string_view e : elements) total += e.size();
  // hardware_concurrency() may return 0 when the count is unknown; the lower bound of 1 keeps the
  // division below defined.
  std::size_t count = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMaxParts);
  std::size_t share = total / count, filled = 0;
  std::vector<Part> parts;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    // Half the element's size decides which side it falls on. With two cores and sizes 60, 30, 30
    // the share is 60: the second element gives 60 + 15 > 60 and starts a run, the third gives 30
    // + 15 = 45 and stays in it, so the runs are [0, 1) and [1, 3).
    if (parts.empty() || (filled > 0 && filled + elements[i].size() / 2 > share)) {
      parts.push_back({i, i});
      filled = 0;
    }
    parts.back().last = i + 1;
    filled += elements[i].size();
  }
  return parts;
}

// A key goes through PointerSegment because '/' and '~' have a meaning of their own in a JSON
// pointer; an index is only digits and is appended as it is.
std::string Key(const std::string& pointer, std::string_view key) { return pointer + "/" + PointerSegment(key); }
std::string Key(const std::string& pointer, std::size_t index) { return pointer + "/" + std::to_string(index); }

std::string Got(const Json& value) { return std::string("got ") + value.type_name(); }

// The program registers the engine's components before it reads a scene; reading one never
// registers anything behind its back.
const TypeInfo& EngineType(const reflect::Registry& registry, std::string_view name) {
  // A missing engine type is a mistake of the program, not of the scene file, hence a logic_error
  // and not a SceneError.
  const TypeInfo* info = registry.Find(name);
  if (!info)
    throw std::logic_error(
        fmt::format("{} is not registered: register the engine's components before reading a scene", name));
  return *info;
}

// Reads one scene and checks it. Reading only builds plans, moving the values out of the JSON;
// checking needs the path index, so Index must have run over the final roots before any
// CheckValuesOf. It keeps a view of the text and a reference to the file name, both of which must
// outlive it.
class Checker final : public reflect::Resolver {
 public:
  Checker(const reflect::Registry& registry, std::string_view text, const std::string& file)
      : Resolver(registry),
        text_(text),
        file_(file),
        transform_(EngineType(registry, "Transform")),
        rect_(EngineType(registry, "RectTransform")) {}

  // The line is worked out from the pointer only when there is an error to report, so the plans
  // carry pointers and no line numbers.
  SceneError Fail(const std::string& pointer, const std::string& problem) const {
    return SceneError(file_, LineOfPointer(text_, pointer), pointer, problem);
  }

  // An object without "objects" gives a scene with no roots; it is not an error. The document is
  // taken non-const because field values are moved out of it.
  std::vector<ObjectPlan> ReadScene(Json& doc) const {
    if (!doc.is_object()) throw Fail("", "a scene is an object {\"objects\": [...]}, " + Got(doc));
    std::vector<ObjectPlan> roots;
    for (auto& [key, value] : doc.items()) {
      if (key != "objects") throw Fail(Key("", key), fmt::format("unknown key '{}' (a scene has objects)", key));
      roots = ReadObjects(value, "/objects", "", 1);
    }
    return roots;
  }

  // The roots from the texts of the scene's objects, read part by part side by side and, once
  // all are read and indexed, checked on the same threads: the same roots, or the same first
  // error, as with the whole document read as one. Nothing when an element is not plainly good
  // JSON (the whole text is then read as one, for the JSON library's message), or when a thread
  // cannot be had.
  std::optional<std::vector<ObjectPlan>> ReadAndCheck(const std::vector<std::string_view>& elements,
                                                      const std::vector<Part>& parts) {
    // The threads share these locals by reference. Each part writes only its own slot of read,
    // unread, readFailed and checkFailed, so those need no lock; stage and reported are guarded by
    // the mutex, and started is touched by the calling thread alone.
    const std::size_t count = parts.size();
    std::vector<std::vector<ObjectPlan>> read(count);
    // char and not bool: vector<bool> packs its flags into shared words, and two threads setting
    // neighbouring flags would then race.
    std::vector<char> unread(count, 0);
    std::vector<std::exception_ptr> readFailed(count), checkFailed(count);
    std::vector<ObjectPlan> roots;
    enum class Stage { Reading, Checking, Abandoned };
    std::mutex mutex;
    std::condition_variable changed;
    Stage stage = Stage::Reading;
    // started counts the calling thread, which reads part 0 itself and never reports; that is why
    // the wait below is for started - 1 reports.
    std::size_t started = 1, reported = 0;

    // Nothing may leave a part's thread but its report: the others wait for it.
    auto readPart = [&](std::size_t at) {
      try {
        for (std::size_t i = parts[at].first; i < parts[at].last; ++i) {
          // Parses without exceptions and with comments allowed, as ParseJson does; bad JSON comes
          // back as a discarded value instead of a throw.
          Json json = Json::parse(elements[i].begin(), elements[i].end(), nullptr, false, true);
          if (json.is_discarded()) {
            unread[at] = 1;
            return;
          }
          if (readFailed[at]) continue;  // a later element may still be bad JSON, which comes first
          try {
            // The index i counts over the whole list, not within the part, so pointers in errors
            // match those of a one-piece read. Depth 1 and the empty parent path are what
            // ReadScene passes for roots as well.
            read[at].push_back(ReadObject(json, Key("/objects", i), "", 1));
          } catch (const SceneError&) {
            readFailed[at] = std::current_exception();
          }
        }
      } catch (...) {
        unread[at] = 1;  // out of memory, say: the whole text is read as one, and fails as it does
      }
    };
    auto checkPart = [&](std::size_t at) {
      try {
        CheckValuesOf(roots, parts[at]);
      } catch (...) {
        checkFailed[at] = std::current_exception();  // SceneError, or what the one-piece check would meet too
      }
    };
    // The parts after the first: read, wait for the index, check.
    auto aside = [&](std::size_t at) {
      readPart(at);
      std::unique_lock lock(mutex);
      // Reported whether or not the part was read well; a part that kept silent would leave the
      // calling thread waiting for good. The stage then tells this thread whether to check or to
      // stop.
      ++reported;
      changed.notify_all();
      changed.wait(lock, [&] { return stage != Stage::Reading; });
      if (stage == Stage::Abandoned) return;
      lock.unlock();
      checkPart(at);
    };

    std::vector<std::future<void>> others;
    bool allStarted = true;
    for (std::size_t at = 1; at < count && allStarted; ++at) {
      try {
        others.push_back(std::async(compat::launch_aside, aside, at));
        ++started;
      } catch (const std::system_error&) {
        // No further thread is tried, but those already running are still waited for and released
        // as Abandoned before the function returns, since they use its locals.
        allStarted = false;
      }
    }
    readPart(0);
    bool good;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return reported == started - 1; });
      // Checking starts only if all parts were read without any fault: a path can lead into any
      // part, so an index lacking some objects would report good paths as missing.
      good =
          allStarted && std::find(unread.begin(), unread.end(), 1) == unread.end() &&
          std::find_if(readFailed.begin(), readFailed.end(), [](auto& e) { return e != nullptr; }) == readFailed.end();
      if (good) {
        try {
          // The roots are joined in part order, which is file order, and must be in their final
          // place before Index, which keeps pointers to them and views of their paths. The other
          // threads are waiting at this point, so nothing reads the index while it is filled.
          roots.reserve(elements.size());
          for (auto& some : read)
            for (ObjectPlan& root : some) roots.push_back(std::move(root));
          Index(roots);
        } catch (...) {
          good = false;
          unread[0] = 1;
        }
      }
      // Set under the mutex, so that a part about to wait either sees the new stage or is already
      // waiting when the notification comes.
      stage = good ? Stage::Checking : Stage::Abandoned;
    }
    changed.notify_all();
    if (good) checkPart(0);
    for (auto& other : others) other.get();

    // Looked at before the stored errors: a one-piece read would stop at bad JSON anywhere in the
    // text before it looked at any object.
    if (!allStarted || std::find(unread.begin(), unread.end(), 1) != unread.end()) return std::nullopt;
    // Read errors go before check errors because a one-piece read finishes reading before it
    // checks any value. Within each list the parts are in file order and each holds its own first
    // error, so the first one found is the first in the file.
    for (const auto& failures : {std::cref(readFailed), std::cref(checkFailed)})
      for (const std::exception_ptr& e : failures.get())
        if (e) std::rethrow_exception(e);
    return roots;
  }

  // Every value, once all objects and their components are known.
  void CheckValues(const std::vector<ObjectPlan>& roots) {
    Index(roots);
    CheckValuesOf(roots, {0, roots.size()});
  }

  // ---- Resolver, answering from the file ----
  Ref<GameObject> ResolveObject(std::string_view) const override { return {}; }
  // No objects exist yet, so ResolveObject has nothing to return and paths are judged by Check
  // instead. An empty text from Check means the path is good.
  bool checking() const override { return true; }
  std::string Check(std::string_view path, const TypeInfo* component) const override {
    auto it = byPath_.find(path);
    if (it == byPath_.end())
      return fmt::format("no object at '{}' (a path starts at a root object of this scene)", path);
    // Objects may share a path as long as no value refers to it; the clash is an error only here,
    // where the path would be ambiguous.
    if (it->second.second > 1)
      return fmt::format("'{}' names {} objects; give them different names", path, it->second.second);
    const ObjectPlan& object = *it->second.first;
    // Without a wanted component the object alone is enough. The transform is tested separately
    // because it is kept apart from the components; IsA also accepts a type derived from the
    // wanted one.
    if (!component || object.transform.info->IsA(*component)) return {};
    for (const ComponentPlan& c : object.components)
      if (c.info->IsA(*component)) return {};
    return fmt::format("'{}' has no {} component", path, component->name);
  }

 private:
  template <class Fn>
  static void Visit(const ObjectPlan& object, Fn&& fn) {
    // Parent before children, in file order. The recursion is no deeper than kMaxDepth, which
    // ReadObjects enforces.
    fn(object);
    for (const ObjectPlan& child : object.children) Visit(child, fn);
  }
  template <class Fn>
  static void Visit(const std::vector<ObjectPlan>& objects, Fn&& fn) {
    for (const ObjectPlan& o : objects) Visit(o, fn);
  }

  // By path, the first object and how many share it; the paths are the plans' own, which stay
  // where they are while the file is checked.
  void Index(const std::vector<ObjectPlan>& roots) {
    std::size_t objects = 0;
    Visit(roots, [&](const ObjectPlan&) { ++objects; });
    byPath_.reserve(objects);
    Visit(roots, [&](const ObjectPlan& o) {
      // The count starts at 0 and is raised for new and known paths alike: the first "A/B" gives
      // 1, a second one 2, while the stored pointer stays with the first.
      auto [it, added] = byPath_.try_emplace(o.path, &o, 0);
      ++it->second.second;
    });
  }

  // Const and reading only the plans and the finished index, so several threads can run it at once
  // on different parts.
  void CheckValuesOf(const std::vector<ObjectPlan>& roots, const Part& part) const {
    for (std::size_t i = part.first; i < part.last; ++i) {
      Visit(roots[i], [&](const ObjectPlan& object) {
        CheckComponent(object.transform);
        for (const ComponentPlan& c : object.components) CheckComponent(c);
      });
    }
  }

  std::vector<ObjectPlan> ReadObjects(Json& list, const std::string& pointer, const std::string& parentPath,
                                      int depth) const {
    if (!list.is_array()) throw Fail(pointer, "expected a list of objects, " + Got(list));
    // Roots are at depth 1, so 100 levels pass and a children list at level 101 fails, even an
    // empty one. Testing before descending bounds the recursion here and in the later walks over
    // the plan.
    if (depth > kMaxDepth) throw Fail(pointer, fmt::format("objects nested deeper than {} levels", kMaxDepth));
    std::vector<ObjectPlan> objects;
    objects.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
      objects.push_back(ReadObject(list[i], Key(pointer, i), parentPath, depth));
    return objects;
  }

  // Reads one object and, through ReadObjects, everything under it. Keys may come in any order, so
  // whatever depends on another key (the path, the children) waits until the loop is over.
  ObjectPlan ReadObject(Json& json, const std::string& pointer, const std::string& parentPath, int depth) const {
    if (!json.is_object()) throw Fail(pointer, "expected an object {\"name\": ...}, " + Got(json));
    ObjectPlan object;
    object.transform.info = &transform_;
    Json* children = nullptr;
    std::vector<FieldValue> pose;
    for (auto& [key, value] : json.items()) {
      std::string at = Key(pointer, key);
      if (key == "name") {
        if (!value.is_string() || value.get_ref<const std::string&>().empty())
          throw Fail(at, "a name is a non-empty text, " + (value.is_string() ? std::string("got \"\"") : Got(value)));
        object.name = value.get<std::string>();
        if (object.name.find('/') != std::string::npos)
          throw Fail(at, fmt::format("the name '{}' holds a '/', which paths use between names", object.name));
      } else if (key == "tag") {
        if (!value.is_string()) throw Fail(at, "a tag is a text, " + Got(value));
        object.tag = value.get<std::string>();
      } else if (key == "active") {
        if (!value.is_boolean()) throw Fail(at, "active is true or false, " + Got(value));
        object.active = value.get<bool>();
      } else if (key == "position" || key == "euler" || key == "scale") {
        // The short scene keys stand for fields of Transform; the pointer kept with the value
        // still names the key as written, so errors point at what the file holds.
        const char* field = key == "position" ? "localPosition" : key == "euler" ? "localEulerAngles" : "localScale";
        pose.push_back({transform_.FindField(field), std::move(value), at});
      } else if (key == "rect") {
        // Put in front wherever the key stands in the file, so the rectangle is added to the
        // object before its other components.
        object.components.insert(object.components.begin(), ReadComponentFields(rect_, value, at));
      } else if (key == "components") {
        if (!value.is_array()) throw Fail(at, "expected a list of components, " + Got(value));
        for (std::size_t i = 0; i < value.size(); ++i) object.components.push_back(ReadComponent(value[i], Key(at, i)));
      } else if (key == "children") {
        // Only remembered here: the children's paths begin with this object's path, and its name
        // may come after them.
        children = &value;
      } else {
        throw Fail(at, fmt::format("unknown key '{}' (an object has name, tag, active, position, euler, scale, "
                                   "rect, components and children)",
                                   key));
      }
    }
    // An empty name was refused above, so an empty one here means that the key is missing.
    if (object.name.empty()) throw Fail(pointer, "an object needs a name");
    object.transform.values = Ordered(transform_, std::move(pose));
    // A root's path is its name; a child "Play" under "Canvas/Menu" gets "Canvas/Menu/Play". Names
    // cannot hold a '/', so a path splits into names in one way only.
    object.path = parentPath.empty() ? object.name : parentPath + "/" + object.name;
    if (children) object.children = ReadObjects(*children, Key(pointer, "children"), object.path, depth + 1);
    return object;
  }

  ComponentPlan ReadComponent(Json& json, const std::string& pointer) const {
    if (!json.is_object()) throw Fail(pointer, "expected a component {\"type\": ...}, " + Got(json));
    // The type is looked up ahead of the loop because the fields can be read only against it, and
    // they may stand before it in the file.
    auto type = json.find("type");
    if (type == json.end()) throw Fail(pointer, "a component needs a type");
    if (!type->is_string()) throw Fail(Key(pointer, "type"), "a type is a text, " + Got(*type));
    const std::string& name = type->get_ref<const std::string&>();
    const TypeInfo* info = registry().Find(name);
    std::string at = Key(pointer, "type");
    if (!info) throw Fail(at, fmt::format("unknown component type '{}'", name));
    if (info == &transform_)
      throw Fail(at, "every object has its Transform: give position, euler and scale on the object");
    if (info == &rect_) throw Fail(at, "give the object's rectangle as its rect");
    // A type without an add function can serve as a base or as the target of a reference, but
    // Builder calls add for each listed component and so needs one.
    if (!info->add) throw Fail(at, fmt::format("{} cannot be added to an object; add a type derived from it", name));

    ComponentPlan plan;
    plan.info = info;
    for (auto& [key, value] : json.items()) {
      std::string here = Key(pointer, key);
      if (key == "type") continue;
      if (key == "enabled") {
        if (!value.is_boolean()) throw Fail(here, "enabled is true or false, " + Got(value));
        plan.enabled = value.get<bool>();
      } else if (key == "fields") {
        // Only the values are taken from the returned plan; taking all of it would reset an
        // enabled flag read earlier.
        plan.values = ReadComponentFields(*info, value, here).values;
      } else {
        throw Fail(here, fmt::format("unknown key '{}' (a component has type, enabled and fields)", key));
      }
    }
    return plan;
  }

  // Also used for an object's rect, which holds its fields directly, without type or enabled.
  ComponentPlan ReadComponentFields(const TypeInfo& info, Json& json, const std::string& pointer) const {
    if (!json.is_object())
      throw Fail(pointer, fmt::format("expected the fields of {} {{...}}, {}", info.name, Got(json)));
    ComponentPlan plan;
    plan.info = &info;
    std::vector<FieldValue> values;
    for (auto& [key, value] : json.items()) {
      std::string at = Key(pointer, key);
      const reflect::Field* field = info.FindField(key);
      if (!field) throw Fail(at, fmt::format("{} has no field '{}'", info.name, key));
      if (field->isStatic)
        throw Fail(at,
                   fmt::format("{}.{} is static: it belongs to no object and is not set by a scene", info.name, key));
      // The value is moved into the plan, which then no longer depends on the JSON document; the
      // pointer goes along for errors found while checking or building.
      values.push_back({field, std::move(value), at});
    }
    plan.values = Ordered(info, std::move(values));
    return plan;
  }

  // Values in the order the type registers its fields (base type first), so a setter can rely
  // on the fields registered before it (a slider's range before its value).
  static std::vector<FieldValue> Ordered(const TypeInfo& info, std::vector<FieldValue> values) {
    // From the root base down to the type itself. If the base has 3 fields, the derived type's
    // field at index 1 ranks 3 + 1 = 4, after all those of the base.
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = &info; t; t = t->base) chain.insert(chain.begin(), t);
    auto rank = [&](const reflect::Field* field) {
      std::size_t offset = 0;
      for (const TypeInfo* t : chain) {
        for (std::size_t i = 0; i < t->fields.size(); ++i)
          if (&t->fields[i] == field) return offset + i;
        offset += t->fields.size();
      }
      return offset;
    };
    std::stable_sort(values.begin(), values.end(),
                     [&](const FieldValue& a, const FieldValue& b) { return rank(a.field) < rank(b.field); });
    return values;
  }

  void CheckComponent(const ComponentPlan& component) const {
    for (const FieldValue& v : component.values) {
      // Set runs on a throwaway value of the field's type, so a value of the wrong kind or a bad
      // path shows up without any component to change.
      auto scratch = v.field->type->NewValue();
      try {
        v.field->type->Set(scratch.get(), v.value, this);
      } catch (const reflect::ValueError& e) {
        // The value's own pointer is extended by the place inside it that Set reports, so an error
        // deep in a list or structure names that element.
        throw Fail(v.pointer + e.pointer(), fmt::format("{}.{}: {}", component.info->name, v.field->name, e.problem()));
      }
    }
  }

  std::string_view text_;
  const std::string& file_;
  const TypeInfo& transform_;
  const TypeInfo& rect_;
  std::unordered_map<std::string_view, std::pair<const ObjectPlan*, std::size_t>> byPath_;
};

// Resolves paths among the objects just created for the scene.
class Builder final : public reflect::Resolver {
 public:
  // Serves a single Build: pending_ is filled by Create and is not emptied afterwards. The plan is
  // only read, so the same plan can be built again with another Builder.
  Builder(const ScenePlan& plan, World& world) : Resolver(*plan.registry), plan_(plan), world_(world) {}

  void Build() {
    for (const ObjectPlan& root : plan_.roots) Create(root, nullptr);
    // Starts after the last root is created, so a path may name any object of the scene, even one
    // that comes later in the file.
    for (auto& [component, plan] : pending_) SetValues(*component, *plan);
  }

  Ref<GameObject> ResolveObject(std::string_view path) const override {
    return Ref<GameObject>(world_.FindObject(path));
  }

 private:
  void Create(const ObjectPlan& plan, GameObject* parent) {
    Ref<GameObject> object = world_.CreateObject(plan.name, parent);
    object->SetTag(plan.tag);
    if (!plan.active) object->SetActive(false);
    // Queued ahead of the object's components, and parents are queued ahead of children, so
    // transforms receive their pose in that order.
    pending_.emplace_back(&object->transform(), &plan.transform);
    for (const ComponentPlan& c : plan.components) {
      Ref<Component> component = c.info->add(*object);
      if (!c.enabled) component->SetEnabled(false);
      pending_.emplace_back(component.get(), &c);
    }
    for (const ObjectPlan& child : plan.children) Create(child, object.get());
  }

  void SetValues(Component& component, const ComponentPlan& plan) {
    for (const FieldValue& v : plan.values) {
      try {
        const reflect::Field& field = *v.field;
        // A field with an address is set in place. One without is read into a copy, set there and
        // written back; reading first means that whatever Set leaves untouched is written back as
        // it was.
        if (field.locate) {
          field.type->Set(field.locate(&component), v.value, this);
        } else {
          auto copy = field.type->NewValue();
          field.read(&component, copy.get());
          field.type->Set(copy.get(), v.value, this);
          field.write(&component, copy.get());
        }
      } catch (const reflect::ValueError& e) {
        std::string pointer = v.pointer + e.pointer();
        // The plan keeps the file name and the full text so that an error met this late can still
        // give its line.
        throw SceneError(plan_.file, LineOfPointer(plan_.text, pointer), pointer,
                         fmt::format("{}.{}: {}", plan.info->name, v.field->name, e.problem()));
      }
    }
  }

  const ScenePlan& plan_;
  World& world_;
  std::vector<std::pair<Component*, const ComponentPlan*>> pending_;
};

}  // namespace

Json ParseJson(std::string_view text, const std::string& file) {
  try {
    // Exceptions are on here, unlike in the split read, because the library's message is wanted;
    // comments in the text are skipped.
    return Json::parse(text.begin(), text.end(), nullptr, true, true);
  } catch (const Json::parse_error& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..." → the part after the place.
    std::string problem = e.what();
    if (auto column = problem.find("column "); column != std::string::npos)
      if (auto colon = problem.find(": ", column); colon != std::string::npos) problem = problem.substr(colon + 2);
    // The library quotes all it read of the token, a whole long string included: a short excerpt.
    constexpr std::string_view kLastRead = "; last read: '";
    if (auto at = problem.find(kLastRead); at != std::string::npos && problem.ends_with('\'')) {
      std::string_view token = std::string_view(problem).substr(at + kLastRead.size());
      token.remove_suffix(1);
      // token is a view into problem; the right side is built in full before the assignment
      // replaces the text it looks at.
      problem = problem.substr(0, at + kLastRead.size()) + Excerpt(token) + "'";
    }
    throw SceneError(file, LineOfParseError(text, e.byte), "", "invalid JSON: " + problem);
  } catch (const Json::out_of_range& e) {
    // A number too large for a double: "[json.exception.out_of_range.406] number overflow parsing '1e999'".
    std::string problem = e.what();
    if (auto close = problem.find("] "); close != std::string::npos) problem = problem.substr(close + 2);
    int line = 0;
    // This exception is read for its message only: the number between the quotes, such as 1e999,
    // is searched for in the text and its first occurrence gives the line. If it is not found the
    // line stays 0, which leaves it out of the error.
    if (auto open = problem.find('\''); open != std::string::npos) {
      std::string number = problem.substr(open + 1, problem.rfind('\'') - open - 1);
      if (auto at = number.empty() ? std::string_view::npos : text.find(number); at != std::string_view::npos)
        line = LineAtOffset(text, at);
    }
    throw SceneError(file, line, "", "invalid JSON: " + problem);
  }
}

ScenePlan CheckScene(const reflect::Registry& registry, std::string text, const std::string& file) {
  ScenePlan plan;
  plan.registry = &registry;
  plan.file = file;
  // The text moves into the plan before the Checker is made, since the Checker views it there and
  // must not be left with a view of the moved-from argument.
  plan.text = std::move(text);
  Checker checker(registry, plan.text, file);
  if (kThreads && plan.text.size() >= kSplitBytes) {
    if (auto elements = ListElements(plan.text, "objects")) {
      // An empty result falls through to the one-piece read below, while a fault in the scene
      // itself leaves here as a SceneError.
      if (auto roots = checker.ReadAndCheck(*elements, PartsOf(*elements))) {
        plan.roots = std::move(*roots);
        return plan;
      }
    }
  }
  Json doc = ParseJson(plan.text, file);
  plan.roots = checker.ReadScene(doc);
  // Needs the roots already in the plan: the index points at them, so they may not move between
  // indexing and the end of the check.
  checker.CheckValues(plan.roots);
  return plan;
}

void BuildScene(const ScenePlan& plan, World& world) { Builder(plan, world).Build(); }

}  // namespace engine::scene
