/*
 * Turns the program's arguments into a CommandLine, answers help and version requests, and finds
 * and prepares the data folder. Parsing goes through the arguments once and stores options as they
 * come; the mode is chosen after the loop, so the order of options does not matter to it. Bad
 * input leaves as a UsageError. The folder work is two separate steps: DefaultDataDir only
 * computes a path, and EnsureDataDir touches the disk.
 */
#include "app/runner/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/input_file.h"

namespace runner {
namespace {

// T sets the first limit: from_chars reports a number too large for T as an error, and reads no
// minus sign for an unsigned T. The bounds min and max then narrow it further.
template <class T>
T ParseWhole(std::string_view option, std::string_view text, T min, T max) {
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text: "60x" reads as 60 but stops before the x, so it is
  // refused.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min || value > max)
    throw UsageError(
        fmt::format("{} takes a whole number from {} to {}, got \"{}\"", option, min, max, engine::Excerpt(text)));
  return value;
}

// --insets L,T,R,B: four sizes in dp, whole or not, none negative.
engine::SafeInsets ParseInsets(std::string_view text) {
  float sides[4] = {};
  std::string_view rest = text;
  for (int i = 0; i < 4; ++i) {
    // The first three parts must end at a comma and the fourth runs to the end of the text. With
    // "1,2,3,4,5" the fourth part is "4,5"; strtof stops at its comma, so the check on end refuses
    // it.
    std::size_t comma = i < 3 ? rest.find(',') : rest.size();
    std::string_view part = rest.substr(0, comma);
    // strtof, not from_chars: the WebAssembly build's C++ library has no floating-point from_chars.
    std::string number(part);
    char* end = nullptr;
    // strtof would skip leading white space, so an empty part or one starting with a space gets -1
    // instead, which the range check below turns away.
    sides[i] = number.empty() || std::isspace(static_cast<unsigned char>(number[0]))
                   ? -1.0f
                   : std::strtof(number.c_str(), &end);
    // The range test is negated on purpose: every comparison with NaN is false, so "nan" fails
    // here, while a plain test for being too small or too large would let it through.
    if (comma == std::string_view::npos || end != number.c_str() + number.size() ||
        !(sides[i] >= 0.0f && sides[i] <= 1000.0f))
      throw UsageError(fmt::format("--insets takes LEFT,TOP,RIGHT,BOTTOM in dp, each from 0 to 1000, got \"{}\"",
                                   engine::Excerpt(text)));
    rest = comma < rest.size() ? rest.substr(comma + 1) : std::string_view();
  }
  return {sides[0], sides[1], sides[2], sides[3]};
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  bool headless = false, window = false, help = false, version = false;
  // An option given twice is a mistake either way: which of the two was meant cannot be known.
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // Only long options split, and at the first "=": "--data-dir=/a=b" gives the value "/a=b".
    // Something like "-h=x" keeps its whole text as the name and ends as an unknown option.
    if (arg.starts_with("--"))
      if (std::size_t eq = arg.find('='); eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        inlineValue = arg.substr(eq + 1);
      }
    // Both spellings of help count as one option, so "-h --help" is a repeat. The name is recorded
    // before it is matched.
    if (arg.starts_with("-") && !seen.insert(name == "-h" ? "--help" : name).second)
      throw UsageError(fmt::format("{} is given twice", engine::Excerpt(name)));
    // When the value is the next argument, this moves i past it, so a branch must call it exactly
    // once. An empty value is refused in both forms.
    auto value = [&]() -> std::string {
      if (inlineValue) {
        if (inlineValue->empty()) throw UsageError(fmt::format("{} needs a value", name));
        return std::string(*inlineValue);
      }
      if (i + 1 >= args.size() || args[i + 1].empty()) throw UsageError(fmt::format("{} needs a value", name));
      return std::string(args[++i]);
    };
    // A switch is on by being present; "--headless=1" is an error, not another way to set it.
    auto flag = [&](bool& set) {
      if (inlineValue) throw UsageError(fmt::format("{} takes no value", name));
      set = true;
    };
    if (name == "--headless")
      flag(headless);
    else if (name == "--window")
      flag(window);
    else if (name == "--help" || name == "-h")
      flag(help);
    else if (name == "--version")
      flag(version);
    else if (name == "--ad-test-mode")
      flag(line.adTestMode);
    else if (name == "--scenario")
      line.scenario = value();
    else if (name == "--data-dir")
      line.dataDir = value();
    else if (name == "--ads")
      line.adsFile = value();
    else if (name == "--scenes")
      line.scenesDir = value();
    else if (name == "--fps")
      line.fps = ParseWhole<int>(name, value(), 1, 10000);
    else if (name == "--screen") {
      std::string size = value();
      // The split is at the first x: "800x600x2" leaves "600x2" as the height, which ParseWhole
      // refuses.
      std::size_t x = size.find('x');
      if (x == std::string::npos)
        throw UsageError(fmt::format("--screen takes WIDTHxHEIGHT in pixels, got \"{}\"", size));
      line.screenWidth = ParseWhole<int>("--screen width", std::string_view(size).substr(0, x), 16, 16384);
      line.screenHeight = ParseWhole<int>("--screen height", std::string_view(size).substr(x + 1), 16, 16384);
      // Lets a caller tell a requested 1920x1080 from the default of the same size.
      line.screenGiven = true;
    } else if (name == "--render-scale") {
      std::string text = value();
      char* end = nullptr;
      float scale = std::strtof(text.c_str(), &end);
      // As with the insets, the negated range also turns away NaN. Text left after the number, as
      // in "0.5x", leaves end short of the terminator.
      if (text.empty() || *end != '\0' || !(scale >= 0.25f && scale <= 1.0f))
        throw UsageError(
            fmt::format("--render-scale takes a number from 0.25 to 1, got \"{}\"", engine::Excerpt(text)));
      line.renderScale = scale;
    } else if (name == "--shadow-cache") {
      std::string text = value();
      if (text != "on" && text != "off")
        throw UsageError(fmt::format("--shadow-cache takes on or off, got \"{}\"", engine::Excerpt(text)));
      line.shadowCache = text == "on";
    } else if (name == "--insets")
      line.insets = ParseInsets(value());
    else if (name == "--bench-frames")
      line.benchFrames = ParseWhole<int>(name, value(), 1, 10000000);
    else if (name == "--seed")
      line.seed = ParseWhole<std::uint64_t>(name, value(), 0, UINT64_MAX);
    else if (arg.starts_with("-"))
      throw UsageError(fmt::format("unknown option {} (see --help)", engine::Excerpt(name)));
    else
      throw UsageError(fmt::format("unexpected argument \"{}\" (see --help)", engine::Excerpt(arg)));
  }
  // Help comes before version, and both come before the checks between options, so "--help
  // --headless --window" still shows the help. A bad value has already thrown in the loop by then.
  // A scenario alone means headless, and with neither a mode nor a scenario the result is Desktop.
  // Since --bench-frames accepts 1 at the least, a count above 0 means it was given.
  if (help)
    line.mode = CommandLine::Mode::Help;
  else if (version)
    line.mode = CommandLine::Mode::Version;
  else if (headless && window)
    throw UsageError("--headless and --window exclude each other");
  else if (window && !line.scenario)
    throw UsageError("--window needs --scenario FILE");
  else if (line.benchFrames > 0 && !window)
    throw UsageError("--bench-frames needs --window --scenario FILE");
  else if (window)
    line.mode = CommandLine::Mode::Window;
  else if (headless || line.scenario)
    line.mode = CommandLine::Mode::Headless;
  else
    line.mode = CommandLine::Mode::Desktop;
  return line;
}

std::optional<int> AnswerWithoutRunning(const CommandLine& options, std::string_view version) {
  if (options.mode == CommandLine::Mode::Help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (options.mode == CommandLine::Mode::Version) {
    // A string_view need not end in a zero byte, so the length is passed with it.
    std::printf("sitework %.*s\n", static_cast<int>(version.size()), version.data());
    return 0;
  }
  return std::nullopt;
}

// The ranges and defaults in this text are written by hand. They repeat those in ParseCommandLine
// and CommandLine, so a change to one needs the same change here.
std::string UsageText() {
  return R"(usage: sitework [OPTIONS]
  sitework                            the game in a desktop window (real clock)
  sitework --headless                 the built-in demo scenario, without a window, on a virtual clock
  sitework --scenario FILE            runs the scenario FILE headless
  sitework --window --scenario FILE   runs FILE in a window, still on the virtual clock

options:
  --data-dir DIR   stored settings and every other file the game keeps
                   (default $XDG_DATA_HOME/sitework, else ~/.local/share/sitework)
  --ads FILE       behaviour of the simulated ad network and consent (JSON)
  --scenes DIR     the scene files and their build.json (default: share/sitework/scenes of the
                   installed tree, else the scenes/ folder of the source tree)
  --fps N          headless frame rate (default 60)
  --seed N         seed of the run's random numbers (default 0)
  --screen WxH     the screen size in pixels of a headless run (default 1920x1080);
                   with --window, the window's size
  --render-scale S the 3D view drawn at S (0.25 to 1) of the screen's pixels and scaled up;
                   the game in a window otherwise picks it from its frame times, and a run
                   on the virtual clock draws at 1
  --shadow-cache on|off  the depth of shadow casters that stand still kept in a map of its
                   own, redrawn only when they or the sun's view move (default on)
  --insets L,T,R,B the screen's safe-area insets in dp (default 0,0,0,0): edge-anchored
                   widgets and banners keep inside them
  --bench-frames N with --window: prints the frame-time percentiles of the last N frames
                   and the peak memory on stderr when the run ends
  --ad-test-mode   the game without --scenario: the ads' test mode and the simulated ads'
                   counter on (a player's game has both off)
  --help           this text
  --version        the program's version

exit status: 0 the run ended and every expectation held; 1 an expectation failed or an `until`
ran out of time; 2 bad arguments or a bad scenario, scene or config file.
)";
}

// An unset, empty or relative variable is passed over and the next source is tried. With
// XDG_DATA_HOME=/srv/data the result is /srv/data/sitework. Nothing is created here.
std::string DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/sitework";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/sitework";
  throw UsageError("no data folder: neither XDG_DATA_HOME nor HOME is an absolute path (use --data-dir DIR)");
}

namespace {

// A data folder others can read or write is made private when it is ours; a shared folder (one
// with the sticky bit, such as /tmp) or someone else's is left alone, with a warning.
void TightenDataDir(const std::string& path, const struct stat& info) {
  // The mask covers the group's and the others' permission bits: 0700 leaves nothing, while 0755
  // leaves 055 and goes on.
  if ((info.st_mode & 077) == 0) return;
  // chmod stands last so that it runs only once the owner and the sticky bit allow it. If it
  // fails, control falls through to the warning, and the program carries on with the folder as it
  // is.
  if (info.st_uid == geteuid() && (info.st_mode & S_ISVTX) == 0 && chmod(path.c_str(), 0700) == 0) return;
  std::fprintf(stderr, "sitework: warning: the data folder %s can be reached by other users (mode %03o)\n",
               engine::Printable(path).c_str(), static_cast<unsigned>(info.st_mode & 0777));
}

}  // namespace

void EnsureDataDir(const std::string& path) {
  if (path.empty()) throw UsageError("--data-dir needs a folder");
  // Every missing folder on the way is created private to the user, as the last one is.
  std::vector<std::string> prefixes;
  // mkdir makes one level at a time, so parents come first. The search starts at index 1 to keep a
  // leading slash from giving an empty prefix: "/home/u/sitework" yields "/home", "/home/u" and
  // then the full path.
  for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    prefixes.push_back(path.substr(0, at));
  prefixes.push_back(path);
  for (const std::string& prefix : prefixes) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts as a folder. Existing parents keep
    // their modes; only the last folder is tightened.
    if (stat(prefix.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) throw UsageError(fmt::format("{}: not a folder", prefix));
      if (prefix == path) TightenDataDir(path, info);
      continue;
    }
    if (mkdir(prefix.c_str(), 0700) != 0) {
      // Another process may have created the folder between the stat and this call, which is no
      // reason to stop.
      if (errno == EEXIST) continue;
      throw UsageError(fmt::format("{}: cannot create the data folder ({})", prefix, engine::SystemErrorText(errno)));
    }
    // mkdir's mode passes through the umask; the folder is 0700 whatever the umask says.
    if (chmod(prefix.c_str(), 0700) != 0)
      throw UsageError(
          fmt::format("{}: cannot make the data folder private ({})", prefix, engine::SystemErrorText(errno)));
  }
}

}  // namespace runner
