/*
 * Turns the words of a value into an evaluator, a closure that reads the running world later, and
 * joins it with a comparison to form a condition. Parsing makes the checks that need no world,
 * such as suffixes, types and field names, while evaluation asks for the object on each call, so
 * one expression can be read again as the scene changes. ParseCondition splits the tokens at the
 * comparison and gives the front part to ParseExpression, which looks the first word up among the
 * built-in forms and then among the extensions. A reading carries either a result or the reason
 * there is none.
 */
#include "app/runner/values.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>

#include <fmt/format.h>

#include "app/runner/fields.h"
#include "app/runner/layout_check.h"
#include "app/runner/run.h"
#include "platform/engine/engine.h"
#include "platform/engine/input_file.h"
#include "platform/engine/screen_layout.h"
#include "platform/engine/solids.h"

namespace runner {
namespace {

using engine::GameObject;

// A value read from the object a target resolves to.
using ObjectReader = std::function<Reading(GameObject&, const Target&)>;

// The target is parsed now, but its object is looked for only at evaluation, so a scenario may
// name objects that do not exist yet when it is loaded. Callers must take their own arguments from
// args first, because the target is expected to be the last one.
Evaluator OnTarget(ArgReader& args, ObjectReader read) {
  Target target = args.ReadTarget();
  args.End();
  // The closure owns the target, so what the target remembers of its last lookup carries over from
  // one evaluation to the next.
  return [target = std::move(target), read = std::move(read)](Run& run) {
    std::string problem;
    GameObject* object = target.Resolve(run.world(), &problem);
    // Readers take the object by reference, so they are called only once one has been found.
    if (!object) return Reading::Missing(problem);
    return read(*object, target);
  };
}

Reading Lacks(const Target& target, std::string_view what) {
  return Reading::Missing(fmt::format("{}: has no {}", target.text(), what));
}

// Reads a component of T on the object, or says the object has none.
template <class T, class Fn>
ObjectReader WithComponent(std::string_view what, Fn fn) {
  // The name is copied into a string because the closure outlives this call, and a view might not.
  return [what = std::string(what), fn](GameObject& object, const Target& target) {
    auto component = object.GetComponent<T>();
    if (!component) return Lacks(target, what);
    return fn(*component);
  };
}

// Vector values and their component suffix: "" for all of them, else the index of x/y/z or w/h.
int SuffixIndex(ArgReader& args, std::string_view suffix, std::string_view names, std::string_view form) {
  // -1 means that no component was picked, and the readers then return the whole vector.
  if (suffix.empty()) return -1;
  // Only a single letter can match: with the names "xyz", "y" gives 1, while "xy" and "w" are
  // refused.
  std::size_t at = suffix.size() == 1 ? names.find(suffix[0]) : std::string_view::npos;
  if (at == std::string_view::npos)
    args.Fail(fmt::format("{} takes a suffix .{}, not .{}", form, fmt::join(names, " ."), suffix));
  return static_cast<int>(at);
}

template <int N>
Reading VectorReading(glm::vec<N, float> v, int index, bool foldAngles = false) {
  // The test is on the printed form, so values that merely round to -180 are caught too: -179.9998
  // prints as -180.000 and becomes 180. Without this, the same heading could read as either sign
  // from one run to the next. The vector is a copy, so the object's own angles stay as they are.
  if (foldAngles)
    for (int i = 0; i < N; ++i)
      if (FormatNumber(v[i]) == "-180.000") v[i] = 180.0f;  // angles lie in (-180, 180]
  if (index >= 0) return Reading::Number(v[index]);
  return Reading::Vector(std::span<const float>(&v[0], N));
}

Evaluator TransformValue(ArgReader& args, std::string_view form, std::string_view suffix) {
  // The suffix is checked before the target is read, so a wrong suffix is the first error
  // reported.
  int index = SuffixIndex(args, suffix, "xyz", form);
  if (form == "position")
    return OnTarget(
        args, [index](GameObject& o, const Target&) { return VectorReading<3>(o.transform().position(), index); });
  if (form == "euler")
    return OnTarget(args, [index](GameObject& o, const Target&) {
      return VectorReading<3>(o.transform().localEulerAngles(), index, true);
    });
  // Every form other than position and euler ends here and reads the scale. A new transform form
  // needs its own branch above.
  return OnTarget(
      args, [index](GameObject& o, const Target&) { return VectorReading<3>(o.transform().localScale(), index); });
}

Evaluator SizeValue(ArgReader& args, std::string_view suffix) {
  int index = SuffixIndex(args, suffix, "wh", "size");
  return OnTarget(args, WithComponent<engine::RectTransform>("RectTransform", [index](engine::RectTransform& r) {
                    return VectorReading<2>(r.size(), index);
                  }));
}

// The number of components of a vector field type; 0 for every other type.
int VectorSize(const engine::reflect::Type& type) {
  using engine::reflect::Kind;
  switch (type.kind()) {
    case Kind::Vec2:
      return 2;
    case Kind::Vec3:
      return 3;
    case Kind::Vec4:
      return 4;
    default:
      return 0;
  }
}

// The suffix follows the keyword and not the field, as in `field.x Type.field`. The type and path
// are checked while parsing, so a misspelt field stops the scenario from loading instead of
// failing in the middle of a run.
Evaluator FieldValue(ArgReader& args, std::string_view suffix) {
  TypeAndPath field = CheckTypeAndPath(args.registry(), args.Next("Type.field").text);
  int index = -1;
  if (!suffix.empty()) {
    int size = VectorSize(*field.checked.type);
    if (size == 0)
      args.Fail(fmt::format("field.{} needs a vector field; {}.{} is not one", suffix, field.info->name, field.path));
    // The allowed letters are cut to the field's size: a two-component vector accepts only x and
    // y, so .z is refused here and the index stays in range when the value is read.
    index = SuffixIndex(args, suffix, std::string_view("xyzw").substr(0, static_cast<std::size_t>(size)), "field");
  }
  args.End();
  FieldLocator locator(*field.info, field.path, field.checked.isStatic);
  // The locator is captured by value, and the component is looked for at each evaluation.
  return [index, locator](Run& run) {
    std::string problem;
    engine::reflect::Slot slot = locator.Locate(run.world(), &problem);
    if (!slot.address) return Reading::Missing(problem);
    // With a suffix the value is taken as an array and one element is read as a number; without
    // one, a field of any kind is printed whole.
    if (index >= 0)
      return Reading::Number(slot.type->Get(slot.address).at(static_cast<std::size_t>(index)).get<double>());
    return Reading::Text(slot.Print());
  };
}

Evaluator PrefValue(ArgReader& args) {
  std::string type = args.OneOf("stored type", {"int", "float", "string"});
  std::string key = args.Next("key").text;
  args.End();
  return [type, key](Run& run) {
    auto stored = run.world().store().Get(key);
    // An absent key gives the text "none" and not a missing reading, so a scenario can check that
    // nothing was stored with `== none`.
    if (!stored) return Reading::Text("none");
    // A key stored with another type reads as none: the game would see its default.
    if (type == "int")
      if (auto* v = std::get_if<std::int32_t>(&*stored)) return Reading::Int(*v);
    if (type == "float")
      if (auto* v = std::get_if<float>(&*stored)) return Reading::Number(*v);
    if (type == "string")
      if (auto* v = std::get_if<std::string>(&*stored)) return Reading::Text(*v);
    return Reading::Text("none");
  };
}

Evaluator EnabledValue(ArgReader& args) {
  // The type comes before the target in the command, so it has to be read first. The closure keeps
  // this pointer, and the type info must outlive it.
  const engine::reflect::TypeInfo* type = &args.ComponentType();
  return OnTarget(args, [type](GameObject& object, const Target& target) {
    auto component = engine::reflect::FindComponent(object, *type);
    if (!component) return Lacks(target, type->name);
    return Reading::Bool(component->enabled());
  });
}

// Serves both `logged` and `logcount`: the same count is returned as a number, or as whether it is
// above zero.
Evaluator LogValue(ArgReader& args, bool count) {
  std::string line = args.Next("log line").text;
  args.End();
  return [line, count](Run&) {
    std::size_t n = engine::Log::Count(line);
    return count ? Reading::Int(static_cast<long long>(n)) : Reading::Bool(n > 0);
  };
}

// For values that concern the world as a whole: any argument after the keyword is an error, and
// the function receives the world at evaluation.
template <class Fn>
Evaluator WorldValue(ArgReader& args, Fn fn) {
  args.End();
  return [fn](Run& run) { return fn(run.world()); };
}

// `camera inside`: the solid the active camera stands in, so a shot inside a cab or a rock
// shows up in a check instead of as a screen of one colour.
Evaluator CameraInsideValue(ArgReader& args) {
  args.End();
  return [](Run& run) {
    engine::Camera* camera = engine::Camera::Active(run.world());
    // A missing camera is a failed reading, while standing in no solid is the ordinary text
    // "none". A check for `none` therefore cannot pass just because no camera is on.
    if (!camera) return Reading::Missing("no camera is on");
    engine::Collider* solid = engine::SolidContaining(run.world(), camera->transform().position());
    return Reading::Text(solid ? solid->gameObject().name() : "none");
  };
}

// Climbs from the object through its parents until it meets whole or runs out of them. An object
// counts as part of itself.
bool IsPartOf(const GameObject& object, const GameObject& whole) {
  for (const GameObject* o = &object; o; o = o->parent().get())
    if (o == &whole) return true;
  return false;
}

// What hides the 3D view on this screen: the banners, and every user-interface drawing opaque
// enough to hide what lies behind it, 60% or more (panels, buttons, a fade to black).
std::vector<engine::PixelBox> ViewCovers(const engine::World& world, glm::ivec2 screen) {
  std::vector<engine::PixelBox> covers;
  for (const engine::ScreenWidget& widget : engine::LayOutScreen(world, screen.x, screen.y)) {
    // A widget without an object gets an empty reference, which the test below turns down like a
    // widget without an image.
    auto image = widget.object ? widget.object->GetComponent<engine::Image>() : engine::Ref<engine::Image>();
    if (widget.drawn && image && image->color.a >= 0.6f) covers.push_back(widget.rect);
  }
  // Banners are added whatever their opacity; the 60% limit applies to images only.
  for (const Overlay& banner : BannersOnScreen(screen.x, screen.y)) covers.push_back(banner.rect);
  return covers;
}

// `camera sees TARGET`: some of the target's bounds (corners, face centres, centre) lie in the
// part of the active camera's view that no banner or panel covers, with a clear line to the
// camera past every other solid.
Evaluator CameraSeesValue(ArgReader& args) {
  return OnTarget(args, [](GameObject& object, const Target& target) {
    engine::World& world = object.world();
    engine::Camera* camera = engine::Camera::Active(world);
    if (!camera) return Reading::Missing("no camera is on");
    auto bounds = engine::WorldBounds(object);
    if (!bounds) return Lacks(target, "mesh or collider to see");
    glm::ivec2 screen = {world.device().screenWidth, world.device().screenHeight};
    // A screen of zero height would divide by zero, so a 16:9 shape stands in for it.
    float aspect = screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 16.0f / 9.0f;
    std::vector<engine::PixelBox> covers = ViewCovers(world, screen);
    auto uncovered = [&](glm::vec2 share) {
      // The share is a fraction of the screen and the covers are in pixels: a share of 0.5 on a
      // screen 800 wide is tested at 400. A box holds its left and top edges but not its right and
      // bottom ones.
      glm::vec2 p = share * glm::vec2(screen);
      return std::none_of(covers.begin(), covers.end(), [&](const engine::PixelBox& r) {
        return p.x >= r.x && p.y >= r.y && p.x < r.x + r.z && p.y < r.y + r.w;
      });
    };
    glm::vec3 eye = camera->transform().position();
    glm::vec3 lo = bounds->min, hi = bounds->max, mid = bounds->center();
    // Fifteen points are tried in all: the centre, eight corners and six face centres. The centre
    // comes first because the loop below stops at the first visible point.
    std::vector<glm::vec3> points = {mid};
    // Each bit of corner picks the low or high side of one axis: 5 is binary 101, which gives high
    // x, low y and high z.
    for (int corner = 0; corner < 8; ++corner)
      points.push_back({corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z});
    for (int axis = 0; axis < 3; ++axis)
      for (float side : {lo[axis], hi[axis]}) {
        // Starting from the centre and moving one axis to a side gives the middle of that face.
        glm::vec3 p = mid;
        p[axis] = side;
        points.push_back(p);
      }
    // The colliders of the object and of everything below it are passed as its own, so that a
    // target made of several parts does not hide itself.
    auto own = [&](const engine::Collider& c) { return IsPartOf(c.gameObject(), object); };
    for (glm::vec3 p : points) {
      // InView is tested first, and the share is unwrapped only for points that pass it.
      if (!camera->InView(p, aspect) || !uncovered(*camera->ScreenShare(p, aspect))) continue;
      // Stop just short of the point: a point on the target's own face is not hidden by it.
      glm::vec3 toward = eye + (p - eye) * 0.999f;
      // One clear point is enough. A point 20 units away is tested along 19.98 of them.
      if (!engine::FirstSolidOnSegment(world, eye, toward, own)) return Reading::Bool(true);
    }
    // A target out of view or fully hidden is a valid answer of false, unlike a target without
    // bounds, which gives no reading.
    return Reading::Bool(false);
  });
}

Evaluator CameraValue(ArgReader& args) {
  // TakeWord uses up the word only when it matches, so a plain `camera` reaches End with nothing
  // left over.
  if (args.TakeWord("inside")) return CameraInsideValue(args);
  if (args.TakeWord("sees")) return CameraSeesValue(args);
  args.End();
  return [](Run& run) {
    const auto& reader = run.extensions().cameraReader();
    // The reader comes from the extensions and may not be set. Both that and a reader that finds
    // no camera give the same missing reading.
    std::optional<glm::vec2> camera = reader ? reader(run.world()) : std::nullopt;
    if (!camera) return Reading::Missing("no follow camera");
    return VectorReading<2>(*camera, -1);
  };
}

// The screen the run shows: the window's, or the one --screen asked for.
glm::ivec2 ScreenOf(engine::World& world) { return {world.device().screenWidth, world.device().screenHeight}; }

Evaluator LayoutValue(ArgReader& args) {
  args.End();
  return [](Run& run) {
    glm::ivec2 screen = ScreenOf(run.world());
    std::vector<std::string> faults =
        LayoutFaults(run.world(), screen.x, screen.y, BannersOnScreen(screen.x, screen.y, run.world().device().insets));
    // The value is the number of faults, so `layout == 0` asks for a clean screen, and the notes
    // carry the text of each fault to whoever reports it.
    Reading reading = Reading::Int(static_cast<long long>(faults.size()));
    reading.notes = std::move(faults);
    return reading;
  };
}

Evaluator ScreenRectValue(ArgReader& args, std::string_view suffix) {
  int index = SuffixIndex(args, suffix, "xywh", "screen-rect");
  return OnTarget(args, [index](GameObject& object, const Target& target) {
    auto rect = object.GetComponent<engine::RectTransform>();
    engine::PixelBox box;
    glm::ivec2 screen = ScreenOf(object.world());
    // The test for a missing RectTransform has to come first, because the call after it
    // dereferences rect. That call also fills box, which is used only on success.
    if (!rect || !engine::ScreenRectOf(*rect, screen.x, screen.y, &box))
      return Reading::Missing(fmt::format("{}: is not on a canvas", target.text()));
    // In the browser the rectangle is where a finger or the page's own script would find it.
    float ratio = object.world().device().cssPixelRatio;
    // At a ratio of 2, a box 300 pixels wide reads as 150. A ratio of zero or less leaves the box
    // in screen pixels.
    return VectorReading<4>(ratio > 0.0f ? box / ratio : box, index);
  });
}

using Builtin = std::function<Evaluator(ArgReader&, std::string_view suffix)>;

Reading SelectableState(engine::Selectable& s) { return Reading::Bool(s.interactable); }

// The table is built on first use and shared from then on. std::less<> lets a string_view be
// looked up without first making a string. Entries that ignore their second parameter take no
// suffix; one that uses it must also be named in TakesSuffix.
const std::map<std::string, Builtin, std::less<>>& Builtins() {
  static const std::map<std::string, Builtin, std::less<>> table = {
      {"active",
       [](ArgReader& a, auto) {
         return OnTarget(a, [](GameObject& o, const Target&) { return Reading::Bool(o.activeSelf()); });
       }},
      {"shown",
       [](ArgReader& a, auto) {
         // Takes the parents into account, where `active` reads only the object's own switch.
         return OnTarget(a, [](GameObject& o, const Target&) { return Reading::Bool(o.activeInHierarchy()); });
       }},
      {"exists",
       [](ArgReader& a, auto) {
         // OnTarget is not used here because a target that cannot be found is the answer false,
         // not a missing reading. This lets `exists TARGET == false` pass, and the problem text is
         // dropped.
         Target target = a.ReadTarget();
         a.End();
         return Evaluator([target](Run& run) {
           std::string problem;
           return Reading::Bool(target.Resolve(run.world(), &problem) != nullptr);
         });
       }},
      {"text",
       [](ArgReader& a, auto) {
         return OnTarget(a, [](GameObject& o, const Target& t) {
           // A Text on the object wins over an InputField; the field's entry is read only when
           // there is no Text.
           if (auto label = o.GetComponent<engine::Text>()) return Reading::Text(label->text);
           if (auto entry = o.GetComponent<engine::InputField>()) return Reading::Text(entry->text());
           return Lacks(t, "Text");
         });
       }},
      {"interactable",
       [](ArgReader& a, auto) {
         return OnTarget(a, WithComponent<engine::Selectable>("button or slider", SelectableState));
       }},
      {"value",
       [](ArgReader& a, auto) {
         return OnTarget(
             a, WithComponent<engine::Slider>("Slider", [](engine::Slider& s) { return Reading::Number(s.value()); }));
       }},
      {"volume",
       [](ArgReader& a, auto) {
         return OnTarget(a, WithComponent<engine::AudioSource>(
                                "AudioSource", [](engine::AudioSource& s) { return Reading::Number(s.volume); }));
       }},
      {"playing",
       [](ArgReader& a, auto) {
         return OnTarget(a, WithComponent<engine::AudioSource>(
                                "AudioSource", [](engine::AudioSource& s) { return Reading::Bool(s.isPlaying()); }));
       }},
      {"clip",
       [](ArgReader& a, auto) {
         return OnTarget(a, WithComponent<engine::AudioSource>("AudioSource", [](engine::AudioSource& s) {
                           // A source without a clip reads as "none", so the pointer is tested
                           // before its name is used.
                           return Reading::Text(s.clip ? s.clip->name : "none");
                         }));
       }},
      {"loop",
       [](ArgReader& a, auto) {
         return OnTarget(a, WithComponent<engine::AudioSource>(
                                "AudioSource", [](engine::AudioSource& s) { return Reading::Bool(s.loop); }));
       }},
      {"drag",
       [](ArgReader& a, auto) {
         return OnTarget(a, WithComponent<engine::Rigidbody>(
                                "Rigidbody", [](engine::Rigidbody& r) { return Reading::Number(r.drag); }));
       }},
      {"enabled", [](ArgReader& a, auto) { return EnabledValue(a); }},
      {"position", [](ArgReader& a, std::string_view s) { return TransformValue(a, "position", s); }},
      {"euler", [](ArgReader& a, std::string_view s) { return TransformValue(a, "euler", s); }},
      {"scale", [](ArgReader& a, std::string_view s) { return TransformValue(a, "scale", s); }},
      {"size", [](ArgReader& a, std::string_view s) { return SizeValue(a, s); }},
      {"field", [](ArgReader& a, std::string_view s) { return FieldValue(a, s); }},
      {"pref", [](ArgReader& a, auto) { return PrefValue(a); }},
      {"timescale",
       [](ArgReader& a, auto) {
         return WorldValue(a, [](engine::World& w) { return Reading::Number(w.timeScale()); });
       }},
      {"scene",
       [](ArgReader& a, auto) {
         return WorldValue(a, [](engine::World& w) {
           std::string name = w.activeSceneName();
           // An empty name would be hard to write and to read in a comparison, so it is shown as
           // "none".
           return Reading::Text(name.empty() ? "none" : name);
         });
       }},
      {"scene-index",
       [](ArgReader& a, auto) {
         return WorldValue(a, [](engine::World& w) { return Reading::Int(w.activeSceneIndex()); });
       }},
      {"render-scale",
       [](ArgReader& a, auto) {
         return WorldValue(a, [](engine::World& w) { return Reading::Number(w.device().renderScale); });
       }},
      {"camera", [](ArgReader& a, auto) { return CameraValue(a); }},
      {"layout", [](ArgReader& a, auto) { return LayoutValue(a); }},
      {"screen-rect", [](ArgReader& a, std::string_view s) { return ScreenRectValue(a, s); }},
      {"logged", [](ArgReader& a, auto) { return LogValue(a, false); }},
      {"logcount", [](ArgReader& a, auto) { return LogValue(a, true); }},
  };
  return table;
}

// Only these forms are split at a dot. Any other word keeps its dots and is looked up whole, so an
// extension's keyword may contain one.
bool TakesSuffix(std::string_view form) {
  return form == "position" || form == "euler" || form == "scale" || form == "size" || form == "field" ||
         form == "screen-rect";
}

}  // namespace

bool IsBuiltinValue(std::string_view keyword) { return Builtins().count(keyword) > 0; }

Expression ParseExpression(ArgReader& args) {
  Expression expression;
  // Taken from all of the reader's tokens before any is used, so failure messages can quote the
  // value as it was written.
  expression.text = args.SourceText(0, args.tokens().size());
  const Token& head = args.Next("value");
  if (head.quoted)
    args.Fail(fmt::format("expected a value such as text or active, got \"{}\"", engine::Excerpt(head.text)));
  std::string_view word = head.text, suffix;
  // `position.y` becomes the word "position" and the suffix "y".
  if (std::size_t dot = word.find('.'); dot != std::string_view::npos && TakesSuffix(word.substr(0, dot))) {
    suffix = word.substr(dot + 1);
    word = word.substr(0, dot);
    // An empty suffix would be taken below as a request for the whole vector, so `position.` is
    // refused here.
    if (suffix.empty()) args.Fail(fmt::format("missing suffix after {}.", word));
  }
  // Built-in forms come first, so an extension cannot take over their keywords.
  if (auto it = Builtins().find(word); it != Builtins().end()) {
    expression.evaluate = it->second(args, suffix);
  } else if (const ValueParser* extension = args.extensions().FindValue(word)) {
    expression.evaluate = (*extension)(args);
    // Built-in parsers check for leftover tokens themselves; for extensions it is done here,
    // whether or not their parser does.
    args.End();
  } else {
    args.Fail(fmt::format("unknown value \"{}\"", engine::Excerpt(head.text)));
  }
  return expression;
}

// For `text #Label == Hi` the search stops at index 2: the first two tokens form the value, then
// come the operator and the expected text. Tokens after the expected text are left for the caller.
Condition ParseCondition(ArgReader& args) {
  auto tokens = args.tokens().subspan(args.position());
  // Quoted tokens are passed over, so a value can take "==" in quotes as an argument without
  // ending there.
  std::size_t at = 0;
  while (at < tokens.size() && (tokens[at].quoted || !CompareOpFromToken(tokens[at].text))) ++at;
  if (at == 0) args.Fail("missing value before the comparison");
  if (at == tokens.size()) args.Fail("missing comparison (==, !=, <, <=, >, >=)");

  // A separate reader limited to the value's tokens makes the comparison look like the end of the
  // line, which the value's own check for leftovers relies on.
  ArgReader expressionArgs(tokens.first(at), args.line(), args.extensions(), args.registry());
  Condition condition;
  condition.expression = ParseExpression(expressionArgs);
  // The outer reader has not moved yet, so it is stepped past the tokens the inner one has dealt
  // with.
  for (std::size_t i = 0; i < at; ++i) args.Next("value");
  condition.op = *CompareOpFromToken(args.Next("comparison").text);
  condition.expected = args.Next(fmt::format("value to compare with after {}", CompareOpText(condition.op))).text;
  // The expected token has just been read, so it lies one before the current position. Its source
  // form keeps the quotes for messages.
  condition.expectedAsWritten = args.SourceText(args.position() - 1, args.position());
  condition.expectedNumber = ReadNumber(condition.expected);
  // Equality works on any text, but an ordering needs a number. Checking it here rejects `< abc`
  // at loading and not at the first comparison.
  bool ordering = condition.op != CompareOp::Equal && condition.op != CompareOp::NotEqual;
  if (ordering && !condition.expectedNumber)
    args.Fail(fmt::format("{} compares numbers; \"{}\" is not one", CompareOpText(condition.op), condition.expected));
  return condition;
}

bool Condition::Holds(const Reading& reading) const {
  // A missing reading fails every comparison, even !=, so a check on an object that is gone cannot
  // pass by accident.
  return reading.ok() && Compare(reading.text, op, expected, expectedNumber);
}

std::string Condition::Failure(const Reading& reading) const {
  // Equality is left unsaid: `== 3` gives "expected 3", while `>= 3` gives "expected >= 3".
  std::string wanted =
      op == CompareOp::Equal ? expectedAsWritten : fmt::format("{} {}", CompareOpText(op), expectedAsWritten);
  // With no reading there is no text to show, so the reason for its absence is given instead.
  if (!reading.ok()) return fmt::format("{}: expected {}, got nothing ({})", expression.text, wanted, reading.problem);
  return fmt::format("{}: expected {}, got {}", expression.text, wanted, reading.text);
}

}  // namespace runner
