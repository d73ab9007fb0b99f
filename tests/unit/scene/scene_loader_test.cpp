// Scene files: a good one builds exactly the objects and values it describes; every kind of bad
// one is refused whole, with the file, the line, the JSON path and what is wrong.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/engine/engine.h"
#include "platform/scene/scene_loader.h"

using namespace engine;
using engine::scene::BuildListReader;
using engine::scene::LoadBuildList;
using engine::scene::LoadSceneFile;
using engine::scene::LoadSceneText;
using engine::scene::SceneError;

namespace {

// The registry of this test program: the engine's types and the test's own.
reflect::Registry& Types() {
  // A function-local static, built on first use and shared by the tests of the process. The
  // fixture's SetUp registers the same types into it before each of its tests, so registering has
  // to bear being repeated.
  static reflect::Registry registry;
  return registry;
}

// Scene text writes these by their registered names, so "Play" in a file becomes Phase::Play.
enum class Phase { Intro, Play };

// A record nested in Director both as a single value and as list elements. The default of 3 is
// what an element written as {} must still hold after loading.
struct Countdown {
  float _CountdownTime = 3;
  std::vector<int> steps;
};

// Carries one field for each kind of value the loader is tested on: numbers, flag, text, enum,
// vector, object and component references, records, a clip and an event. A new kind of field needs
// a member here, a line in RegisterDirector and a value in kGoodScene.
class Director : public Component {
 public:
  int levelCount = 0;
  float pace = 1;
  bool hard = false;
  std::string title;
  Phase phase = Phase::Intro;
  glm::vec2 offset{0.0f};
  std::vector<Ref<GameObject>> scene_lvl_1;
  Ref<Text> caption;
  Ref<Transform> pivot;
  Ref<Collider> zone;
  Countdown _LoadingAdStuff;
  std::vector<Countdown> stages;
  ClipRef music;
  Event onDone;
  // Registered as a static field, so that a scene which tries to set it can be shown to be
  // refused.
  static int levelno;
  // Log of the bound operations in the order they ran. It is shared by all Directors and outlives
  // a test, which is why SetUp clears it.
  static std::vector<std::string> calls;
  // Takes its argument from the binding in the scene: "argument": 2 is logged as "LevelFnction 2".
  void LevelFnction(int level) { calls.push_back("LevelFnction " + std::to_string(level)); }
  void Home() { calls.push_back("Home"); }
  // Bound without an argument in the scene, so the number logged is the one the slider's event
  // passes on.
  void Volume(float v) { calls.push_back(fmt::format("Volume {}", v)); }
};
int Director::levelno = 0;
std::vector<std::string> Director::calls;

// The strings given here are the names that scene texts use and that the expected error messages
// quote, such as "Phase (Intro, Play)". Renaming one means changing both.
void RegisterDirector() {
  reflect::RegisterEngineComponents(Types());
  auto& r = Types();
  r.Enum<Phase>("Phase", {{"Intro", 0}, {"Play", 1}});
  r.Record<Countdown>("Countdown")
      .Field("_CountdownTime", &Countdown::_CountdownTime)
      .Field("steps", &Countdown::steps);
  // Collider is not registered here although zone refers to it; it has to come from the engine's
  // own components, registered first.
  r.Component<Director>("Director")
      .Field("levelCount", &Director::levelCount)
      .Field("pace", &Director::pace)
      .Field("hard", &Director::hard)
      .Field("title", &Director::title)
      .Field("phase", &Director::phase)
      .Field("offset", &Director::offset)
      .Field("scene_lvl_1", &Director::scene_lvl_1)
      .Field("caption", &Director::caption)
      .Field("pivot", &Director::pivot)
      .Field("zone", &Director::zone)
      .Field("_LoadingAdStuff", &Director::_LoadingAdStuff)
      .Field("stages", &Director::stages)
      .Field("music", &Director::music)
      .Field("onDone", &Director::onDone)
      .StaticField("levelno", &Director::levelno)
      .Method("LevelFnction", &Director::LevelFnction)
      .Method("Home", &Director::Home)
      .Method("Volume", &Director::Volume);
}

// References point forward on purpose: the button under Canvas binds to Director, and Director
// refers into Hidden, both of which come later in the list. They can be resolved only once the
// whole scene's objects are known. The comments at the top, and before Hidden, check that comments
// are accepted too.
const char* kGoodScene = R"(// The menu, as a designer would write it.
{
  "objects": [
    {
      "name": "Canvas",
      "components": [{"type": "Canvas"}],
      "children": [
        {
          "name": "Title",
          "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "sizeDelta": [0, 120]},
          "components": [{"type": "Text", "fields": {"text": "Sitework", "alignment": "UpperCenter"}}]
        },
        {
          "name": "Play", "tag": "MenuButton",
          "components": [
            {"type": "Image"},
            {"type": "Button", "fields": {
              "interactable": false,
              "onClick": [
                {"object": "Director", "component": "Director", "operation": "LevelFnction", "argument": 2},
                {"object": "Director", "component": "Director", "operation": "Home"}
              ]
            }}
          ]
        },
        {
          "name": "Music",
          "components": [{"type": "Slider", "fields": {
            "maxValue": 2, "value": 1.5,
            "onValueChanged": [{"object": "Director", "component": "Director", "operation": "Volume"}]
          }}]
        }
      ]
    },
    {
      "name": "Director",
      "position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2],
      "components": [
        {"type": "Director", "fields": {
          "levelCount": 5, "pace": 0.25, "hard": true, "title": "Dig", "phase": "Play", "offset": [4, 5],
          "scene_lvl_1": ["Canvas/Play", null, "Hidden/Marker"],
          "caption": "Canvas/Title",
          "pivot": "Hidden",
          "zone": "Hidden/Marker",
          "_LoadingAdStuff": {"_CountdownTime": 1.5},
          "stages": [{"steps": [1, 2]}, {}],
          "music": "menu_theme",
          "onDone": [{"object": "Director", "component": "AudioSource", "operation": "Play"}]
        }},
        {"type": "AudioSource", "enabled": false, "fields": {"clip": {"name": "click", "length": 0.2}, "volume": 0.5}}
      ]
    },
    /* kept hidden until the level needs it */
    {"name": "Hidden", "active": false, "children": [
      {"name": "Marker", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 1, 2]}}]}
    ]}
  ]
}
)";

// Gives each test a fresh world that knows the test's types and an empty call log. Loading text
// does not need the world; tests that look at built objects go through Launch first.
class SceneLoaderTest : public ::testing::Test {
 protected:
  // Types are registered before the world is handed the registry, and the log is emptied because
  // it is static and would still hold an earlier test's calls.
  void SetUp() override {
    RegisterDirector();
    world.SetRegistry(Types());
    Director::calls.clear();
  }
  // Builds the scene into a launched world.
  void Launch(const SceneDefinition& scene) {
    // A build list of a single scene, so launching the world has just this one to open.
    world.SetBuildList({scene});
    world.Launch();
  }
  World world;
};

Ref<GameObject> Child(const GameObject& parent, std::string_view name) { return parent.FindChild(name); }

// Looks at top-level objects alone and returns the first of that name, or an empty Ref when there
// is none, so callers test the result before they use it.
Ref<GameObject> Root(World& world, std::string_view name) {
  for (auto& root : world.sceneRoots())
    if (root->name() == name) return Ref<GameObject>(root);
  return {};
}

}  // namespace

TEST_F(SceneLoaderTest, AGoodSceneBuildsItsObjectsAndValues) {
  Launch(LoadSceneText(Types(), kGoodScene, "menu.json", "Mainmanu"));
  // Canvas, Director and Hidden; the nested objects must not turn up as roots.
  ASSERT_EQ(world.sceneRoots().size(), 3u);
  auto canvas = Root(world, "Canvas");
  auto director = Root(world, "Director");
  auto hidden = Root(world, "Hidden");
  // Stops the test here if a root is missing, since the lines below dereference all three.
  ASSERT_TRUE(canvas && director && hidden);
  auto play = Child(*canvas, "Play");
  auto marker = Child(*hidden, "Marker");
  EXPECT_EQ(play->tag(), "MenuButton");
  EXPECT_FALSE(hidden->activeSelf());
  // Marker has no "active" key of its own; it is inactive because its parent Hidden is.
  EXPECT_FALSE(marker->activeInHierarchy());

  auto title = Child(*canvas, "Title");
  // The components list of Title names no RectTransform; it comes from the object's "rect" key.
  auto rect = title->GetComponent<RectTransform>();
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->anchorMin, glm::vec2(0, 1));
  EXPECT_EQ(rect->sizeDelta, glm::vec2(0, 120));
  EXPECT_EQ(title->GetComponent<Text>()->alignment, TextAnchor::UpperCenter);

  Transform& pose = director->transform();
  EXPECT_EQ(pose.localPosition(), glm::vec3(1, 2, 3));
  // The angle is compared within a thousandth of a degree, while position and scale must match
  // exactly.
  EXPECT_NEAR(pose.localEulerAngles().y, 90.0f, 1e-3);
  EXPECT_EQ(pose.localScale(), glm::vec3(2));

  auto d = director->GetComponent<Director>();
  EXPECT_EQ(d->levelCount, 5);
  EXPECT_FLOAT_EQ(d->pace, 0.25f);
  EXPECT_TRUE(d->hard);
  EXPECT_EQ(d->title, "Dig");
  EXPECT_EQ(d->phase, Phase::Play);
  EXPECT_EQ(d->offset, glm::vec2(4, 5));
  // The null in the middle keeps its place as an empty reference. Were it dropped, Hidden/Marker
  // would move from index 2 to index 1.
  ASSERT_EQ(d->scene_lvl_1.size(), 3u);
  EXPECT_EQ(d->scene_lvl_1[0].get(), play.get());
  EXPECT_FALSE(d->scene_lvl_1[1]);
  // An inactive object can still be referred to: Marker lies under Hidden, which is switched off.
  EXPECT_EQ(d->scene_lvl_1[2].get(), marker.get());
  // For a field that refers to a component, the file still writes an object's path, and the loader
  // picks the component of the field's type there: "Canvas/Title" gives the Text on Title.
  EXPECT_EQ(d->caption.get(), title->GetComponent<Text>().get());
  EXPECT_EQ(d->pivot.get(), &hidden->transform());
  // The field asks for a Collider and Marker holds a BoxCollider, so a component of a derived type
  // satisfies the reference.
  EXPECT_EQ(d->zone.get(), marker->GetComponent<BoxCollider>().get());
  EXPECT_FLOAT_EQ(d->_LoadingAdStuff._CountdownTime, 1.5f);
  ASSERT_EQ(d->stages.size(), 2u);
  EXPECT_EQ(d->stages[0].steps, (std::vector<int>{1, 2}));
  EXPECT_FLOAT_EQ(d->stages[1]._CountdownTime, 3.0f);  // what the file leaves out keeps its default
  EXPECT_EQ(d->music->name, "menu_theme");
  auto source = director->GetComponent<AudioSource>();
  // "enabled" stands beside "type" in the file and not among the fields, so it takes a path of its
  // own through the loader.
  EXPECT_FALSE(source->enabled());
  EXPECT_EQ(source->clip->name, "click");
  EXPECT_FLOAT_EQ(source->clip->length, 0.2f);
  EXPECT_TRUE(marker->GetComponent<BoxCollider>()->isTrigger);

  auto button = play->GetComponent<Button>();
  EXPECT_FALSE(button->interactable);
  // The event is invoked directly, so its bindings run although the button is not interactable.
  // Both must run in file order, first LevelFnction with 2, then Home.
  button->onClick.Invoke();
  auto slider = Child(*canvas, "Music")->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 1.5f);
  slider->SetValue(0.5f);
  // Exactly three calls: setting the slider to 1.5 while loading must not have announced itself,
  // or a "Volume 1.5" would come first.
  EXPECT_EQ(Director::calls, (std::vector<std::string>{"LevelFnction 2", "Home", "Volume 0.5"}));

  // Values read back as the file wrote them.
  const auto* info = Types().Find("Director");
  // Reading goes the other way from loading: references come back as paths and the empty one as
  // null, and a binding that was written without an argument comes back without that key.
  EXPECT_EQ(reflect::ResolvePath(*info, d.get(), "scene_lvl_1").Get(),
            reflect::Json::parse(R"(["Canvas/Play", null, "Hidden/Marker"])"));
  EXPECT_EQ(reflect::ResolvePath(*info, d.get(), "onDone").Get(),
            reflect::Json::parse(R"([{"object": "Director", "component": "AudioSource", "operation": "Play"}])"));
}

// One faulty scene text together with where and how the loader must report it. The case's own
// name, in what, appears just in the failure output.
struct BadScene {
  const char* what;
  const char* text;
  // Counted from 1. The texts hold line breaks so that the fault is not on the first line in every
  // case.
  int line;
  // Leads to the value at fault: an unknown key is part of the path, while for a missing key the
  // path ends at the object that lacks it. It is empty when the text is not valid JSON or when the
  // whole scene has the wrong shape.
  const char* path;
  // A piece of the message and not all of it, so the wording around it may change.
  const char* problem;
};

const BadScene kBadScenes[] = {
    {"invalid JSON", "{\n \"objects\": [\n  {\"name\": \"A\"}\n  {\"name\": \"B\"}\n ]\n}", 4, "",
     "invalid JSON: syntax error"},
    {"number too large", "{\"objects\": [{\"name\": \"A\",\n \"position\": [1e999, 0, 0]}]}", 2, "",
     "invalid JSON: number overflow parsing '1e999'"},
    {"not an object", "[1]", 1, "", "a scene is an object"},
    {"unknown scene key", "{\"objects\": [], \"objets\": []}", 1, "/objets", "unknown key 'objets'"},
    {"object without a name", "{\"objects\": [\n {\"tag\": \"x\"}\n]}", 2, "/objects/0", "an object needs a name"},
    {"name with a slash", "{\"objects\": [{\"name\": \"a/b\"}]}", 1, "/objects/0/name", "holds a '/'"},
    {"unknown object key", "{\"objects\": [{\"name\": \"A\",\n \"postion\": [0,0,0]}]}", 2, "/objects/0/postion",
     "unknown key 'postion'"},
    {"wrong pose", "{\"objects\": [{\"name\": \"A\", \"euler\": [0, 90]}]}", 1, "/objects/0/euler",
     "Transform.localEulerAngles: expected a list of 3 numbers, got 2 elements"},
    {"unknown component type", "{\"objects\": [{\"name\": \"A\",\n \"components\": [{\"type\": \"Dirctor\"}]}]}", 2,
     "/objects/0/components/0/type", "unknown component type 'Dirctor'"},
    {"component without type", "{\"objects\": [{\"name\": \"A\", \"components\": [{}]}]}", 1, "/objects/0/components/0",
     "a component needs a type"},
    {"a second transform", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Transform\"}]}]}", 1,
     "/objects/0/components/0/type", "every object has its Transform"},
    {"abstract type", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Collider\"}]}]}", 1,
     "/objects/0/components/0/type", "Collider cannot be added"},
    {"unknown field",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Director\", \"fields\": {\n\n \"levels\": "
     "5}}]}]}",
     3, "/objects/0/components/0/fields/levels", "Director has no field 'levels'"},
    {"static field",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Director\", \"fields\": {\"levelno\": 1}}]}]}", 1,
     "/objects/0/components/0/fields/levelno", "Director.levelno is static"},
    {"wrong value type",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Director\", \"fields\": {\"hard\": "
     "\"yes\"}}]}]}",
     1, "/objects/0/components/0/fields/hard", "Director.hard: expected true or false, got string"},
    {"wrong list element",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Director\", \"fields\": {\"stages\": [\n{},\n "
     "{\"steps\": [1,\n \"two\"]}]}}]}]}",
     4, "/objects/0/components/0/fields/stages/1/steps/1", "Director.stages: expected an integer, got string"},
    {"bad enum member",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Director\", \"fields\": {\"phase\": "
     "\"Outro\"}}]}]}",
     1, "/objects/0/components/0/fields/phase", "'Outro' is not one of Phase (Intro, Play)"},
    {"unknown record field",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Director\", \"fields\": {\"_LoadingAdStuff\": "
     "{\"time\": 1}}}]}]}",
     1, "/objects/0/components/0/fields/_LoadingAdStuff/time", "Countdown has no field 'time'"},
    {"reference to a missing object",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Director\", \"fields\": {\"scene_lvl_1\": "
     "[\"A\", \"B\"]}}]}]}",
     1, "/objects/0/components/0/fields/scene_lvl_1/1", "no object at 'B'"},
    {"reference by a child's bare name",
     "{\"objects\": [{\"name\": \"A\", \"children\": [{\"name\": \"B\"}], \"components\": [{\"type\": \"Director\", "
     "\"fields\": {\"scene_lvl_1\": [\"B\"]}}]}]}",
     1, "/objects/0/components/0/fields/scene_lvl_1/0", "no object at 'B'"},
    {"ambiguous reference",
     "{\"objects\": [{\"name\": \"B\"}, {\"name\": \"B\"}, {\"name\": \"A\", \"components\": [{\"type\": "
     "\"Director\", \"fields\": {\"scene_lvl_1\": [\"B\"]}}]}]}",
     1, "/objects/2/components/0/fields/scene_lvl_1/0", "'B' names 2 objects"},
    {"component reference to an object without it",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Director\", \"fields\": {\"caption\": "
     "\"A\"}}]}]}",
     1, "/objects/0/components/0/fields/caption", "'A' has no Text component"},
    {"binding to an unknown operation",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Button\", \"fields\": {\"onClick\": "
     "[{\"object\": \"A\", \"component\": \"Director\", \"operation\": \"Levels\"}]}}, {\"type\": \"Director\"}]}]}",
     1, "/objects/0/components/0/fields/onClick/0/operation", "Director has no operation 'Levels'"},
    {"binding with the wrong argument count",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Button\", \"fields\": {\"onClick\": "
     "[{\"object\": \"A\", \"component\": \"Director\", \"operation\": \"LevelFnction\"}]}}, {\"type\": "
     "\"Director\"}]}]}",
     1, "/objects/0/components/0/fields/onClick/0/operation", "Director.LevelFnction does not take zero arguments"},
    {"binding with an argument of the wrong type",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Button\", \"fields\": {\"onClick\": "
     "[{\"object\": \"A\", \"component\": \"Director\", \"operation\": \"LevelFnction\", \"argument\": \"two\"}]}}, "
     "{\"type\": \"Director\"}]}]}",
     1, "/objects/0/components/0/fields/onClick/0/argument", "'two' is not an integer"},
    {"binding to a missing object",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Button\", \"fields\": {\"onClick\": "
     "[{\"object\": \"Menu\", \"component\": \"Director\", \"operation\": \"Home\"}]}}]}]}",
     1, "/objects/0/components/0/fields/onClick/0/object", "no object at 'Menu'"},
    {"binding to an object without the component",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Button\", \"fields\": {\"onClick\": "
     "[{\"object\": \"A\", \"component\": \"Director\", \"operation\": \"Home\"}]}}]}]}",
     1, "/objects/0/components/0/fields/onClick/0/object", "'A' has no Director component"},
    {"binding without an operation",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Button\", \"fields\": {\"onClick\": "
     "[{\"object\": \"A\", \"component\": \"Director\"}]}}]}]}",
     1, "/objects/0/components/0/fields/onClick/0", "a binding needs 'operation'"},
};

TEST_F(SceneLoaderTest, EveryKindOfBadSceneGetsItsClearError) {
  for (const BadScene& c : kBadScenes) {
    try {
      LoadSceneText(Types(), c.text, "bad.json", "Bad");
      // Reached when nothing was thrown. It records the failure and goes on, so one accepted text
      // does not hide the results of the cases after it.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const SceneError& e) {
      EXPECT_EQ(e.file(), "bad.json") << c.what;
      EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
      EXPECT_EQ(e.jsonPath(), c.path) << c.what << ": " << e.what();
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

// A large file has its root objects read and checked side by side. Blanks after the list's
// opening make a small scene large and leave every line and path as they were.
std::string Large(std::string text) {
  // Blanks without a line break, so that line numbers cannot move.
  std::string blanks(40000, ' ');
  auto list = text.find("\"objects\": [");
  // A text without such a list, like "[1]", gets the blanks in front instead and becomes large all
  // the same.
  if (list == std::string::npos) return blanks + text;
  // The searched text "objects": [ is 12 characters long, so the blanks go in right after the
  // bracket, where JSON allows them.
  return text.insert(list + 12, blanks);
}

// 24 root objects of about 2 KB each, some of them replaced: text enough for several parts.
std::string ManyRoots(const std::map<int, std::string>& replaced = {}) {
  std::string text = "{\"objects\": [\n";
  for (int i = 0; i < 24; ++i) {
    auto it = replaced.find(i);
    // Each standard root refers to R0 and R23, the first and the last, so its references reach
    // roots that may be read in another part. Replacing either of those two breaks the references
    // of the rest.
    text += it != replaced.end() ? it->second
                                 : fmt::format(R"({{"name": "R{}", "components": [{{"type": "Director", "fields": )"
                                               R"({{"title": "{}", "scene_lvl_1": ["R0", "R23"]}}}}]}})",
                                               i, std::string(2000, 'x'));
    // No comma after the last root, since that would be a syntax error.
    text += i < 23 ? ",\n" : "\n";
  }
  return text + "]}";
}

// Turns the outcome into a string that can be compared, so a text refused in one form and accepted
// in the other shows up as a difference.
std::string ErrorOf(const std::string& text) {
  try {
    LoadSceneText(Types(), text, "bad.json", "Bad");
  } catch (const SceneError& e) {
    return e.what();
  }
  return "accepted";
}

TEST_F(SceneLoaderTest, ALargeSceneReadInPartsHasTheValuesAndErrorsOfOneReadWhole) {
  // The same scene as in the test above, now large. The checks concentrate on references between
  // roots, which is where reading in parts could lose something.
  Launch(LoadSceneText(Types(), Large(kGoodScene), "menu.json", "Mainmanu"));
  ASSERT_EQ(world.sceneRoots().size(), 3u);
  auto canvas = Root(world, "Canvas");
  auto marker = Child(*Root(world, "Hidden"), "Marker");
  auto d = Root(world, "Director")->GetComponent<Director>();
  ASSERT_TRUE(canvas && marker && d);
  ASSERT_EQ(d->scene_lvl_1.size(), 3u);
  EXPECT_EQ(d->scene_lvl_1[0].get(), Child(*canvas, "Play").get());
  EXPECT_EQ(d->scene_lvl_1[2].get(), marker.get());
  EXPECT_EQ(d->caption.get(), Child(*canvas, "Title")->GetComponent<Text>().get());

  // Whole messages are compared, so file, line, path and problem must all agree between the large
  // text and the small one.
  for (const BadScene& c : kBadScenes) EXPECT_EQ(ErrorOf(Large(c.text)), ErrorOf(c.text)) << c.what;

  // The unreplaced text must load; otherwise the errors below might not come from the replaced
  // roots.
  EXPECT_NO_THROW(LoadSceneText(Types(), ManyRoots(), "many.json", "Many"));
  // The name is valid and the misspelt key is the one fault, so the error can come only from the
  // check of keys.
  const std::string unknownKey = R"({"name": "R", "postion": 1})";
  // Every key is right here; the fault appears only when the reference is looked up.
  const std::string missingRef =
      R"({"name": "R", "components": [{"type": "Director", "fields": {"scene_lvl_1": ["Nowhere"]}}]})";
  struct Case {
    const char* what;
    std::map<int, std::string> replaced;
    const char* error;
  } cases[] = {
      {"the first of two unknown keys",
       {{5, unknownKey}, {20, unknownKey}},
       "bad.json:7: /objects/5/postion: unknown key 'postion'"},
      {"the first of two bad references",
       {{3, missingRef}, {21, missingRef}},
       "bad.json:5: /objects/3/components/0/fields/scene_lvl_1/0: Director.scene_lvl_1: no object at 'Nowhere'"},
      {"any bad key before any bad value",
       {{0, missingRef}, {22, unknownKey}},
       "bad.json:24: /objects/22/postion: unknown key 'postion'"},
      {"bad JSON anywhere before any bad key",
       {{2, unknownKey}, {22, R"({"name": tru})"}},
       "bad.json:24: invalid JSON: syntax error while parsing value - invalid literal"},
  };
  // Only as much of the message as the case spells out is compared, which leaves the rest of the
  // JSON library's wording free.
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf(ManyRoots(c.replaced)).substr(0, std::strlen(c.error)), c.error) << c.what;
}

// The JSON library quotes all it read of a bad token; a long string is cut to a short excerpt.
TEST_F(SceneLoaderTest, ABadLongStringIsQuotedAsAShortExcerpt) {
  try {
    // A raw control character is not allowed inside a JSON string, so the library fails after
    // taking in 200000 letters, all of which it would quote.
    LoadSceneText(Types(), "{\"objects\": [{\"name\": \"" + std::string(200000, 'z') + "\x01\"}]}", "bad.json", "Bad");
    FAIL();
  } catch (const SceneError& e) {
    EXPECT_LT(std::string(e.what()).size(), 300u) << e.what();
    // The excerpt is the opening quote and 59 letters, 60 characters in all, followed by three
    // dots.
    EXPECT_NE(std::string(e.what()).find("last read: '\"" + std::string(59, 'z') + "...'"), std::string::npos)
        << e.what();
  }
}

TEST_F(SceneLoaderTest, TheMessageNamesFileLinePathAndProblemInOneLine) {
  try {
    LoadSceneText(Types(), "{\"objects\": [\n {\"name\": 3}]}", "scenes/Menu.json", "Menu");
    FAIL();
  } catch (const SceneError& e) {
    // The one test that pins the complete message: file, line, path and problem in this order,
    // with the type that was found in place of a text.
    EXPECT_STREQ(e.what(), "scenes/Menu.json:2: /objects/0/name: a name is a non-empty text, got number");
  }
}

TEST_F(SceneLoaderTest, HierarchiesDeeperThanAHundredLevelsAreRefused) {
  // The brackets are balanced and every object has its name, so the depth of 150 is the only thing
  // to refuse.
  std::string text = "{\"objects\": [";
  for (int i = 0; i < 150; ++i) text += "{\"name\": \"n\", \"children\": [";
  for (int i = 0; i < 150; ++i) text += "]}";
  text += "]}";
  EXPECT_THROW(LoadSceneText(Types(), text, "deep.json", "Deep"), SceneError);
}

// Adds a folder on disk for tests that read real files. What they write lies side by side there,
// because a build list names scenes that are looked up next to it.
class SceneFilesTest : public SceneLoaderTest {
 protected:
  void SetUp() override {
    SceneLoaderTest::SetUp();
    // The folder carries the test's name, so tests of this fixture that run at the same time in
    // separate processes do not touch each other's files.
    folder = std::filesystem::temp_directory_path() /
             ("sitework-scenes-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an earlier run may have left if it ended before TearDown.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  // Removing does not follow symbolic links, so a link to a device goes and the device stays.
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string Write(const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is returned. A file of the same name is overwritten, which lets tests reuse
    // build.json.
    std::ofstream(folder / name) << text;
    return (folder / name).string();
  }
  std::filesystem::path folder;
};

TEST_F(SceneFilesTest, TheBuildListNamesScenesInBuildOrder) {
  Write("Start.json", "{\"objects\": [{\"name\": \"Boot\"}]}");
  Write("Mainmanu.json", "{\"objects\": [{\"name\": \"Canvas\"}]}");
  // The list holds bare names without ".json", and it may have comments just as a scene may.
  auto scenes = LoadBuildList(Types(), Write("build.json", "// build order\n{\"scenes\": [\"Start\", \"Mainmanu\"]}"));
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0].name, "Start");
  EXPECT_EQ(scenes[1].name, "Mainmanu");
  world.SetBuildList(scenes);
  world.Launch();
  world.LoadScene("Mainmanu");
  // The scene asked for is looked at after a frame has passed, not straight after the call.
  world.Tick(0.016);
  EXPECT_EQ(world.activeSceneName(), "Mainmanu");
  EXPECT_TRUE(Root(world, "Canvas"));
}

TEST_F(SceneFilesTest, MissingAndBadFilesAreNamed) {
  std::string missing = (folder / "Nowhere.json").string();
  try {
    LoadSceneFile(Types(), missing);
    FAIL();
  } catch (const SceneError& e) {
    EXPECT_EQ(e.file(), missing);
    // Zero stands for no line at all, as there is no text to point into.
    EXPECT_EQ(e.line(), 0);
    EXPECT_NE(e.problem().find("cannot read the file"), std::string::npos);
  }

  // Start exists and is good, so the cases that list it fail for the fault they are about and not
  // for a missing file.
  Write("Start.json", "{\"objects\": []}");
  struct Case {
    const char* list;
    int line;
    const char* problem;
  } cases[] = {
      {"{\"scenes\": [\"Start\",\n \"Splash\"]}", 2, "no scene file"},
      {"{\"scenes\": [\"Start\", \"Start\"]}", 1, "listed twice"},
      {"{\"scenes\": [\"../Start\"]}", 1, "may not start with '.'"},
      {"{\"scenes\": [\"sub/Start\"]}", 1, "holds '/'"},
      {"{\"scenes\": []}", 1, "at least one scene"},
      {"{\"scene\": [\"Start\"]}", 1, "unknown key 'scene'"},
      {"{\"scenes\": [\"Start\"]", 1, "invalid JSON"},
  };
  for (const Case& c : cases) {
    std::string list = Write("build.json", c.list);
    try {
      LoadBuildList(Types(), list);
      ADD_FAILURE() << c.list;
    } catch (const SceneError& e) {
      EXPECT_EQ(e.file(), list);
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
    }
  }

  // A bad scene named by a good list is reported in its own file.
  std::string broken =
      Write("Broken.json", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}]}");
  try {
    LoadBuildList(Types(), Write("build.json", "{\"scenes\": [\"Start\", \"Broken\"]}"));
    FAIL();
  } catch (const SceneError& e) {
    // Start loads without fault, so this also shows that the error names the right one of two
    // files.
    EXPECT_EQ(e.file(), broken);
  }

  // Something else in a scene file's place is named for what it is, not reported missing.
  std::filesystem::create_directory(folder / "Folder.json");
  // Opening a pipe that nobody writes to waits without end, so the loader has to find out what it
  // has before it opens it; otherwise this test would hang rather than fail.
  ASSERT_EQ(::mkfifo((folder / "Pipe.json").c_str(), 0600), 0);
  // Reading this device never reaches an end. The expected message speaks of a device, so the kind
  // is that of the link's target and not of the link.
  std::filesystem::create_symlink("/dev/zero", folder / "Zero.json");
  const struct {
    const char* scene;
    const char* problem;
  } kinds[] = {
      {"Folder", "Folder.json is a folder, not a file"},
      {"Pipe", "Pipe.json is a pipe, not a regular file"},
      {"Zero", "Zero.json is a device, not a regular file"},
  };
  for (const auto& kind : kinds) {
    try {
      // The doubled braces are fmt's way to write a single one, giving {"scenes": ["Folder"]}.
      LoadBuildList(Types(), Write("build.json", fmt::format("{{\"scenes\": [\"{}\"]}}", kind.scene)));
      ADD_FAILURE() << kind.scene;
    } catch (const SceneError& e) {
      EXPECT_NE(e.problem().find(std::string("the scene file ") + folder.string() + "/" + kind.problem),
                std::string::npos)
          << e.what();
    }
  }
}

// The page reads the scene files a step apiece: the same scenes, or the same first problem, as
// reading them side by side.
TEST_F(SceneFilesTest, AFileAtATimeGivesWhatTheWholeListGives) {
  Write("Start.json", "{\"objects\": [{\"name\": \"Boot\"}]}");
  Write("Mainmanu.json", "{\"objects\": [{\"name\": \"Canvas\"}]}");
  Write("Broken.json", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}]}");
  // Reduces a reader to one string, the scene names or the error message, so that two ways of
  // reading can be compared as a whole. Both returns must be std::string because the return type
  // is deduced.
  auto outcome = [](auto read) {
    try {
      std::string names;
      for (const SceneDefinition& scene : read()) names += scene.name + " ";
      return names;
    } catch (const SceneError& e) {
      return std::string("error: ") + e.what();
    }
  };
  const char* lists[] = {
      "{\"scenes\": [\"Start\", \"Mainmanu\"]}",
      "{\"scenes\": [\"Start\", \"Broken\", \"Mainmanu\"]}",
      "{\"scenes\": [\"Broken\", \"Nowhere\"]}",  // the bad file comes before the bad entry
      "{\"scenes\": [\"Start\", \"Start\"]}",
      "{\"scenes\": [\"Nowhere\"]}",
      "{\"scenes\": []}",
  };
  for (const char* text : lists) {
    std::string list = Write("build.json", text);
    std::string whole = outcome([&] { return LoadBuildList(Types(), list); });
    // The reader is built inside the lambda so that an error thrown by its constructor is caught
    // and compared like one from Next.
    std::string stepwise = outcome([&] {
      BuildListReader reader(Types(), list);
      // The work is done in the condition: Next is called until it returns false, and only then
      // are the scenes taken.
      while (reader.Next()) {}
      return reader.Take();
    });
    EXPECT_EQ(stepwise, whole) << text;
  }
  // Checks an actual value once; the comparisons above would also hold if both ways gave the same
  // wrong answer.
  EXPECT_EQ(outcome([&] { return LoadBuildList(Types(), Write("build.json", lists[0])); }), "Start Mainmanu ");

  // One file a call: two files, two calls.
  BuildListReader reader(Types(), Write("build.json", lists[0]));
  // The result tells whether files are left after this call: true after Start, false after
  // Mainmanu.
  EXPECT_TRUE(reader.Next());
  EXPECT_FALSE(reader.Next());
  // A call past the end does no harm: it returns false again and leaves the two scenes ready to be
  // taken.
  EXPECT_FALSE(reader.Next());
  EXPECT_EQ(reader.Take().size(), 2u);
}

namespace {

// A type only a registry of the test's own knows.
class Tool : public Component {
 public:
  // Set from the scene, so it shows whether references are resolved with the registry that knows
  // this type.
  Ref<Text> label;
  static std::vector<std::string> uses;
  // Logs the label's text with the number, or "none" if the reference was left empty, so one entry
  // proves both the reference and the binding's argument.
  void Use(int n) { uses.push_back(fmt::format("{} {}", label ? label->text : "none", n)); }
  // Throws on purpose, to make the world write an error line that must name this type.
  void Start() override { throw std::runtime_error("broken tool"); }
};
std::vector<std::string> Tool::uses;

// Bench's label gives the text "saw" and Go's button passes 3, so a click that reaches Use is
// logged as "saw 3".
constexpr const char* kToolScene = R"({"objects": [
  {"name": "Label", "rect": {}, "components": [{"type": "Text", "fields": {"text": "saw"}}]},
  {"name": "Bench", "components": [{"type": "Tool", "fields": {"label": "Label"}}]},
  {"name": "Go", "rect": {}, "components": [{"type": "Image"}, {"type": "Button", "fields": {"onClick": [
    {"object": "Bench", "component": "Tool", "operation": "Use", "argument": 3}]}}]}
]})";

}  // namespace

// The scene reader, its references and bindings, and the world's error lines all use the
// registry they are given: one that knows a type reads it, another refuses it.
TEST(SceneRegistry, ReadersAndTheWorldUseTheRegistryTheyAreGiven) {
  // Two registries apart from the one the other tests share, alike except that the first knows
  // Tool.
  reflect::Registry own;
  reflect::RegisterEngineComponents(own);
  own.Component<Tool>("Tool").Field("label", &Tool::label).Method("Use", &Tool::Use);
  reflect::Registry other;
  reflect::RegisterEngineComponents(other);
  try {
    // Tool is already registered in the other registry at this point, so its refusal here shows
    // that nothing leaks between the two.
    LoadSceneText(other, kToolScene, "tools.json", "Tools");
    FAIL();
  } catch (const SceneError& e) {
    EXPECT_EQ(e.problem(), "unknown component type 'Tool'");
  }

  std::vector<std::string> errors;
  // The sink holds a reference to the local list of errors, so the previous one must be put back
  // before this test ends.
  auto previous = Log::SetSink([&](LogKind kind, std::string_view line) {
    if (kind == LogKind::Error) errors.emplace_back(line);
  });
  World world;
  world.SetRegistry(own);
  world.SetBuildList({LoadSceneText(own, kToolScene, "tools.json", "Tools")});
  world.Launch();
  // Start has thrown by the end of this frame; the world must turn that into an error line and not
  // let it out of Tick.
  world.Tick(1.0 / 60);
  Tool::uses.clear();
  // The binding is expected to work even though Start failed on the same component.
  world.FindObject("Go")->GetComponent<Button>()->onClick.Invoke();
  // Restored before the checks, because a failing ASSERT returns at once and would leave the sink
  // pointing at a list that is gone.
  Log::RestoreSinks(std::move(previous));
  EXPECT_EQ(Tool::uses, (std::vector<std::string>{"saw 3"}));
  // Exactly one line: the failed Start is reported once, and loading and clicking add no errors.
  // It is an ASSERT because the next line reads the first element.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("(Tool.Start on 'Bench')"), std::string::npos) << errors[0];
}
