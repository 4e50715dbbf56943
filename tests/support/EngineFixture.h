#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/Engine.h"
#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Operations.h"
#include "platform/core/Registry.h"

namespace rubble::test {

/// The callbacks test behaviours saw, in order, as "label.Callback".
std::vector<std::string>& Journal();

/// A behaviour that writes each callback it receives to the journal.
class TestRecorder : public Behaviour {
  RUBBLE_COMPONENT(TestRecorder)
public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  void Note(const std::string& what) const { Journal().push_back(label + "." + what); }
  void Mark() { Note("Mark"); }
  void MarkWith(int32_t value) { Note("Mark" + std::to_string(value)); }

  std::string label = "recorder";
};

/// A behaviour with a reference of each kind, to load, clone and break.
class TestLinks : public Behaviour {
  RUBBLE_COMPONENT(TestLinks)
public:
  Ref<SceneObject> object;
  Ref<Transform> transform;
  Ref<TestRecorder> recorder;
  std::vector<Ref<SceneObject>> objects;
  float speed = 1.5f;
  int32_t count = 3;
  bool flag = false;
  std::string text = "hello";
  glm::vec3 offset{0, 1, 0};
  glm::quat turn{1, 0, 0, 0};
  glm::vec4 colour{1, 1, 1, 1};
  AnimationCurve curve;
  OperationBinding onPress;
  int32_t runtimeCounter = 0;  // run-time state: dumped, never loaded or cloned
};

/// An engine for one test, with content from tests/data and stored settings in memory, and a
/// log that keeps every line.
class EngineTest : public ::testing::Test {
protected:
  EngineTest();
  ~EngineTest() override;

  static EngineSettings Settings();
  /// Runs frames of real time `seconds` each.
  void Frames(int count, double seconds = 1.0 / 60.0);
  /// Makes an object of the running scene with a recorder labelled `label`.
  TestRecorder& Recorded(const std::string& label, SceneObject* parent = nullptr);
  /// The journal's entries since the last call, and starts a new stretch.
  std::vector<std::string> TakeJournal();
  /// The same without the per-frame Update and FixedUpdate entries.
  std::vector<std::string> TakeEvents();

  MemoryLogSink log;
  Engine engine;
  World& world;
};

/// The folder of the test content (scenes, templates, build list).
std::filesystem::path TestContentRoot();

/// A fresh empty folder below the system's temporary folder, removed by the destructor.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  /// Writes `text` to a file below the folder, making its folders.
  std::filesystem::path Write(const std::string& relative, const std::string& text) const;

private:
  std::filesystem::path path_;
};

}  // namespace rubble::test
