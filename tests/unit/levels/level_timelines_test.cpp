// Every switch of the staging timelines, frame by frame: each object, panel, vehicle, the music
// and the components the scripts enable are watched, and every change is listed with its time.
// A wrong element index, a missing action or a wrong wait shows up as a line of difference.
#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "level_fixture.h"

namespace leveltest {
namespace {

using M = game::Gamemanager;

// Turns the given entries on; every index must exist in the list, as nothing is checked here.
void SwitchOn(const ObjectList& list, std::initializer_list<int> entries) {
  for (int i : entries) list[static_cast<std::size_t>(i)]->SetActive(true);
}

// Turns a run of the game into text that can be compared. `Watch` builds one yes/no probe per
// watched thing and stores its state, `Run` ticks the world and lets `Record` write a line for
// each probe that flipped, and `Seen` and `Expected` bring both sides to the same format and
// order, so one string comparison covers the whole timeline.
class Timelines : public LevelTest {
 protected:
  // Watches everything the scripts can switch; the state at this moment is the baseline.
  void Watch() {
    // Probes are rebuilt from nothing, so a second call does not watch things twice.
    probes_.clear();
    auto& m = gm();
    // The prefixes become part of the line: entry 7 of the first list is written "lvl1[7]" in the
    // expected timelines.
    const std::pair<const char*, ObjectList*> lists[] = {{"lvl1", &m.scene_lvl_1},
                                                         {"lvl2", &m.scene_lvl_2},
                                                         {"lvl3", &m.scene_lvl_3},
                                                         {"lvl4", &m.scene_lvl_4},
                                                         {"lvl5", &m.scene_lvl_5}};
    for (auto [prefix, list] : lists)
      for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string name = std::string(prefix) + "[" + std::to_string(i) + "]";
        Object(name, (*list)[i]);
        // A component gets a probe only if the object has it at this moment; one added later goes
        // unnoticed.
        Enable<engine::Animator>(name + ".Animator", (*list)[i]);
        Enable<engine::AudioSource>(name + ".AudioSource", (*list)[i]);
        Enable<game::ObjectRotation>(name + ".ObjectRotation", (*list)[i]);
      }
    for (std::size_t i = 0; i < m.levels.size(); ++i) Object("levels[" + std::to_string(i) + "]", m.levels[i]);
    // Each name is paired with a pointer to the member, so the loop below can read the field from
    // this manager. The probe keeps its own reference: a field pointed at another object
    // afterwards is not followed.
    const std::pair<const char*, Ref<GameObject> M::*> objects[] = {{"blk_pnl", &M::blk_pnl},
                                                                    {"blkPnl_2", &M::blkPnl_2},
                                                                    {"playerbtns", &M::playerbtns},
                                                                    {"complete_pnl", &M::complete_pnl},
                                                                    {"Start_engine", &M::Start_engine},
                                                                    {"AdLoadingpanel", &M::AdLoadingpanel},
                                                                    {"pausepanel", &M::pausepanel},
                                                                    {"skipLevel1", &M::skipLevel1},
                                                                    {"SkipFinish", &M::SkipFinish},
                                                                    {"Victroypnl", &M::Victroypnl},
                                                                    {"cranecontrol", &M::cranecontrol},
                                                                    {"car", &M::car},
                                                                    {"crane", &M::crane},
                                                                    {"Wheel_Loader", &M::Wheel_Loader},
                                                                    {"Dumper", &M::Dumper},
                                                                    {"Dumper2", &M::Dumper2},
                                                                    {"rcccam", &M::rcccam}};
    for (auto [name, field] : objects) Object(name, m.*field);
    // The probe holds the music source itself and not the manager; the source has to be set,
    // because the probe uses it without a check.
    auto music = m.gameplaymusic;
    probes_.push_back({"music", [music] { return music->isPlaying(); }});
    last_.clear();
    // Filled in the order of `probes_`, since `Record` pairs the two by index.
    for (auto& p : probes_) last_.push_back(p.second());
    changes_.clear();
    from_ = world->frameCount() < 0 ? 0 : Now();  // before the first frame: from the level start
  }

  // Notes the changes of the current frame, timed from the moment `Watch` was called.
  void Record() {
    // Compares states once per call, so something switched on and off again between two calls
    // leaves no line.
    for (std::size_t i = 0; i < probes_.size(); ++i) {
      const bool now = probes_[i].second();
      if (now == last_[i]) continue;
      // The new state becomes the one to compare with, so a change is written once and not in
      // every following frame.
      last_[i] = now;
      char line[96];
      // The time is padded with zeros to seven characters, 13.5 giving "013.500" and 5 giving
      // "005.000". Sorting the lines as text therefore sorts them by time, up to 999.999 s.
      std::snprintf(line, sizeof line, "%07.3f %c%s", Now() - from_, now ? '+' : '-', probes_[i].first.c_str());
      changes_.emplace_back(line);
    }
  }
  void Run(double seconds) {
    // The frame count is rounded to the nearest whole number, so a quotient that lands just under
    // it does not cost a frame. Recording after each tick dates a change to the frame it happened
    // in.
    for (long i = 0; i < std::lround(seconds / kFrame); ++i) {
      world->Tick(kFrame);
      Record();
    }
  }

  // The changes seen, one a line, in time order (within a frame, by name).
  std::string Seen() const { return Sorted(changes_); }
  // Rewrites short entries in the format of `Record`: "5 -lvl1[0]" becomes "005.000 -lvl1[0]". The
  // tests can thus list their lines in any order and without padding, but a name must not contain
  // a space, as reading stops there.
  static std::string Expected(const std::vector<const char*>& lines) {
    std::vector<std::string> all;
    for (const char* l : lines) {
      double at = 0;
      char what[80] = {};
      // The width of 79 leaves room in `what` for the closing zero.
      std::sscanf(l, "%lf %79s", &at, what);
      char line[96];
      std::snprintf(line, sizeof line, "%07.3f %s", at, what);
      all.emplace_back(line);
    }
    return Sorted(all);
  }

 private:
  // An empty or destroyed reference counts as off, so an object destroyed while it was on shows up
  // as a "-" line.
  void Object(const std::string& name, Ref<GameObject> o) {
    probes_.push_back({name, [o] { return o && o->activeSelf(); }});
  }
  // Looks the component up once, when watching starts. The object itself must exist, while a
  // missing component simply adds no probe.
  template <class C>
  void Enable(const std::string& name, const Ref<GameObject>& o) {
    auto c = o->GetComponent<C>();
    if (c) probes_.push_back({name, [c] { return c && c->enabled(); }});
  }
  // Works on its own copy, so `changes_` stays in the order of recording. Lines of equal time are
  // ordered by sign and then by name, as '+' sorts before '-'; the order in which a script
  // switches things within one frame is thus not tested.
  static std::string Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (auto& l : lines) out += l + "\n";
    return out;
  }

  // The name written to the timeline and the function that reads the present state.
  std::vector<std::pair<std::string, std::function<bool()>>> probes_;
  // The state at the last recording, one entry per probe.
  std::vector<bool> last_;
  std::vector<std::string> changes_;
  // The world time that the timelines count as zero.
  double from_ = 0;
};

// The entries the scene starts with switched on, so that switching them off shows.
void SceneStartState(M& m) {
  // Must run before `Watch`, or these switches would be reported as changes themselves. An entry
  // that is already off gives no line when a script switches it off: "5 -lvl1[0]" appears only
  // because entry 0 is on here.
  SwitchOn(m.scene_lvl_1, {0, 7, 15, 16, 18, 21, 26, 27, 28, 29});
  SwitchOn(m.scene_lvl_2, {5, 6, 7, 8, 9, 10});
  SwitchOn(m.scene_lvl_3, {1, 8});
  SwitchOn(m.scene_lvl_4, {0, 7, 8, 9, 11, 15});
  SwitchOn(m.scene_lvl_5, {1, 6});
}

TEST_F(Timelines, FirstLevelIntro) {
  // The baseline is taken inside the launch callback, before the first frame, so that what the
  // level start itself switches counts as a change.
  Launch(0, [this](M& m) {
    SceneStartState(m);
    Watch();
  });
  // Notes what the launch has switched, at time 0. Left to `Run`, "+levels[0]" would be found only
  // after a tick and carry a later time.
  Record();
  // The last change is due at 49 s; the 11 s after it prove that nothing more happens.
  Run(60);
  // Several things switch more than once, and each time needs its own line: lvl1[1] is on from 5
  // to 9 s and again from 13.5 to 15.5 s, and the car goes at 48 s and is back at 48.5 s.
  EXPECT_EQ(
      Seen(),
      Expected({
          "0 +levels[0]",   "5 +skipLevel1", "5 -lvl1[0]",       "5 +lvl1[1]",     "9 +lvl1[2]",    "9 -lvl1[1]",
          "13.5 -lvl1[2]",  "13.5 +lvl1[1]", "15.5 -lvl1[1]",    "15.5 +lvl1[3]",  "15.5 +lvl1[4]", "15.5 +lvl1[5]",
          "24.5 +lvl1[6]",  "24.5 -lvl1[3]", "24.5 -lvl1[4]",    "25.5 +blk_pnl",  "25.5 +lvl1[9]", "26 -lvl1[7]",
          "26 +lvl1[8]",    "26.5 -blk_pnl", "34.5 +blkPnl_2",   "36.5 -lvl1[8]",  "37 +car",       "37 -blkPnl_2",
          "37 +lvl1[10]",   "37 +lvl1[11]",  "44 -lvl1[15]",     "44 -lvl1[16]",   "44 +lvl1[13]",  "44 +lvl1[14]",
          "44 -lvl1[10]",   "48 +blk_pnl",   "48 -car",          "48.5 -lvl1[11]", "48.5 +car",     "48.5 +rcccam",
          "49 -skipLevel1", "49 -blk_pnl",   "49 +Start_engine", "49 +lvl1[24]",   "49 +music",
      }));
}

struct StartCase {
  // Counts from zero, while the test names count from one.
  int level;
  // Holds bare pointers, so the entries have to be string literals, which live as long as the
  // program.
  std::vector<const char*> timeline;
};
// GoogleTest finds this by its name and uses it to describe the parameter in a failure; without it
// the message would show the raw bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* out) { *out << "level index " << c.level; }

// Adds the parameter to the existing fixture, so the watching code serves both plain and
// parameterised tests.
class LevelStartTimeline : public Timelines, public ::testing::WithParamInterface<StartCase> {};

TEST_P(LevelStartTimeline, FollowsTheScript) {
  const StartCase& c = GetParam();
  Launch(c.level, [this](M& m) {
    SceneStartState(m);
    Watch();
  });
  Record();
  // The longest of these timelines ends at 11.5 s, which leaves 8.5 s in which an extra change
  // would be caught.
  Run(20);
  EXPECT_EQ(Seen(), Expected(c.timeline));
}

// Level index 0 is left to the test above because of its long intro. A minus at time 0, as for
// `playerbtns` with index 3, means that the object was on in the baseline. The last argument names
// the cases, index 1 becoming "Level2".
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelStartTimeline,
    ::testing::Values(StartCase{1, {"0 +levels[1]", "0 +music", "0 +Start_engine", "0 +crane", "0 +rcccam"}},
                      StartCase{2, {"0 +levels[2]", "0 +music", "0 +Start_engine", "0 +Wheel_Loader", "0 +rcccam"}},
                      StartCase{3, {"0 +levels[3]", "0 +music", "0 +cranecontrol", "0 -playerbtns"}},
                      StartCase{4,
                                {"0 +levels[4]", "0 +music", "0 +lvl5[0]", "5 -lvl5[0]", "10 +blk_pnl", "10 -lvl5[1]",
                                 "11 +Dumper2", "11 +rcccam", "11.5 -blk_pnl", "11.5 +Start_engine"}}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return "Level" + std::to_string(info.param.level + 1); });

// The level on the road, as the scene has it when the vehicle reaches its stage: the intro
// or the staged start skipped, music playing, the follow camera on, the driving buttons shown.
class Stages : public Timelines {
 protected:
  // Launches the level, stops its start script, sets up by hand what that script would have left
  // behind, and only then begins to watch. `more` can switch further entries on before the first
  // frame.
  Ref<GameObject> OnTheRoad(int level, std::function<void(M&)> more = {}) {
    Launch(level, [more](M& m) {
      SceneStartState(m);
      if (more) more(m);
    });
    // Indexed by level, so the order has to follow the level numbers.
    Ref<GameObject> M::*vehicles[] = {&M::car, &M::crane, &M::Wheel_Loader, &M::Dumper, &M::Dumper2};
    // Has to come before the baseline: a start script still running would mix its own steps into
    // the timeline, such as lvl5[1] going off at 10 s on level index 4.
    gm().StopAllCoroutines();
    auto vehicle = gm().*vehicles[level];
    vehicle->SetActive(true);
    gm().rcccam->SetActive(true);
    gm().playerbtns->SetActive(true);
    gm().gameplaymusic->Play();
    // Whatever this frame still switches belongs to the baseline, and time 0 is the moment after
    // it.
    Frames(1);
    Watch();
    return vehicle;
  }
  // Records right after entering, without a tick, so what the zone does at once is dated to the
  // moment of entry and not to the next frame.
  void Reach(const Ref<GameObject>& vehicle, const std::string& name) {
    auto zone = Zone(name);
    Enter(vehicle, zone);
    Record();
  }
};

// The times add up from the waits of the sequence: 0.5, 0.5, 2, 6.3, 4, 14, 7, 3 and 3 s give 0.5,
// 1, 3, 9.3, 13.3, 27.3, 34.3, 37.3 and 40.3 s. Changing one wait moves every later line.
TEST_F(Stages, FirstLevelEnding) {
  auto car = OnTheRoad(0);
  Reach(car, "finish");
  Run(45);
  EXPECT_EQ(Seen(), Expected({
                        "0 -playerbtns",
                        "0 +blk_pnl",
                        "0 -music",
                        "0.5 +SkipFinish",
                        "0.5 -rcccam",
                        "0.5 +lvl1[19]",
                        "1 -blk_pnl",
                        "3 +lvl1[17]",
                        "9.3 -lvl1[17]",
                        "9.3 +lvl1[25]",
                        "13.3 +lvl1[20]",
                        "13.3 -lvl1[21]",
                        "13.3 -lvl1[25]",
                        "13.3 +lvl1[18].Animator",
                        "13.3 +lvl1[18].AudioSource",
                        "13.3 +lvl1[26].ObjectRotation",
                        "13.3 +lvl1[27].ObjectRotation",
                        "13.3 +lvl1[28].ObjectRotation",
                        "13.3 +lvl1[29].ObjectRotation",
                        "27.3 -lvl1[18]",
                        "27.3 +lvl1[22]",
                        "27.3 +lvl1[23]",
                        "34.3 +lvl1[30]",
                        "37.3 -lvl1[22]",
                        "37.3 -lvl1[30]",
                        "37.3 +Victroypnl",
                        "40.3 -Victroypnl",
                        "40.3 +complete_pnl",
                        "40.3 -SkipFinish",
                    }));
}

TEST_F(Stages, CraneLevelFinishAndLift) {
  auto crane = OnTheRoad(1);
  Reach(crane, "finish");
  Run(1);
  // Starts the lift by a direct call, 1 s after the zone. The recording that follows must add
  // nothing, as the first step is due at 3 s.
  gm().Grill_lvl2();
  Record();
  Run(50);
  EXPECT_EQ(Seen(), Expected({
                        "0 -playerbtns",
                        "0 +blk_pnl",
                        "0.5 -rcccam",
                        "0.5 -blk_pnl",
                        "0.5 +lvl2[1]",
                        "0.5 +lvl2[4]",
                        // the lift, from 1 s: 2 s, then 2.3 s, 34 s, 4 s and 3 s
                        "3 +lvl2[6].Animator",
                        "3 +lvl2[2]",
                        "3 +lvl2[12]",
                        "3 +lvl2[5].Animator",
                        "3 +lvl2[5].AudioSource",
                        "3 +lvl2[7].ObjectRotation",
                        "3 +lvl2[8].ObjectRotation",
                        "3 +lvl2[9].ObjectRotation",
                        "3 +lvl2[10].ObjectRotation",
                        "5.3 +lvl2[3]",
                        "39.3 +lvl2[11]",
                        "39.3 -lvl2[2]",
                        "43.3 -lvl2[5].AudioSource",
                        "43.3 -lvl2[11]",
                        "43.3 -lvl2[1]",
                        "43.3 -music",
                        "43.3 +Victroypnl",
                        "46.3 -Victroypnl",
                        "46.3 +complete_pnl",
                    }));
}

TEST_F(Stages, LoaderLevelFinishAndThirdLevelFinish) {
  // These entries go off at "finishlvl3", which would leave no line if they were off before. In
  // play the "Backcam" zone switches them on.
  auto loader = OnTheRoad(2, [](M& m) { SwitchOn(m.scene_lvl_3, {4, 5, 7}); });
  Reach(loader, "finish");
  Run(10);
  // The first sequence ended at 5.5 s, so the two do not overlap. The buttons are still hidden
  // from the first zone, which is why the second adds no "-playerbtns".
  Reach(loader, "finishlvl3");
  Run(12);
  EXPECT_EQ(Seen(), Expected({
                        "0 -playerbtns",
                        "0 +lvl3[2]",
                        "0 -rcccam",
                        "5.5 -lvl3[2]",
                        "5.5 +rcccam",
                        "5.5 +lvl3[3]",
                        // "finishlvl3" at 10 s
                        "10 -lvl3[7]",
                        "10 -rcccam",
                        "10 -lvl3[4]",
                        "10 -lvl3[5]",
                        "10 -lvl3[8]",
                        "10 +lvl3[9]",
                        "10 +lvl3[6]",
                        "12 +lvl3[10]",
                        "16 -lvl3[10]",
                        "16 -music",
                        "16 +Victroypnl",
                        "19 -Victroypnl",
                        "19 +complete_pnl",
                        "19.5 -Wheel_Loader",
                    }));
}

TEST_F(Stages, ExcavatorLevelFinishAndTip) {
  auto dumper = OnTheRoad(3);
  Reach(dumper, "finish");
  Run(2);
  // The same call that starts the lift on level index 1 starts the tip here. It switches lvl4[13]
  // on at once, and the recording after it dates that to 2 s.
  gm().Grill_lvl2();
  Record();
  Run(10);
  EXPECT_EQ(Seen(), Expected({
                        "0 -playerbtns",
                        "0 +blk_pnl",
                        "1 -rcccam",
                        "1 +lvl4[14]",
                        "1.5 -blk_pnl",
                        "1.5 +lvl4[10]",
                        // the tip at 2 s: 1 s, 1 s, 4 s, 3 s
                        "2 +lvl4[13]",
                        "3 +lvl4[15].Animator",
                        "3 +lvl4[4]",
                        "3 -lvl4[11]",
                        "3 +lvl4[12]",
                        "4 +lvl4[16]",
                        "8 -music",
                        "8 +Victroypnl",
                        "11 -Victroypnl",
                        "11 +complete_pnl",
                    }));
}

TEST_F(Stages, FifthLevelTipAndFinish) {
  auto truck = OnTheRoad(4);
  Reach(truck, "dumper");
  Run(2);
  gm().Grill_lvl2();
  Record();
  Run(1);
  // Entered 1 s after the tip, while the buttons are back on, so hiding them gives a second
  // "-playerbtns". The panel follows 11 s later, at 14 s.
  Reach(truck, "finish");
  Run(12);
  EXPECT_EQ(Seen(), Expected({
                        "0 -playerbtns",
                        "1 +lvl5[3]",
                        // the tip at 2 s hands the truck on at once
                        "2 +playerbtns",
                        "2 +lvl5[4]",
                        // "finish" at 3 s
                        "3 -playerbtns",
                        "3 +lvl5[5]",
                        "3 -lvl5[6]",
                        "3 -lvl5[4]",
                        "3 -rcccam",
                        "11 -music",
                        "11 +Victroypnl",
                        "14 -Victroypnl",
                        "14 +complete_pnl",
                    }));
}

}  // namespace
}  // namespace leveltest
