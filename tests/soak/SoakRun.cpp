/*
 * Plays the game through a script runner until the time is up, the game asks to quit or 50
 * different failures are noted. After each command the runner's output is searched for errors, a
 * scene load is entered in the ledger, and memory and object counts are sampled when due. Failures
 * of all these steps meet in one map keyed by their text. At the end both memory trends are
 * judged, the failures are listed in the order they first came, and a JSON summary follows the
 * samples on the same stream.
 */
#include "SoakRun.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ReloadLedger.h"
#include "SoakPlayer.h"
#include "platform/app/Engine.h"
#include "platform/app/RunnerOutput.h"
#include "platform/app/ScriptRunner.h"
#include "platform/core/AddressSanitizer.h"
#include "platform/core/Ref.h"

namespace rubble::soak {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Resident memory of this process in kilobytes, from /proc/self/statm.
long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  // The file counts in pages: 1000 pages of 4096 bytes are 4000 kB.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

#if RUBBLE_ADDRESS_SANITIZER
// C linkage makes this the sanitizer runtime's own function, although it is declared inside a
// namespace.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// The heap in use in kilobytes: what the program holds, without the allocator's free pages
// (or, under the address sanitizer, its quarantine), so that a leak shows apart from a
// high-water mark of resident memory.
long HeapKb() {
#if RUBBLE_ADDRESS_SANITIZER
  return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
  const struct mallinfo2 info = mallinfo2();
  // glibc counts blocks it got by mmap apart from those in its arenas, so large allocations would
  // be missing without hblkhd.
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#endif
}

// A non-persistent root of the running scene; it goes with the next load.
SceneObject* SceneMarker(World& world) {
  // The Canvas is preferred; failing that, the first non-persistent root serves. Null when there
  // are only persistent roots.
  SceneObject* marker = nullptr;
  for (SceneObject* root : world.Roots()) {
    if (root->IsPersistent()) continue;
    if (root->Name() == "Canvas") return root;
    if (!marker) marker = root;
  }
  return marker;
}

// The start, end and peak of one figure over the samples.
struct Span {
  // A start below 0 means no sample yet, which works because the figures added are sizes and
  // counts.
  double start = -1, end = 0, peak = 0;
  void Add(double value) {
    if (start < 0) start = value;
    end = value;
    peak = std::max(peak, value);
  }
  nlohmann::json Json() const { return {{"start", start}, {"end", end}, {"peak", peak}}; }
};

// The order of the members matters, as they are built from the top down and destroyed in reverse:
// the output stream and the folder must exist before the engine that is given them, and the engine
// before the player that refers to it. The options are held by reference and must outlive the
// object.
class Soak {
public:
  explicit Soak(const SoakOptions& options) : options_(options), player_(engine_, options.seed) {}

  // Static, because it runs while engine_ is still being built; what it needs comes in as
  // arguments.
  static EngineSettings Settings(const SoakOptions& options, RunnerOutput& output, const fs::path& prefs) {
    EngineSettings settings;
    settings.logSink = &output;
    settings.prefsFile = prefs;
    settings.physicsThreads = options.physicsThreads;
    return settings;
  }

  SoakResult Run();

private:
  void ReadLines();
  void NoteLoad();
  void Sample(bool force);
  // A failure, named once however often it comes (an error logged every frame), with the
  // frame it first came at.
  void Fail(const std::string& why, const std::string& context = "") {
    // An entry that is already there is left as it is, so order, frame and context stay those of
    // the first time. The count starts at 0 because the line below raises it for new and repeated
    // failures alike.
    auto [at, first] = failures_.try_emplace(why, Failure{order_, engine_.Clock().FrameCount(), 0, context});
    if (first) ++order_;
    ++at->second.count;
  }
  double Elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

  const SoakOptions& options_;
  std::ostringstream out_;
  RunnerOutput output_{out_};
  // The settings file's folder, made for this run; it goes after the engine, which writes the
  // settings when it closes.
  struct TempFolder {
    fs::path path;
    TempFolder() {
      std::string name = (fs::temp_directory_path() / "rubble-soak-XXXXXX").string();
      // mkdtemp writes the name it chose over the X's in place; when it fails, the path stays
      // empty.
      if (mkdtemp(name.data())) path = name;
    }
    ~TempFolder() {
      // With an error code given, a removal that fails does not throw out of the destructor.
      std::error_code ignored;
      if (!path.empty()) fs::remove_all(path, ignored);
    }
    // Without a folder the settings live in memory.
    fs::path Prefs() const { return path.empty() ? fs::path() : path / "prefs.sqlite"; }
  } folder_;
  Engine engine_{Settings(options_, output_, folder_.Prefs())};
  SoakPlayer player_;
  ReloadLedger ledger_;
  // A run of 600 s leaves out its first 90 s; up to 200 s the floor of 30 s holds.
  MemoryTrend trend_{options_.memory, std::max(30.0, options_.seconds * 0.15)};
  // The heap in use leaves out the sanitizer's quarantine and shadow: the plain allowance holds.
  MemoryTrend heapTrend_{MemoryTrend::kPlain, std::max(30.0, options_.seconds * 0.15), "the heap in use"};
  // Set after the engine is built, so the time that takes is not part of the run.
  Clock::time_point start_ = Clock::now();
  double nextSample_ = 0;
  long samples_ = 0;
  struct Failure {
    long order;
    uint64_t frame;
    long count;
    std::string context;
  };
  std::map<std::string, Failure> failures_;
  long order_ = 0;
  long skipped_ = 0;
  long loads_ = 0;
  std::string lastCommand_;
  std::string scene_;
  Ref<SceneObject> marker_;
  Span rss_, heap_, objects_, sceneObjects_, components_, bodies_;
  SoakResult result_;
};

SoakResult Soak::Run() {
  {
    ScriptRunner runner(engine_, output_, 60);
    const auto play = [&](const std::string& command) {
      if (options_.commands) *options_.commands << command << '\n';
      // Set before the command runs, since the failures noted below quote it as their context.
      lastCommand_ = command;
      ++result_.commands;
      try {
        runner.Execute(command);
      } catch (const std::exception& error) {
        // The run goes on after an exception, and the output, load and sample of this command are
        // still looked at.
        Fail("an exception out of \"" + command + "\": " + error.what());
      }
      ReadLines();
      NoteLoad();
      Sample(false);
    };
    if (engine_.Scenes().LoadBuildList()) engine_.Scenes().LoadNow("0");
    else Fail("the build list of the content cannot be read");
    // Goes through play, so that the first scene is in the ledger and the first sample taken
    // before the player chooses anything.
    play("frames 2");
    // Looked at between actions only, so an action under way is played out past the time limit. An
    // error that repeats counts once towards the 50.
    while (Elapsed() < options_.seconds && !engine_.App().IsQuitRequested() && failures_.size() < 50) {
      const std::vector<std::string> action = player_.NextAction();
      ++result_.actions;
      for (std::size_t i = 0; i < action.size(); ++i) {
        // Asked right before each command, as the ones before it may have changed the screen. A
        // hidden widget only ends the action; one the scene does not have is a failure.
        if (!player_.Allowed(action[i])) {
          const std::string missing = player_.MissingWidget(action[i]);
          if (!missing.empty()) Fail("the scene " + engine_.Scenes().ActiveScene() + " has no widget \"" + missing + "\"");
          // Counts the refused command and those after it: refused at index 2 of 5, 3 are skipped.
          skipped_ += static_cast<long>(action.size() - i);
          break;
        }
        play(action[i]);
        // Must follow the command: after a click the player takes the screen as it now is for the
        // expected one, or the rest of the action would be refused.
        player_.Executed(action[i]);
        // An attack counts once its own button was pressed, not when it was chosen. LastAttack is
        // checked first because the click text stays from an earlier attack.
        if (player_.LastAttack() && action[i] == player_.LastAttackClick()) ++result_.attacks[player_.LastAttack()];
      }
    }
    if (engine_.App().IsQuitRequested()) Fail("the game quit after \"" + lastCommand_ + "\"");
    // Forced, so that the end figures are those of the end of the run even when no sample is due.
    Sample(true);
  }
  result_.frames = engine_.Clock().FrameCount();

  // A run with too few samples is not judged and leaves growing false, so it does not fail for
  // that.
  const MemoryTrend::Verdict memory = trend_.Judge();
  if (memory.growing) Fail(memory.Text());
  const MemoryTrend::Verdict heap = heapTrend_.Judge();
  if (heap.growing) Fail(heap.Text());
  // The map is sorted by text; sorting pairs led by the order number brings back the order of
  // first appearance.
  std::vector<std::pair<long, std::string>> listed;
  for (const auto& [why, failure] : failures_)
    listed.emplace_back(failure.order, why + " (" + failure.context + "frame " + std::to_string(failure.frame) +
                                           (failure.count > 1 ? ", " + std::to_string(failure.count) + " times)" : ")"));
  std::sort(listed.begin(), listed.end());
  for (auto& [order, text] : listed) result_.failures.push_back(std::move(text));
  result_.passed = result_.failures.empty();

  if (options_.samples) {
    nlohmann::json reloads = nlohmann::json::object();
    for (const auto& [key, entry] : ledger_.Entries())
      reloads[key] = {{"loads", entry.loads}, {"first", entry.first}, {"last", entry.last}, {"peak", entry.peak}};
    nlohmann::json attacks = nlohmann::json::object();
    // JSON object keys are strings, hence the conversion of the attack's number.
    for (const auto& [attack, count] : result_.attacks) attacks[std::to_string(attack)] = count;
    const nlohmann::json failures = result_.failures;
    const nlohmann::json summary = {
        {"seed", options_.seed},         {"seconds", Elapsed()},
        {"samples", samples_},           {"frames", result_.frames},
        {"gameTime", engine_.Clock().ElapsedTime()},
        {"actions", result_.actions},    {"commands", result_.commands},
        {"skipped", skipped_},           {"loads", loads_},
        {"attacks", attacks},            {"rssKb", rss_.Json()},
        {"heapKb", heap_.Json()},
        {"objects", objects_.Json()},    {"sceneObjects", sceneObjects_.Json()},
        {"components", components_.Json()}, {"bodies", bodies_.Json()},
        {"memory", memory.Text()},       {"heap", heap.Text()},       {"reloads", reloads},
        {"failures", failures},          {"passed", result_.passed}};
    *options_.samples << nlohmann::json{{"summary", summary}}.dump() << std::endl;
  }
  return result_;
}

void Soak::ReadLines() {
  // The text is taken whole and the stream emptied, so that each line is read once, right after
  // the command that wrote it.
  const std::string text = out_.str();
  out_.str("");
  out_.clear();
  if (options_.runnerLog) *options_.runnerLog << text;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // The false turns exceptions off: a bad line comes back as discarded and is noted as a
    // failure, where a throw would leave play, whose try block covers only Execute.
    const nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    if (parsed.is_discarded()) Fail("the runner wrote a line that is not JSON: " + line);
    else if (parsed.contains("error"))
      Fail("error: " + parsed["error"].get<std::string>(), "first after \"" + lastCommand_ + "\", ");
  }
}

// Finds out about loads afterwards, by looking at what the command left. The key joins scene and
// map, as in "Gameplay map 3", so that a large map is not held against a small one.
void Soak::NoteLoad() {
  World& world = engine_.GetWorld();
  const std::string& scene = engine_.Scenes().ActiveScene();
  // The name alone would miss a reload of the same scene, so a marker that is gone counts as a
  // load too.
  if (marker_ && scene == scene_) return;
  scene_ = scene;
  marker_ = SceneMarker(world);
  ++loads_;
  // The running scene's objects: the template store fills as the attacks are first used.
  const std::string key = scene + " map " + std::to_string(engine_.Prefs().GetInt("MyLevel"));
  std::string why;
  if (!ledger_.Note(key, world.SceneObjectsInOrder().size(), why)) Fail(why, "after \"" + lastCommand_ + "\", ");
}

void Soak::Sample(bool force) {
  const double now = Elapsed();
  if (!force && now < nextSample_) return;
  // Counted from now, not from when this sample was due: with an interval of 5 s, one taken at 12
  // s puts the next at 17 s, and a long command is not followed by a burst of samples.
  nextSample_ = now + options_.sampleEvery;
  World& world = engine_.GetWorld();
  const std::vector<SceneObject*> inScene = world.SceneObjectsInOrder();
  std::size_t components = 0;
  for (const SceneObject* object : inScene) components += object->Components().size();
  const long kb = ResidentKb();
  const long heapKb = HeapKb();
  trend_.Add(now, static_cast<double>(kb));
  rss_.Add(static_cast<double>(kb));
  heapTrend_.Add(now, static_cast<double>(heapKb));
  heap_.Add(static_cast<double>(heapKb));
  objects_.Add(static_cast<double>(world.ObjectCount()));
  sceneObjects_.Add(static_cast<double>(inScene.size()));
  components_.Add(static_cast<double>(components));
  bodies_.Add(static_cast<double>(engine_.Physics().BodyCount()));
  ++samples_;
  // Without a stream the trends and spans have still been fed, so the verdict is the same.
  if (!options_.samples) return;
  const nlohmann::json sample = {{"wall", now},
                                 {"rssKb", kb},
                                 {"heapKb", heapKb},
                                 {"objects", world.ObjectCount()},
                                 {"sceneObjects", inScene.size()},
                                 {"templates", world.TemplateRoots().size()},
                                 {"components", components},
                                 {"bodies", engine_.Physics().BodyCount()},
                                 {"frames", engine_.Clock().FrameCount()},
                                 {"gameTime", engine_.Clock().ElapsedTime()},
                                 {"scene", engine_.Scenes().ActiveScene()},
                                 {"map", engine_.Prefs().GetInt("MyLevel")},
                                 {"actions", result_.actions}};
  *options_.samples << sample.dump() << std::endl;
}

}  // namespace

// The result is copied out before the temporary Soak is destroyed, which closes the engine and
// then removes its folder.
SoakResult RunSoak(const SoakOptions& options) { return Soak(options).Run(); }

}  // namespace rubble::soak
