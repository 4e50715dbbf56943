/*
 * Runs a text script against a live engine, one command a line, and reports results through a
 * RunnerOutput. Run pulls lines through Next into Execute, which picks the handler by the first
 * word and hands it the rest. A handler checks its arguments before it touches the engine, answers
 * with an ok or error line, and returns false only when the run should end. Time passes only in
 * commands that run frames, so effects of the others that need a frame wait for the next such
 * command. The engine and the output must outlive the runner, which hooks them together for its
 * lifetime.
 */
#include "platform/app/ScriptRunner.h"

#include <array>
#include <cmath>
#include <optional>

#include "platform/app/CommandText.h"
#include "platform/app/Engine.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/JsonText.h"
#include "platform/core/NumberText.h"
#include "platform/core/Operations.h"
#include "platform/core/Registry.h"
#include "platform/render/Camera.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/SceneDump.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PixelRect.h"
#include "platform/ui/RectTransform.h"

namespace rubble {
namespace {

// References given to `set`: an object path of the running scene, or a template.
class PathResolver final : public ReferenceResolver {
public:
  PathResolver(World& world, TemplateLibrary& templates) : world_(world), templates_(templates) {}

  // Turns a reference into an object or throws FieldError; it never returns a null.
  // "template:Ball/Skin" asks the library for "Ball" and then looks for "Skin" under its root,
  // while "Ball/Skin" is looked up in the running scene.
  SceneObject& ResolveObject(const nlohmann::json& value) override {
    if (!value.is_string()) throw FieldError("a reference is an object path, got " + value.dump());
    const std::string path = value.get<std::string>();
    if (path.starts_with("template:")) {
      const std::string rest = path.substr(9);
      const std::size_t slash = rest.find('/');
      try {
        // Without a slash, `slash` is npos and substr takes the whole text as the template's name.
        SceneObject& root = templates_.Get(rest.substr(0, slash));
        if (slash == std::string::npos) return root;
        if (Transform* inner = root.transform.Find(rest.substr(slash + 1))) return inner->Owner();
      } catch (const ContentError& error) {
        // Rethrown as FieldError because that is what Set catches; a template that fails to load
        // then becomes an error line and the script goes on.
        throw FieldError(error.what());
      }
      throw FieldError("no object at \"" + path + "\"");
    }
    if (SceneObject* object = world_.FindPath(path)) return *object;
    throw FieldError("no object at \"" + path + "\"");
  }

private:
  World& world_;
  TemplateLibrary& templates_;
};

// "Component.member" split at its dot.
bool SplitMember(const std::string& text, std::string& component, std::string& member) {
  // Splits at the first dot, so "Door.Open" gives "Door" and "Open", and "a.b.c" gives "a" and
  // "b.c". A dot at either end is refused, which keeps both parts non-empty.
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) return false;
  component = text.substr(0, dot);
  member = text.substr(dot + 1);
  return true;
}

// Whole words read as floats, nullopt when one does not read.
template <std::size_t N>
std::optional<std::array<float, N>> ParseFloats(const std::vector<std::string>& words, std::size_t first) {
  std::array<float, N> numbers{};
  for (std::size_t i = 0; i < N; ++i) {
    // The index is not checked here: callers make sure that `words` holds at least first + N
    // entries.
    const auto number = ParseFloat(words[first + i]);
    if (!number) return std::nullopt;
    numbers[i] = *number;
  }
  return numbers;
}

// Rounds to whole pixels for messages only; the events themselves keep the exact point.
std::string PointText(glm::vec2 point) {
  return std::to_string(std::lround(point.x)) + " " + std::to_string(std::lround(point.y));
}

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, RunnerOutput& output, double framesPerSecond, FrameDriver* driver)
    : engine_(engine), output_(output), frameSeconds_(1.0 / framesPerSecond), driver_(driver) {
  output_.SetClock(&engine_.Clock());
  // An output that is already the engine's log sink is not added again, as each log line would
  // then be written twice. The flag makes the destructor remove only what was added here.
  if (engine_.Settings().logSink != &output_) {
    engine_.Log().AddSink(output_);
    attachedSink_ = true;
  }
  engine_.App().AddObserver(output_);
  engine_.Audio().Recorder().SetListener([this](const AudioPlay& play) { output_.OnSound(play); });
  engine_.Ads().SetSink(&output_);
}

// Undoes the constructor's hooks. The recorder's listener captures `this` and would dangle if it
// stayed set after the runner is gone.
ScriptRunner::~ScriptRunner() {
  if (attachedSink_) engine_.Log().RemoveSink(output_);
  engine_.App().RemoveObserver(output_);
  engine_.Audio().Recorder().SetListener(nullptr);
  engine_.Ads().SetSink(nullptr);
  output_.SetClock(nullptr);
}

int ScriptRunner::Run(std::istream& commands) {
  const long failedBefore = failures_;
  firstLine_ = true;
  while (Next(commands)) {
  }
  // Compared with the count at the start, so failures from an earlier run on the same runner do
  // not fail this one.
  return failures_ > failedBefore ? kCommandFailed : 0;
}

bool ScriptRunner::Next(std::istream& commands) {
  std::string line;
  // Quitting is tested first, so that no further line is taken from the stream once the app has
  // asked to quit.
  if (engine_.App().IsQuitRequested() || !std::getline(commands, line)) return false;
  // Editors on some systems start a UTF-8 file with a byte-order mark.
  if (firstLine_ && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
  firstLine_ = false;
  return Execute(line);
}

// Quitting is tested before each frame, so the run may stop short of `count`. With a driver, the
// driver runs the frame in place of a direct call to the engine.
void ScriptRunner::RunFrames(long count) {
  for (long i = 0; i < count && !engine_.App().IsQuitRequested(); ++i) {
    if (driver_) driver_->RunFrame(frameSeconds_);
    else engine_.RunFrame(frameSeconds_);
  }
}

// Returns true after a bad command too, so the script goes on; false comes from `quit` or from a
// handler that found the app quitting. Handlers get the trimmed line to echo in their ok answer.
bool ScriptRunner::Execute(std::string_view rawLine) {
  const std::string_view line = Trim(rawLine);
  if (line.empty() || line.front() == '#') return true;
  const auto split = SplitCommand(line, 1);
  // The split fails when a quoted first word does not close or is not a valid JSON string.
  if (!split || split->words.empty()) {
    Error("cannot read the command: " + std::string(line));
    return true;
  }
  const std::string& command = split->words[0];
  const std::string& rest = split->rest;
  if (command == "frames") return Frames(rest, line);
  if (command == "wait") return Wait(rest, line);
  if (command == "call") return Call(rest, line);
  if (command == "set") return Set(rest, line);
  if (command == "prefs") return Prefs(rest);
  if (command == "load") return Load(rest, line);
  if (command == "dump") return Dump(rest);
  if (command == "click") return Click(rest, line);
  if (command == "tap") return Tap(rest, line);
  if (command == "tapworld") return TapWorld(rest, line);
  if (command == "pointer") return Pointer(rest, line);
  if (command == "screenshot") return Screenshot(rest, line);
  if (command == "ads") return Ads(rest, line);
  if (command == "ad") return Ad(rest, line);
  if (command == "app") return App(rest, line);
  if (command == "quit") {
    Ok(line);
    return false;
  }
  Error("unknown command \"" + command + "\"");
  return true;
}

bool ScriptRunner::Screenshot(const std::string& rest, std::string_view line) {
  const auto split = SplitCommand(rest, 1);
  if (!split || split->words.size() != 1 || !split->rest.empty()) {
    Error("screenshot needs a FILE");
    return true;
  }
  // This text stands when there is no driver; a driver that fails can replace it with its own
  // reason.
  std::string error = "screenshots need the windowed player";
  if (driver_ && driver_->Screenshot(split->words[0], error)) Ok(line);
  else Error("screenshot " + split->words[0] + ": " + error);
  return true;
}

bool ScriptRunner::Frames(const std::string& rest, std::string_view line) {
  const auto count = ParseInt32(rest);
  if (!count || *count < 0) {
    Error("frames needs a whole number of frames, got \"" + rest + "\"");
    return true;
  }
  // May run fewer frames than asked if the app quits on the way; the command is still answered
  // with ok, and the return value then ends the run.
  RunFrames(*count);
  Ok(line);
  return !engine_.App().IsQuitRequested();
}

bool ScriptRunner::Wait(const std::string& rest, std::string_view line) {
  const auto seconds = ParseFloat(rest);
  if (!seconds || *seconds < 0) {
    Error("wait needs a number of seconds, got \"" + rest + "\"");
    return true;
  }
  // Counted in double, so that a wait too long to count is refused as `frames` refuses it.
  const double frames = std::round(static_cast<double>(*seconds) / frameSeconds_);
  // Must come before the cast to long below, since converting a double that does not fit is
  // undefined. At 60 frames a second, 1.5 s becomes 90 frames and 0.01 s rounds from 0.6 to 1,
  // while 0.005 s rounds from 0.3 to none and still succeeds.
  if (frames > static_cast<double>(kMaxFrames)) {
    Error("wait " + rest + " is more than " + std::to_string(kMaxFrames) + " frames");
    return true;
  }
  RunFrames(static_cast<long>(frames));
  Ok(line);
  return !engine_.App().IsQuitRequested();
}

// Reports a missing object itself, so callers return on null without a second error line.
SceneObject* ScriptRunner::FindObject(const std::string& path) {
  SceneObject* object = engine_.GetWorld().FindPath(path);
  if (!object) Error("no object at \"" + path + "\"");
  return object;
}

// Finds a component by the object's path and its type name. Either lookup can fail, and the
// failure is reported here or in FindObject, so null needs no further message.
Component* ScriptRunner::FindTarget(const std::string& path, const std::string& typeName) {
  SceneObject* object = FindObject(path);
  if (!object) return nullptr;
  Component* component = FindComponentByType(*object, typeName);
  if (!component) Error("\"" + path + "\" has no " + typeName);
  return component;
}

bool ScriptRunner::Call(const std::string& rest, std::string_view line) {
  // Only two words are split off; the remainder is the argument, so text with spaces needs no
  // quotes. In `call Door Hinge.Say hello there` the argument is "hello there".
  const auto split = SplitCommand(rest, 2);
  std::string typeName, operationName;
  if (!split || split->words.size() < 2 || !SplitMember(split->words[1], typeName, operationName)) {
    Error("call needs PATH Component.Operation [ARG]");
    return true;
  }
  Component* component = FindTarget(split->words[0], typeName);
  if (!component) return true;
  const OperationInfo* operation = component->Type().FindOperation(operationName);
  if (!operation) {
    Error(typeName + " has no operation \"" + operationName + "\"");
    return true;
  }
  // Read according to the kind the operation declares, before the call, so an argument that does
  // not fit never reaches the component.
  const auto arg = ParseArg(operation->arg, split->rest);
  if (!arg) {
    Error(typeName + "." + operationName + " takes " + std::string(ArgKindName(operation->arg)) + ", got \"" +
          split->rest + "\"");
    return true;
  }
  // A failing operation's error line is the engine's; it still fails the run.
  if (InvokeOperation(*component, *operation, *arg)) Ok(line);
  else ++failures_;
  // The operation may have asked the app to quit, which ends the script here.
  return !engine_.App().IsQuitRequested();
}

bool ScriptRunner::Set(const std::string& rest, std::string_view line) {
  const auto split = SplitCommand(rest, 2);
  std::string typeName, fieldName;
  // Unlike `call`, where the remainder may be empty, a value is required; an empty string has to
  // be written as "".
  if (!split || split->words.size() < 2 || !SplitMember(split->words[1], typeName, fieldName) || split->rest.empty()) {
    Error("set needs PATH Component.field VALUE");
    return true;
  }
  Component* component = FindTarget(split->words[0], typeName);
  if (!component) return true;
  const FieldInfo* field = component->Type().FindField(fieldName);
  if (!field) {
    Error(typeName + " has no field \"" + fieldName + "\"");
    return true;
  }
  // A value is JSON where it reads as JSON; anything else is taken as a bare string.
  nlohmann::json value;
  try {
    // So 5 arrives as a number and "5" in quotes as a string, while a bare word such as Red fails
    // to parse and is passed on as the string "Red".
    value = ParseJsonText(split->rest);
  } catch (const JsonTextError&) {
    value = split->rest;
  }
  PathResolver resolver(engine_.GetWorld(), engine_.Scenes().Templates());
  try {
    // The codec writes straight into the live component's field, and uses the resolver for values
    // that name objects.
    field->codec->Load(field->In(*component), value, resolver);
  } catch (const FieldError& error) {
    Error(typeName + "." + fieldName + ": " + error.what());
    return true;
  }
  Ok(line);
  return true;
}

// Both forms end in the same "prefs" line, so `set` answers with the value read back from the
// store and not with an ok line.
bool ScriptRunner::Prefs(const std::string& rest) {
  const auto split = SplitCommand(rest, 2);
  if (!split || split->words.size() < 2 || (split->words[0] != "get" && split->words[0] != "set")) {
    Error("prefs needs get KEY or set KEY VALUE");
    return true;
  }
  const std::string& key = split->words[1];
  if (split->words[0] == "set") {
    // Stored values are integers here; text or a number outside 32 bits is refused before the
    // store is touched.
    const auto value = ParseInt32(split->rest);
    if (!value) {
      Error("prefs set needs a 32-bit integer value, got \"" + split->rest + "\"");
      return true;
    }
    engine_.Prefs().SetInt(key, *value);
  } else if (!split->rest.empty()) {
    Error("prefs get takes only a KEY");
    return true;
  }
  output_.Emit("prefs", {{"key", key}, {"value", engine_.Prefs().GetInt(key)}});
  return true;
}

bool ScriptRunner::Load(const std::string& rest, std::string_view line) {
  const auto split = SplitCommand(rest, 1);
  if (!split || split->words.size() != 1 || !split->rest.empty()) {
    Error("load needs a SCENE name or build index");
    return true;
  }
  // Between frames is the end of a frame, where loads happen.
  engine_.GetWorld().RunDestructions();
  // Loads at once instead of leaving it to the end of the next frame. A failed load is only
  // counted here, with no error line added by this method.
  if (engine_.Scenes().LoadNow(split->words[0])) Ok(line);
  else ++failures_;
  return true;
}

// Without a path it lists the whole scene; with one, that object followed by its descendants in
// scene order. It runs no frame, so it shows the state the last command left.
bool ScriptRunner::Dump(const std::string& rest) {
  const auto split = SplitCommand(rest, 1);
  if (!split || !split->rest.empty()) {
    Error("dump takes at most one PATH");
    return true;
  }
  std::vector<SceneObject*> objects;
  if (split->words.empty()) {
    objects = engine_.GetWorld().SceneObjectsInOrder();
  } else {
    SceneObject* root = FindObject(split->words[0]);
    if (!root) return true;
    // Put in first and skipped in the loop below, so the root leads the list and appears once.
    objects.push_back(root);
    for (SceneObject* each : engine_.GetWorld().SceneObjectsInOrder())
      if (each != root && each->transform.IsChildOf(root->transform)) objects.push_back(each);
  }
  nlohmann::json list = nlohmann::json::array();
  for (const SceneObject* object : objects) list.push_back(DumpObject(*object));
  output_.Emit("dump", {{"scene", engine_.Scenes().ActiveScene()},
                {"timeScale", FloatToJson(engine_.Clock().TimeScale())},
                {"masterVolume", FloatToJson(engine_.Audio().MasterVolume())},
                {"objects", std::move(list)}});
  return true;
}

// The press and the release fall in separate frames, so the game sees the pointer held for a frame
// before it is let go. If the app quits in the first frame, the second RunFrames does nothing and
// the release stays queued.
void ScriptRunner::PressAndRelease(glm::vec2 point) {
  engine_.Input().QueueDown(point);
  RunFrames(1);
  engine_.Input().QueueUp(point);
  RunFrames(1);
}

bool ScriptRunner::OnScreen(glm::vec2 point) const {
  const PixelRect screen{{0, 0}, engine_.GetScreen().Size()};
  return screen.Contains(point);
}

// Finds where to press an element and makes sure that a press there would reach it. Returns
// nullopt after writing the reason, so callers add no message of their own.
std::optional<glm::vec2> ScriptRunner::WidgetCentre(const std::string& path) {
  SceneObject* object = FindObject(path);
  if (!object) return std::nullopt;
  if (!object->IsActiveInHierarchy()) {
    Error("\"" + path + "\" is inactive");
    return std::nullopt;
  }
  const auto rect = RectTransform::ScreenRectOf(*object);
  // A rectangle alone is not enough: the object must itself carry a RectTransform or a Canvas to
  // count as a UI element.
  if (!rect || (!object->GetComponent<RectTransform>() && !object->GetComponent<Canvas>())) {
    Error("\"" + path + "\" is not a UI element");
    return std::nullopt;
  }
  const glm::vec2 centre = rect->Centre();
  SceneObject* hit = engine_.Ui().HitTest(centre);
  if (!hit) {
    Error("nothing at the centre of \"" + path + "\" (" + PointText(centre) + ") takes the pointer");
    return std::nullopt;
  }
  // A hit on something inside the element counts as a hit on it, as with a label that lies over
  // its button. Anything else on top would take the press, so the command fails and names the
  // cover.
  if (!hit->transform.IsChildOf(object->transform)) {
    Error("\"" + path + "\" is covered by \"" + hit->Path() + "\" at its centre (" + PointText(centre) + ")");
    return std::nullopt;
  }
  return centre;
}

bool ScriptRunner::Click(const std::string& rest, std::string_view line) {
  const auto split = SplitCommand(rest, 1);
  if (!split || split->words.size() != 1 || !split->rest.empty()) {
    Error("click needs a PATH");
    return true;
  }
  const auto centre = WidgetCentre(split->words[0]);
  if (!centre) return true;
  // The centre is worked out once; the release goes to the same point even if the element moves
  // during the first frame.
  PressAndRelease(*centre);
  Ok(line);
  return !engine_.App().IsQuitRequested();
}

bool ScriptRunner::Tap(const std::string& rest, std::string_view line) {
  const auto split = SplitCommand(rest, 2);
  // The word count is tested before ParseFloats, which indexes the words unchecked. Left-over text
  // also voids the point, so `tap 10 20 30` is an error.
  const auto point = split && split->words.size() == 2 && split->rest.empty() ? ParseFloats<2>(split->words, 0)
                                                                              : std::nullopt;
  if (!point) {
    Error("tap needs X Y, in pixels");
    return true;
  }
  const glm::vec2 at{(*point)[0], (*point)[1]};
  if (!OnScreen(at)) {
    Error("tap " + PointText(at) + " is off the screen");
    return true;
  }
  PressAndRelease(at);
  Ok(line);
  return !engine_.App().IsQuitRequested();
}

bool ScriptRunner::TapWorld(const std::string& rest, std::string_view line) {
  // Takes a point in the scene and taps where the main camera shows it. What the tap meets there
  // is not checked, so something nearer to the camera may receive it.
  const auto split = SplitCommand(rest, 3);
  const auto point = split && split->words.size() == 3 && split->rest.empty() ? ParseFloats<3>(split->words, 0)
                                                                              : std::nullopt;
  if (!point) {
    Error("tapworld needs X Y Z, a point of the world");
    return true;
  }
  const Camera* camera = Camera::Main(engine_.GetWorld());
  if (!camera) {
    Error("tapworld needs a main camera, and the scene has none");
    return true;
  }
  const glm::vec3 screen = camera->WorldToScreenPoint({(*point)[0], (*point)[1], (*point)[2]});
  // Tested before the screen bounds, because projecting a point behind a camera can still give x
  // and y that lie on the screen.
  if (screen.z <= 0) {
    Error("tapworld: the point is behind the main camera");
    return true;
  }
  const glm::vec2 at{screen.x, screen.y};
  if (!OnScreen(at)) {
    Error("tapworld: the point is off the screen, at " + PointText(at));
    return true;
  }
  PressAndRelease(at);
  Ok(line);
  return !engine_.App().IsQuitRequested();
}

// Queues a single event and runs no frame, so a script builds a drag from `pointer down`, `pointer
// move` and `pointer up` with `frames` between them. Coordinates are queued as given, without the
// screen test that `tap` makes.
bool ScriptRunner::Pointer(const std::string& rest, std::string_view line) {
  const auto split = SplitCommand(rest, 3);
  const bool known = split && split->rest.empty() &&
                     (split->words.size() == 2 || split->words.size() == 3) &&
                     (split->words[0] == "down" || split->words[0] == "move" || split->words[0] == "up");
  // One word after the kind is a UI element's path, pressed at its centre as click presses it.
  const bool widget = known && split->words.size() == 2 && !ParseFloat(split->words[1]);
  // Three words are a kind and two numbers: `pointer move 40 60` gives (40, 60). With two words
  // the second must not read as a number, so `pointer down 40` is neither form and is refused.
  const auto point = known && split->words.size() == 3 ? ParseFloats<2>(split->words, 1) : std::nullopt;
  if (!point && !widget) {
    Error("pointer needs down, move or up, then X Y in pixels or a PATH");
    return true;
  }
  std::optional<glm::vec2> centre;
  // The assignment is intended: it keeps the centre and ends the command when there is none,
  // WidgetCentre having reported why.
  if (widget && !(centre = WidgetCentre(split->words[1]))) return true;
  // `point` is read only when `widget` is false, and the check above guarantees that it then holds
  // a value.
  const glm::vec2 at = widget ? *centre : glm::vec2{(*point)[0], (*point)[1]};
  const std::string& kind = split->words[0];
  if (kind == "down") engine_.Input().QueueDown(at);
  else if (kind == "move") engine_.Input().QueueMove(at);
  else engine_.Input().QueueUp(at);
  Ok(line);
  return true;
}

bool ScriptRunner::Ads(const std::string& rest, std::string_view line) {
  const auto mode = ads::ParseFillMode(Trim(rest));
  if (!mode) {
    Error("ads takes fill, nofill, offline or slow, not \"" + std::string(Trim(rest)) + "\"");
    return true;
  }
  // Replaces the mode the engine took from its settings; the script goes on under the new one
  // until it is changed again.
  engine_.Ads().SetFillMode(*mode);
  Ok(line);
  return true;
}

bool ScriptRunner::Ad(const std::string& rest, std::string_view line) {
  if (Trim(rest) != "close") {
    Error("ad takes close, not \"" + std::string(Trim(rest)) + "\"");
    return true;
  }
  // False means that there was no full-screen ad to close, which the script gets as an error and
  // not as a silent success.
  if (!engine_.Ads().CloseShownAd()) {
    Error("ad close: no full-screen ad is on the screen");
    return true;
  }
  Ok(line);
  return true;
}

// Moves the app to the foreground or background without running a frame. Asking for the state it
// is already in leaves the shell alone and notifies the ads directly.
bool ScriptRunner::App(const std::string& rest, std::string_view line) {
  const std::string_view state = Trim(rest);
  if (state != "foreground" && state != "background") {
    Error("app takes foreground or background, not \"" + std::string(state) + "\"");
    return true;
  }
  const bool foreground = state == "foreground";
  // The shell passes on a change to the notifier; a repeat still notifies, as a script asks.
  if (engine_.App().IsInForeground() != foreground) engine_.App().SetForeground(foreground);
  else engine_.Ads().NotifyAppState(foreground ? ads::AppState::Foreground : ads::AppState::Background);
  Ok(line);
  return true;
}

}  // namespace rubble
