// Reflection as the scenario runner and the scene loader use it: field paths, printed forms,
// values set from JSON, operations chosen by argument count, and event bindings.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"

using namespace engine;
using namespace engine::reflect;

namespace {

// The gap between the values lets a test use 3 as a number that the closed enumeration has to
// refuse.
enum class Mode { Idle, Busy = 5 };
// Its one-byte type sets the range an open enumeration accepts, -128 to 127.
enum class Network : std::int8_t { Known = 0 };

// A value shown through the registry and never set: it says only how it reads.
struct Stamp {
  int seconds = 0;
};
}  // namespace

// Written outside the unnamed namespace because a specialization belongs to the namespace of its
// template, and placed before the registration below, which is the first to use it.
template <>
struct engine::reflect::ReadOnly<Stamp> {
  // Appears in the message when a value is refused.
  static constexpr const char* name = "Stamp";
  // Zero seconds become JSON null, printed as "none"; 4 becomes "4s".
  static Json Read(const Stamp& s) { return s.seconds ? Json(std::to_string(s.seconds) + "s") : Json(nullptr); }
};

namespace {

// The registry of this test program: the engine's types and the test's own.
Registry& Types() {
  // Created on first use and shared by all tests of the program, so registration runs against a
  // registry that may already be filled.
  static Registry registry;
  return registry;
}

struct Countdown {
  float _CountdownTime = 3;
  bool PauseTimeScale = true;
  std::vector<int> steps;
};

struct Unit {
  std::string id;
  int weight = 0;
};

// Carries a field for each shape of value the tests read or set, from plain numbers to records,
// lists, references and a read-only type. Its operations write down their calls, so a test can see
// which one ran and with what.
class Gadget : public Component {
 public:
  int count = 0;
  float ratio = 0;
  double precise = 0;
  bool on = false;
  std::string label;
  glm::vec3 offset{0.0f};
  Mode mode = Mode::Idle;
  std::vector<int> levels;
  std::vector<float> ratios;
  Countdown _stuff;
  std::vector<Unit> units;
  Ref<GameObject> target;
  Ref<Text> caption;
  std::vector<Ref<GameObject>> targets;
  std::vector<Network> networks;
  // `Flag` stands in for bool because `std::vector<bool>` packs its elements and has no single
  // bool that a path could point at.
  std::vector<Flag> switches;
  Stamp stamp;
  // Outlives a single test and is not reset in `SetUp`, so a test has to set it before reading it.
  static int shared;
  static std::vector<std::string> calls;

  // The two versions of this operation differ only in their argument count, which is what the
  // choice between them goes by.
  void Fire() { calls.push_back("Fire()"); }
  void Fire(int n) { calls.push_back("Fire(" + std::to_string(n) + ")"); }
  // Takes three different types, so each text argument has to be converted in its own way.
  void Say(std::string text, bool loud, float volume) {
    calls.push_back(fmt::format("Say({},{},{})", text, loud, volume));
  }
  // Its error is expected in the log under the name IndexOutOfRangeException.
  void Explode() { throw IndexError(); }
  static void Reset(int to) { shared = to; }
};
int Gadget::shared = 0;
std::vector<std::string> Gadget::calls;

// A type the registry does not know, derived from one it does.
class FancyButton : public Button {};

// Runs before each test on the shared registry, so registering the same types again must do no
// harm.
void RegisterGadget() {
  RegisterEngineComponents(Types());
  Registry& r = Types();
  // The numbers repeat those of the enumeration and have to be kept equal by hand.
  r.Enum<Mode>("Mode", {{"Idle", 0}, {"Busy", 5}});
  r.OpenEnum<Network>("Network", {{"Known", 0}});
  r.Record<Countdown>("Countdown")
      .Field("_CountdownTime", &Countdown::_CountdownTime)
      .Field("PauseTimeScale", &Countdown::PauseTimeScale)
      .Field("steps", &Countdown::steps);
  r.Record<Unit>("Unit").Field("id", &Unit::id).Field("weight", &Unit::weight);
  // The casts pick one version of `Fire` each, as its plain address would be ambiguous. Both are
  // registered under one name and told apart when called.
  r.Component<Gadget>("Gadget")
      .Field("count", &Gadget::count)
      .Field("ratio", &Gadget::ratio)
      .Field("precise", &Gadget::precise)
      .Field("on", &Gadget::on)
      .Field("label", &Gadget::label)
      .Field("offset", &Gadget::offset)
      .Field("mode", &Gadget::mode)
      .Field("levels", &Gadget::levels)
      .Field("ratios", &Gadget::ratios)
      .Field("_stuff", &Gadget::_stuff)
      .Field("units", &Gadget::units)
      .Field("target", &Gadget::target)
      .Field("caption", &Gadget::caption)
      .Field("targets", &Gadget::targets)
      .Field("networks", &Gadget::networks)
      .Field("switches", &Gadget::switches)
      .Field("stamp", &Gadget::stamp)
      .StaticField("shared", &Gadget::shared)
      .Method("Fire", static_cast<void (Gadget::*)()>(&Gadget::Fire))
      .Method("Fire", static_cast<void (Gadget::*)(int)>(&Gadget::Fire))
      .Method("Say", &Gadget::Say)
      .Method("Explode", &Gadget::Explode)
      .StaticMethod("Reset", &Gadget::Reset);
}

class ReflectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGadget();
    // Done before any object is created, so the world knows the types from the start.
    world.SetRegistry(Types());
    info = Types().Find("Gadget");
    // Ends the set-up here, because the tests use `info` without checking it.
    ASSERT_NE(info, nullptr);
    object = world.CreateObject("Widget");
    gadget = object->AddComponent<Gadget>();
    // The list is static and would still hold the calls of an earlier test.
    Gadget::calls.clear();
  }

  std::string Print(std::string_view path) { return ResolvePath(*info, gadget.get(), path).Print(); }

  // Declared first and therefore destroyed last, after the references to its objects.
  World world;
  const TypeInfo* info = nullptr;
  Ref<GameObject> object;
  Ref<Gadget> gadget;
};

// Resolves paths among the world's root objects, as a scene's resolver would.
class RootResolver : public Resolver {
 public:
  explicit RootResolver(World& world) : Resolver(world.registry()), world_(world) {}
  // Compares the whole name with the root objects and takes the first match; children are not
  // searched. An empty result means not found and becomes an error in whoever asked.
  Ref<GameObject> ResolveObject(std::string_view path) const override {
    for (auto& root : world_.sceneRoots())
      if (root->name() == path) return Ref<GameObject>(root);
    return {};
  }

 private:
  // Only a reference, so the world has to outlive the resolver.
  World& world_;
};

}  // namespace

TEST_F(ReflectTest, PathsReachFieldsRecordFieldsListElementsAndStatics) {
  gadget->levels = {4, 7, 9};
  gadget->_stuff._CountdownTime = 1.5f;
  gadget->_stuff.steps = {2, 3};
  gadget->units = {{"a", 1}, {"b", 2}};
  Gadget::shared = 11;

  // Indices count from zero, so [1] is the second element, 7.
  EXPECT_EQ(Print("levels[1]"), "7");
  EXPECT_EQ(Print("_stuff._CountdownTime"), "1.500");
  EXPECT_EQ(Print("_stuff.steps[1]"), "3");
  EXPECT_EQ(Print("units[1].id"), "b");
  // A static field needs no component, hence the null.
  EXPECT_EQ(ResolvePath(*info, nullptr, "shared").Print(), "11");

  // A slot refers to the field itself and is no copy: the value set through it is read back from
  // the gadget. Numbers need no resolver, so null is enough.
  Slot slot = ResolvePath(*info, gadget.get(), "units[0].weight");
  slot.Set(42, nullptr);
  EXPECT_EQ(gadget->units[0].weight, 42);
}

// The check of a scenario file (types alone) and the run (live values) read paths with one
// parser and word their faults alike; only an index past a list's end waits for the run.
TEST_F(ReflectTest, BadPathsSayWhichPartDoesNotExist) {
  gadget->levels = {4, 7, 9};
  struct Case {
    const char* path;
    const char* message;
    // False only for the index past the end: the types say that `levels` is a list but not how
    // long it is.
    bool seenByCheck = true;
  } cases[] = {
      {"nothing", "Gadget has no field 'nothing'"},
      {"levels[3]", "index 3 is outside 'levels' (3 elements)", false},
      {"levels[x]", "'x' is not an index in 'levels[x]'"},
      {"levels[1", "misses a ']'"},
      {"count.x", "'count' is not a record"},
      {"count[0]", "'count' is not a list"},
      {"_stuff.nope", "'_stuff' has no field 'nope'"},
      {"_stuff.", "empty field name"},
      {"", "does not start with a field name"},
      {"levels[1]x", "unexpected 'x' in 'levels[1]x'"},
      {"levels]", "unexpected ']' in 'levels]'"},
      {"levels[99999999999999999999]", "is not an index"},
  };
  // Each path goes through both readers. Returning without an error counts as a failure, and so
  // does an error without the expected words. The 20-digit index must be refused as no index and
  // not wrap round to some valid one.
  for (const Case& c : cases) {
    try {
      ResolvePath(*info, gadget.get(), c.path);
      ADD_FAILURE() << c.path << " resolved";
    } catch (const ValueError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.path << ": " << e.what();
    }
    if (!c.seenByCheck) {
      // A check that knows the types alone must let this path pass.
      EXPECT_NO_THROW(CheckPath(*info, c.path)) << c.path;
      continue;
    }
    try {
      CheckPath(*info, c.path);
      ADD_FAILURE() << c.path << " passed the check";
    } catch (const ValueError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.path << ": " << e.what();
    }
  }
  EXPECT_THROW(ResolvePath(*info, nullptr, "count"), ValueError);  // not static: needs a component
  EXPECT_TRUE(CheckPath(*info, "shared").isStatic);
  // The check also tells the type at the end of the path, here through a list and a record.
  EXPECT_EQ(CheckPath(*info, "units[0].weight").type, IntType());
}

TEST_F(ReflectTest, PrintedFormsFollowTheScenarioLanguage) {
  gadget->count = -3;
  gadget->ratio = 0.5f;
  // Rounds to zero at three decimals but keeps its sign, which printing has to drop.
  gadget->precise = -0.0001;
  gadget->on = true;
  gadget->label = "two words";
  gadget->offset = {1, -2.25f, 3};
  gadget->mode = Mode::Busy;
  gadget->levels = {1, 0};
  gadget->ratios = {0.1f, 2};
  gadget->target = object;
  gadget->units = {{"a", 1}};

  EXPECT_EQ(Print("count"), "-3");
  EXPECT_EQ(Print("ratio"), "0.500");
  EXPECT_EQ(Print("precise"), "0.000");  // never "-0.000"
  EXPECT_EQ(Print("on"), "true");
  EXPECT_EQ(Print("label"), "two words");
  EXPECT_EQ(Print("offset"), "1.000 -2.250 3.000");
  EXPECT_EQ(Print("mode"), "Busy");
  // Lists and records print as JSON, with other rules than single values: 0.1 stays "0.1" and 2
  // becomes "2.0", where a single float gets three decimals.
  EXPECT_EQ(Print("levels"), "[1,0]");
  EXPECT_EQ(Print("ratios"), "[0.1,2.0]");
  EXPECT_EQ(Print("target"), "Widget");
  // Never set, so it shows how an empty reference prints.
  EXPECT_EQ(Print("caption"), "none");
  EXPECT_EQ(Print("units"), R"([{"id":"a","weight":1}])");
  // The keys come out in character order and not as registered: 'P' sorts before '_', and '_'
  // before 's'.
  EXPECT_EQ(Print("_stuff"), R"({"PauseTimeScale":true,"_CountdownTime":3.0,"steps":[]})");
}

TEST_F(ReflectTest, OpenEnumsFlagsAndReadOnlyValues) {
  // An open enumeration keeps unnamed values of its underlying type and reads them as numbers.
  ResolvePath(*info, gadget.get(), "networks").Set(Json::parse(R"([7, "Known", -128])"), nullptr);
  EXPECT_EQ(Print("networks"), R"([7,"Known",-128])");
  // Just above the one-byte range, an unknown name, and a fraction: being open to unnamed numbers
  // does not mean taking anything.
  for (const char* bad : {"[128]", R"(["Other"])", "[1.5]"})
    EXPECT_THROW(ResolvePath(*info, gadget.get(), "networks").Set(Json::parse(bad), nullptr), ValueError) << bad;
  EXPECT_THROW(ResolvePath(*info, gadget.get(), "mode").Set(7, nullptr), ValueError);  // a closed one does not

  // Flags in a list are bools reachable one by one.
  gadget->switches.assign(2, Flag{});
  ResolvePath(*info, gadget.get(), "switches[1]").Set(true, nullptr);
  EXPECT_FALSE(gadget->switches[0]);
  EXPECT_TRUE(gadget->switches[1]);
  EXPECT_EQ(Print("switches"), "[false,true]");

  // A read-only value prints as its reader says and refuses to be set.
  EXPECT_EQ(Print("stamp"), "none");
  gadget->stamp.seconds = 4;
  EXPECT_EQ(Print("stamp"), "4s");
  try {
    ResolvePath(*info, gadget.get(), "stamp").Set("5s", nullptr);
    ADD_FAILURE() << "a read-only value was set";
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Stamp values cannot be set");
  }
  // The refused call must leave the old value in place.
  EXPECT_EQ(gadget->stamp.seconds, 4);
}

TEST_F(ReflectTest, ValuesOfTheWrongShapeAreRefusedWithWhereAndWhy) {
  // Each case has a path, a value that does not fit and words the message must contain. "at /1"
  // gives the place inside the value, counted from zero, and "/steps/1" leads through a record
  // field. 3000000000 is a whole number but above 2147483647, the largest int, so it is out of
  // range rather than the wrong type.
  struct Case {
    const char* path;
    Json value;
    const char* message;
  } cases[] = {
      {"count", "x", "expected an integer, got string"},
      {"count", 2.5, "expected an integer, got 2.5"},
      {"count", 3000000000LL, "out of range"},
      {"ratio", true, "expected a number, got boolean"},
      {"on", 1, "expected true or false, got number"},
      {"label", 5, "expected text, got number"},
      {"offset", Json::array({1, 2}), "expected a list of 3 numbers, got 2 elements"},
      {"offset", Json::array({1, "y", 3}), "at /1: expected a number"},
      {"levels", Json::array({1, "a"}), "at /1: expected an integer"},
      {"mode", "Sleeping", "'Sleeping' is not one of Mode (Idle, Busy)"},
      {"mode", 3, "3 is not a value of Mode"},
      {"_stuff", Json{{"steps", Json::array({1, false})}}, "at /steps/1: expected an integer"},
      {"units", Json::array({Json{{"idd", "x"}}}), "at /0/idd: Unit has no field 'idd'"},
      {"target", 3, "expected a path of object names or null"},
      {"target", "", "an empty path"},
  };
  // Passed in every case, so a reference is refused for its value and not for want of a resolver.
  RootResolver resolver(world);
  for (const Case& c : cases) {
    try {
      ResolvePath(*info, gadget.get(), c.path).Set(c.value, &resolver);
      ADD_FAILURE() << c.path << " accepted " << c.value.dump();
    } catch (const ValueError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.path << ": " << e.what();
    }
  }
  EXPECT_EQ(gadget->count, 0);
  // In the list [1, "a"] the first element was fine, yet nothing of it is kept: a value is taken
  // whole or not at all.
  EXPECT_TRUE(gadget->levels.empty());
}

TEST_F(ReflectTest, ReferencesResolveThroughTheResolverAndRoundTrip) {
  auto label = world.CreateObject("Label");
  auto text = label->AddComponent<Text>();
  RootResolver resolver(world);

  // The text names an object, and the type of the field decides which of its components is stored.
  ResolvePath(*info, gadget.get(), "caption").Set("Label", &resolver);
  EXPECT_EQ(gadget->caption.get(), text.get());
  // Null is a valid element and keeps its place in the list.
  ResolvePath(*info, gadget.get(), "targets").Set(Json::array({"Label", nullptr, "Widget"}), &resolver);
  EXPECT_EQ(Print("targets"), R"(["Label",null,"Widget"])");
  // Reading gives back exactly the JSON that was set, so a stored value can be set again.
  EXPECT_EQ(ResolvePath(*info, gadget.get(), "targets").Get(), Json::array({"Label", nullptr, "Widget"}));

  EXPECT_THROW(ResolvePath(*info, gadget.get(), "target").Set("Nowhere", &resolver), ValueError);
  try {
    ResolvePath(*info, gadget.get(), "caption").Set("Widget", &resolver);
    ADD_FAILURE();
  } catch (const ValueError& e) {
    // The object is found here, so the message has to name the missing component.
    EXPECT_STREQ(e.what(), "'Widget' has no Text component");
  }
  // A path of names cannot be followed without a resolver, even if such an object exists.
  EXPECT_THROW(ResolvePath(*info, gadget.get(), "target").Set("Label", nullptr), ValueError);
}

TEST_F(ReflectTest, FieldsBehindAccessorsAreReadAndWrittenThroughThem) {
  const TypeInfo* transform = Types().Find("Transform");
  // The field has no plain member behind it: setting and reading pass through the accessors of the
  // transform, hence the tolerance in the check below.
  ResolvePath(*transform, &object->transform(), "localEulerAngles").Set(Json::array({0, 90, 0}), nullptr);
  EXPECT_NEAR(object->transform().localEulerAngles().y, 90.0f, 1e-3);
  EXPECT_EQ(ResolvePath(*transform, &object->transform(), "localEulerAngles").Print(), "0.000 90.000 0.000");

  auto sliderObject = world.CreateObject("Slider");
  auto slider = sliderObject->AddComponent<Slider>();
  int changes = 0;
  // Counts the change events, so that the silent write below can be told from an ordinary one.
  slider->onValueChanged.AddListener([&](float) { ++changes; });
  ResolvePath(*Types().Find("Slider"), slider.get(), "value").Set(0.75, nullptr);
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  EXPECT_EQ(changes, 0);  // written as a scene would: no change event
}

TEST_F(ReflectTest, OperationsAreChosenByArgumentCountAndArgumentsChecked) {
  std::vector<std::string> none, one{"3"}, two{"a", "b"};
  // With no argument the version without parameters runs, and with "3" the one taking an int.
  InvokeMethod(*info, gadget.get(), "Fire", none);
  InvokeMethod(*info, gadget.get(), "Fire", one);
  std::vector<std::string> say{"two words", "true", "0.5"};
  InvokeMethod(*info, gadget.get(), "Say", say);
  EXPECT_EQ(Gadget::calls, (std::vector<std::string>{"Fire()", "Fire(3)", "Say(two words,true,0.5)"}));

  std::vector<std::string> seven{"7"};
  InvokeMethod(*info, nullptr, "Reset", seven);  // static: no component needed
  EXPECT_EQ(Gadget::shared, 7);

  // The count is checked first by its own message, which lists what the operation accepts; a wrong
  // text is then reported with the number of the argument, counted from one.
  struct Case {
    const char* method;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"Fire", two, "Gadget.Fire takes 0 or 1 arguments, not 2"},
      {"Fire", {"x"}, "argument 1 of Gadget.Fire: 'x' is not an integer"},
      {"Fire", {"2.5"}, "'2.5' is not an integer"},
      {"Say", {"t", "yes", "1"}, "argument 2 of Gadget.Say: 'yes' is not true or false"},
      {"Say", {"t", "true", "loud"}, "'loud' is not a number"},
      {"Launch", {}, "Gadget has no operation 'Launch'"},
  };
  for (const Case& c : cases) {
    try {
      InvokeMethod(*info, gadget.get(), c.method, c.args);
      ADD_FAILURE() << c.method << " ran";
    } catch (const ValueError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(Gadget::calls.size(), 3u);  // a refused call runs nothing
  // Fits by name and count, but an operation that is not static needs a component to run on.
  EXPECT_THROW(InvokeMethod(*info, nullptr, "Fire", none), ValueError);
}

TEST_F(ReflectTest, RegistryNamesTheMostDerivedRegisteredType) {
  auto thing = world.CreateObject("Thing");
  auto fancy = thing->AddComponent<FancyButton>();
  auto box = thing->AddComponent<BoxCollider>();
  // Its own class is unknown, so the nearest registered base gives the name.
  EXPECT_EQ(Types().Of(*fancy)->name, "Button");
  EXPECT_EQ(Types().Of(*box)->name, "BoxCollider");
  EXPECT_EQ(Types().Of(*gadget)->name, "Gadget");
  // Base types' fields are reachable, and registering again changes nothing.
  std::size_t fields = info->fields.size();
  RegisterGadget();
  EXPECT_EQ(info->fields.size(), fields);
  const TypeInfo* boxInfo = Types().Find("BoxCollider");
  // The field is found from the box collider's own type record.
  ASSERT_NE(boxInfo->FindField("isTrigger"), nullptr);
  EXPECT_TRUE(boxInfo->IsA(*Types().Find("Collider")));
  // The base collider has no function to add it: only concrete shapes can be put on an object.
  EXPECT_EQ(Types().Find("Collider")->add, nullptr);
}

TEST_F(ReflectTest, BindingsCallOperationsAndEachFailureIsItsOwnErrorLine) {
  std::vector<std::string> errors;
  // Sends error lines to the local list for this test. The sink refers to that list, so the old
  // one is put back before the test ends.
  auto previous = Log::SetSink([&](LogKind kind, std::string_view line) {
    if (kind == LogKind::Error) errors.emplace_back(line);
  });
  RootResolver resolver(world);
  auto buttonObject = world.CreateObject("Button");
  auto button = buttonObject->AddComponent<Button>();
  auto doomed = world.CreateObject("Doomed");
  doomed->AddComponent<Gadget>();
  const TypeInfo* buttonInfo = Types().Find("Button");
  // The four bindings run in order. The first gives "Fire(2)", the second throws, the third has
  // lost its object and the last gives "Fire()", which shows that a failure does not stop the ones
  // after it.
  ResolvePath(*buttonInfo, button.get(), "onClick")
      .Set(Json::parse(R"([
        {"object": "Widget", "component": "Gadget", "operation": "Fire", "argument": 2},
        {"object": "Widget", "component": "Gadget", "operation": "Explode"},
        {"object": "Doomed", "component": "Gadget", "operation": "Fire"},
        {"object": "Widget", "component": "Gadget", "operation": "Fire"}
      ])"),
           &resolver);
  bool listened = false;
  // Two calls are on record only once the last binding has run, so this is true only if the
  // listener comes after it.
  button->onClick.AddListener([&] { listened = Gadget::calls.size() == 2; });
  // Destroyed only after the bindings are set, as they need the object to be found then. The tick
  // completes the removal.
  GameObject::Destroy(doomed);
  world.Tick(0.016);

  button->onClick.Invoke();
  EXPECT_EQ(Gadget::calls, (std::vector<std::string>{"Fire(2)", "Fire()"}));
  EXPECT_TRUE(listened);  // listeners run after the bindings
  // Two failures among four bindings, so exactly two lines, in the order of the bindings.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("IndexOutOfRangeException"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("Gadget.Explode"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("'Doomed'"), std::string::npos) << errors[1];
  Log::RestoreSinks(std::move(previous));

  // Bindings are checked when set: an operation that does not exist, or not with that argument.
  auto onClick = ResolvePath(*buttonInfo, button.get(), "onClick");
  EXPECT_THROW(
      onClick.Set(Json::parse(R"([{"object": "Widget", "component": "Gadget", "operation": "Launch"}])"), &resolver),
      ValueError);
  // `Fire` does take one argument, but "x" is no integer, so the binding is refused now and not at
  // the click.
  EXPECT_THROW(
      onClick.Set(Json::parse(R"([{"object": "Widget", "component": "Gadget", "operation": "Fire", "argument": "x"}])"),
                  &resolver),
      ValueError);
  EXPECT_THROW(
      onClick.Set(Json::parse(R"([{"object": "Widget", "component": "Text", "operation": "Fire"}])"), &resolver),
      ValueError);
}

TEST_F(ReflectTest, ASliderPassesItsValueToBindingsThatTakeOne) {
  RootResolver resolver(world);
  auto sliderObject = world.CreateObject("Slider");
  auto slider = sliderObject->AddComponent<Slider>();
  // The first binding names no argument and so receives the slider's value, while a button would
  // call `Fire` with none. The second keeps its own 9 whatever the slider says.
  ResolvePath(*Types().Find("Slider"), slider.get(), "onValueChanged")
      .Set(Json::parse(R"([
        {"object": "Widget", "component": "Gadget", "operation": "Fire"},
        {"object": "Widget", "component": "Gadget", "operation": "Fire", "argument": 9}
      ])"),
           &resolver);
  slider->wholeNumbers = true;
  // Raised before the value is set, so that 4 lies within the range.
  slider->maxValue = 10;
  slider->SetValue(4);
  EXPECT_EQ(Gadget::calls, (std::vector<std::string>{"Fire(4)", "Fire(9)"}));
}
