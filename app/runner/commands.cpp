// The scenario language's own commands.
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/runner/args.h"
#include "app/runner/fields.h"
#include "app/runner/run.h"
#include "app/runner/scenario.h"
#include "app/runner/values.h"
#include "platform/engine/engine.h"
#include "platform/engine/input_file.h"

namespace runner {
namespace {

using engine::GameObject;
namespace reflect = engine::reflect;

// Resolves a target when the command runs; a target that resolves to nothing fails the run.
GameObject* ResolveOrFail(Run& run, const Target& target) {
  // By the time null is returned the failure has been passed to the run, so callers just stop
  // without reporting it again.
  std::string problem;
  GameObject* object = target.Resolve(run.world(), &problem);
  if (!object) run.Fail(problem);
  return object;
}

// The common shape of commands whose only argument is a target. The target is parsed now and moved
// into the action, which resolves it afresh when it runs; fn is called only with an object that
// was found.
template <class Fn>
Action OnTarget(ArgReader& args, Fn fn) {
  Target target = args.ReadTarget();
  args.End();
  return [target = std::move(target), fn](Run& run) {
    if (GameObject* object = ResolveOrFail(run, target)) fn(run, *object, target);
  };
}

// The end frame is worked out when the action runs, not when the line is parsed, because only then
// is the starting frame known.
Action Wait(ArgReader& args) {
  double seconds = args.Seconds("seconds");
  args.End();
  return [seconds](Run& run) { run.RunThrough(run.FrameAfter(seconds)); };
}

Action Frames(ArgReader& args) {
  long long count = args.Integer("frame count", 0, 1'000'000'000);
  args.End();
  // The count is relative to the current frame: at frame 120, `frames 30` runs through frame 150.
  return [count](Run& run) { run.RunThrough(run.frame() + count); };
}

Action Until(ArgReader& args) {
  Condition condition = ParseCondition(args);
  // The limit in seconds when the line has no `within`.
  double within = 60;
  if (args.TakeWord("within")) within = args.Seconds("seconds after within");
  args.End();
  return [condition = std::move(condition), within](Run& run) {
    // Fixed once before the loop, so the limit does not move as frames pass.
    long long deadline = run.FrameAfter(within);
    // A frame runs before each test, so even a condition that already holds costs one frame. The
    // test comes before the deadline check, so a condition that first holds on the deadline frame
    // still passes. When Frame() returns false the loop ends without reporting a failure.
    while (run.Frame()) {
      Reading reading = condition.expression.evaluate(run);
      if (condition.Holds(reading)) return;
      if (run.frame() >= deadline) {
        run.Fail(condition.Failure(reading));
        return;
      }
    }
  };
}

// Tests once, against the state as it stands, and runs no frame. The failure message is made from
// the same reading that was tested.
Action Expect(ArgReader& args) {
  Condition condition = ParseCondition(args);
  args.End();
  return [condition = std::move(condition)](Run& run) {
    Reading reading = condition.expression.evaluate(run);
    if (!condition.Holds(reading)) run.Fail(condition.Failure(reading));
  };
}

Action Print(ArgReader& args) {
  // The expression gets a reader of its own whose positions start at 0 on its first token. It
  // keeps the whole line because the tokens' begin and end are offsets into it.
  ArgReader rest(args.Rest(), args.line(), args.extensions(), args.registry());
  Expression expression = ParseExpression(rest);
  return [expression = std::move(expression)](Run& run) {
    Reading reading = expression.evaluate(run);
    // Notes are logged before the outcome is looked at, so they appear for a failed reading as
    // well.
    for (const std::string& note : reading.notes) engine::Log::Info(note);
    if (reading.ok())
      run.Print(fmt::format("{} = {}", expression.text, reading.text));
    else
      run.Fail(fmt::format("{}: {}", expression.text, reading.problem));
  };
}

Action Slide(ArgReader& args) {
  Target target = args.ReadTarget();
  double value = args.Number("slider value");
  args.End();
  return [target = std::move(target), value](Run& run) {
    GameObject* object = ResolveOrFail(run, target);
    if (!object) return;
    // Components can only be looked up once the object exists, so a missing Slider fails the run,
    // not the parse.
    auto slider = object->GetComponent<engine::Slider>();
    if (!slider) return run.Fail(fmt::format("{}: has no Slider", target.text()));
    slider->SetValue(static_cast<float>(value));
  };
}

Action Type(ArgReader& args) {
  Target target = args.ReadTarget();
  std::string text = args.Next("text").text;
  args.End();
  return [target = std::move(target), text](Run& run) {
    GameObject* object = ResolveOrFail(run, target);
    if (!object) return;
    // InputField is tried first: an object that has both gets the text through SetText, and its
    // Text is not assigned here.
    if (auto entry = object->GetComponent<engine::InputField>())
      entry->SetText(text);
    else if (auto label = object->GetComponent<engine::Text>())
      label->text = text;
    else
      run.Fail(fmt::format("{}: has no InputField or Text", target.text()));
  };
}

Action Key(ArgReader& args) {
  const Token& name = args.Next("key name");
  auto key = engine::KeyFromName(name.text);
  // The name is looked up while parsing, so a misspelt key is reported before the action can run.
  if (!key) args.Fail(fmt::format("unknown key \"{}\"", engine::Excerpt(name.text)));
  args.End();
  // Pressed and released before the next frame: it goes down in that frame, held for it alone.
  return [key = *key](Run& run) {
    run.world().input().Press(key);
    run.world().input().Release(key);
  };
}

// Type, method, argument count and each argument's text are checked while parsing. What is left
// for the run is finding a live component and making the call.
Action Call(ArgReader& args) {
  const Token& name = args.Next("Type.Method");
  std::size_t dot = name.text.find('.');
  if (dot == std::string::npos) args.Fail(fmt::format("expected Type.Method, got \"{}\"", engine::Excerpt(name.text)));
  const reflect::TypeInfo* type = &FindComponentType(args.registry(), name.text.substr(0, dot));
  std::string method = name.text.substr(dot + 1);
  std::vector<std::string> arguments;
  for (const Token& token : args.Rest()) arguments.push_back(token.text);
  const reflect::Method* target = type->FindMethod(method, arguments.size());
  if (!target) {
    // Two different mistakes get two messages: no operation has this name, or one does but not
    // with this many arguments.
    if (!type->HasMethod(method)) args.Fail(fmt::format("{} has no operation \"{}\"", type->name, method));
    args.Fail(fmt::format("{}.{} takes no {} arguments", type->name, method, arguments.size()));
  }
  for (std::size_t i = 0; i < arguments.size(); ++i)
    if (auto problem = reflect::CheckArgument(target->parameters[i], arguments[i]); !problem.empty())
      args.Fail(fmt::format("argument {} of {}.{}: {}", i + 1, type->name, method, problem));
  bool isStatic = target->isStatic;
  // The action keeps a pointer to the type, so the registry must outlive it. The arguments are
  // copied as text because the tokens belong to the reader.
  return [type, method, arguments, isStatic](Run& run) {
    // A static operation needs no component and is invoked with null; any other fails the run when
    // no live one is found.
    engine::Component* component = isStatic ? nullptr : FirstLiveComponent(run.world(), *type);
    if (!isStatic && !component) return run.Fail(fmt::format("{}.{}: no live {}", type->name, method, type->name));
    // As a scene binding would: a failure inside the operation is an error line, not the run's end.
    run.world().Guard(component, method, [&] { reflect::InvokeMethod(*type, component, method, arguments); });
  };
}

// The collider a contact is about: a trigger collider when the object has one.
engine::Collider* ContactCollider(GameObject& object) {
  // Remembers the first collider as a fallback while looking for a trigger. With a solid collider
  // followed by a trigger, the trigger is returned; with solid ones only, the first; with none,
  // null.
  engine::Collider* first = nullptr;
  for (auto& collider : object.GetComponents<engine::Collider>()) {
    if (collider->isTrigger) return collider.get();
    if (!first) first = collider.get();
  }
  return first;
}

Action Trigger(ArgReader& args) {
  bool enter = args.OneOf("contact", {"enter", "exit"}) == "enter";
  Target target = args.ReadTarget();
  Target other = args.ReadTarget("other target");
  args.End();
  return [enter, target = std::move(target), other = std::move(other)](Run& run) {
    GameObject* a = ResolveOrFail(run, target);
    // The second target is resolved only when the first was found, so one bad line gives one
    // failure.
    GameObject* b = a ? ResolveOrFail(run, other) : nullptr;
    if (!a || !b) return;
    engine::Collider* ca = ContactCollider(*a);
    engine::Collider* cb = ContactCollider(*b);
    if (!ca) return run.Fail(fmt::format("{}: has no collider", target.text()));
    if (!cb) return run.Fail(fmt::format("{}: has no collider", other.text()));
    // The contact is handed straight to the world, with no object moved. The first target's
    // collider is passed first, so swapping the targets swaps their roles in the call.
    if (enter)
      run.world().DeliverTriggerEnter(*ca, *cb);
    else
      run.world().DeliverTriggerExit(*ca, *cb);
  };
}

Action App(ArgReader& args) {
  AppState state = args.OneOf("application state", {"background", "foreground"}) == "background" ? AppState::Background
                                                                                                 : AppState::Foreground;
  args.End();
  return [state](Run& run) {
    // Listeners are called in list order, within this action, and are given the run as well as the
    // new state.
    for (auto& listener : run.extensions().appStateListeners()) listener(state, run);
  };
}

// Checks a value before any scene exists: every reference path is accepted here and resolved
// when the object is created.
class DeferredReferences final : public reflect::Resolver {
 public:
  using Resolver::Resolver;
  engine::Ref<GameObject> ResolveObject(std::string_view) const override { return {}; }
  bool checking() const override { return true; }
  std::string Check(std::string_view, const reflect::TypeInfo*) const override { return {}; }
};

// The JSON an override's text stands for, checked against the field's type now. Texts, names
// and paths are taken as they stand; everything else is JSON (`3`, `true`, `[1,0]`).
nlohmann::json OverrideValue(ArgReader& args, const reflect::Type& type, const Token& token) {
  using reflect::Kind;
  // The field's type decides how the text is read, so the same token can give different JSON: `3`
  // is the text "3" for a String field but a number for a field in the default case.
  nlohmann::json value;
  switch (type.kind()) {
    case Kind::String:
      value = token.text;
      break;
    case Kind::Object:
    case Kind::ComponentRef:
    case Kind::Clip:
      // Unquoted null means no reference; a quoted "null" is an object, component or clip with
      // that name.
      value = token.text == "null" && !token.quoted ? nlohmann::json(nullptr) : nlohmann::json(token.text);
      break;
    case Kind::Enum:
      // An unquoted number is kept as a number, while a quoted one stays text and is taken as a
      // name.
      if (auto number = ReadNumber(token.text); number && !token.quoted)
        value = *number;
      else
        value = token.text;
      break;
    default:
      // With exceptions turned off, bad JSON comes back as a discarded value, which lets the
      // message quote the token.
      value = nlohmann::json::parse(token.text, nullptr, false);
      if (value.is_discarded()) args.Fail(fmt::format("\"{}\" is not a JSON value", engine::Excerpt(token.text)));
  }
  // A trial run: the value is set on a fresh instance that is then thrown away. Whatever that
  // throws becomes an ArgError, so a misfit is reported with the scenario's line. The JSON itself
  // is returned, not the converted value.
  try {
    DeferredReferences checker(args.registry());
    auto fresh = type.NewValue();
    type.Set(fresh.get(), value, &checker);
  } catch (const std::exception& e) {
    args.Fail(fmt::format("\"{}\" does not fit {}: {}", engine::Excerpt(token.text), type.name(), e.what()));
  }
  return value;
}

Action Override(ArgReader& args) {
  // The field comes first because its type is needed to read the value that follows.
  TypeAndPath field = CheckTypeAndPath(args.registry(), args.Next("Type.field").text);
  const Token& token = args.Next("value");
  nlohmann::json value = OverrideValue(args, *field.checked.type, token);
  args.End();
  // The reader holds only the arguments, so the keyword is put back in front to give the command
  // as it was written.
  std::string text = "override " + args.SourceText(0, args.tokens().size());
  return [field, value, text](Run& run) { run.AddOverride({field.info, field.path, value, run.line(), text}); };
}

Action Store(ArgReader& args) {
  std::string type = args.OneOf("stored type", {"int", "float", "string"});
  std::string key = args.Next("key").text;
  engine::StoredValue value;
  if (type == "int")
    value = static_cast<std::int32_t>(args.Integer("the value", INT32_MIN, INT32_MAX));
  else if (type == "float")
    value = static_cast<float>(args.Float("the value"));
  else
    value = args.Next("text").text;
  args.End();
  return [key, value](Run& run) { run.world().store().Set(key, value); };
}

Action Device(ArgReader& args) {
  // There is one setting, so the result is dropped; the call is there to refuse any other word.
  args.OneOf("device setting", {"memory"});
  int megabytes = static_cast<int>(args.Integer("megabytes", 0, 1 << 30));
  args.End();
  return [megabytes](Run& run) { run.world().device().systemMemoryMB = megabytes; };
}

Action Quit(ArgReader& args) {
  args.End();
  return [](Run& run) { run.Quit(); };
}

// Built on first use and not changed afterwards, so pointers to its entries stay valid. The
// transparent std::less<> lets a string_view be looked up without making a string. The second
// value is true for wait, frames and until, the commands here whose actions run frames themselves.
const std::map<std::string, CommandDefinition, std::less<>>& Builtins() {
  static const std::map<std::string, CommandDefinition, std::less<>> table = {
      {"wait", {Wait, true}},
      {"frames", {Frames, true}},
      {"until", {Until, true}},
      {"expect", {Expect}},
      {"print", {Print}},
      {"click",
       {[](ArgReader& a) { return OnTarget(a, [](Run&, GameObject& o, const Target&) { engine::PointerClick(o); }); }}},
      {"press",
       {[](ArgReader& a) { return OnTarget(a, [](Run&, GameObject& o, const Target&) { engine::PointerDown(o); }); }}},
      {"release",
       {[](ArgReader& a) { return OnTarget(a, [](Run&, GameObject& o, const Target&) { engine::PointerUp(o); }); }}},
      {"slide", {Slide}},
      {"type", {Type}},
      {"key", {Key}},
      {"call", {Call}},
      {"trigger", {Trigger}},
      {"app", {App}},
      {"override", {Override}},
      {"store", {Store}},
      {"device", {Device}},
      {"quit", {Quit}},
  };
  return table;
}

}  // namespace

// Null means the keyword is not built in. The pointer refers to the static table, so the caller
// does not own it.
const CommandDefinition* FindBuiltinCommand(std::string_view keyword) {
  auto it = Builtins().find(keyword);
  return it == Builtins().end() ? nullptr : &it->second;
}

bool IsBuiltinCommand(std::string_view keyword) { return FindBuiltinCommand(keyword) != nullptr; }

}  // namespace runner
