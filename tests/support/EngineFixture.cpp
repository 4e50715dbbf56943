/*
 * Sets up an engine for each test and lets the test see which callbacks ran. Recorders append to
 * one journal shared by the whole process, and a test drives frames and then takes the entries,
 * which empties the journal for the next stretch. The fixture clears it at both ends so that
 * entries don't pass from one test to another. Temporary folders are independent of the engine.
 */
#include "support/EngineFixture.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace rubble::test {

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

RUBBLE_REGISTER(TestRecorder, type) {
  type.Field("label", &TestRecorder::label).Op("Mark", &TestRecorder::Mark).Op("MarkWith", &TestRecorder::MarkWith);
}

RUBBLE_REGISTER(TestLinks, type) {
  type.Field("object", &TestLinks::object)
      .Field("transform", &TestLinks::transform)
      .Field("recorder", &TestLinks::recorder)
      .Field("objects", &TestLinks::objects)
      .Field("speed", &TestLinks::speed)
      .Field("count", &TestLinks::count)
      .Field("flag", &TestLinks::flag)
      .Field("text", &TestLinks::text)
      .Field("offset", &TestLinks::offset)
      .Field("turn", &TestLinks::turn)
      .Field("colour", &TestLinks::colour)
      .Field("curve", &TestLinks::curve)
      .Field("onPress", &TestLinks::onPress)
      .Field("runtimeCounter", &TestLinks::runtimeCounter, FieldUse::Runtime);
}

std::filesystem::path TestContentRoot() { return RUBBLE_TEST_DATA_DIR "/content"; }

// Static because the constructor calls it to build the engine, before the fixture's members exist.
EngineSettings EngineTest::Settings() {
  EngineSettings settings;
  settings.contentRoot = TestContentRoot();
  // Tests compare positions to the step: one thread, the same paths every run.
  settings.physicsThreads = 1;
  return settings;
}

// Members initialise in declaration order: world needs a finished engine, and log, declared first,
// outlives the engine it is added to.
EngineTest::EngineTest() : engine(Settings()), world(engine.GetWorld()) {
  engine.Log().AddSink(log);
  Journal().clear();
}

// This body runs before the engine member is destroyed; anything recorded during that teardown is
// left to the next constructor's clear.
EngineTest::~EngineTest() { Journal().clear(); }

void EngineTest::Frames(int count, double seconds) {
  for (int i = 0; i < count; ++i) engine.RunFrame(seconds);
}

TestRecorder& EngineTest::Recorded(const std::string& label, SceneObject* parent) {
  SceneObject& object = world.CreateObject(label, parent);
  // Inactive before the recorder is added, and returned that way. An entry takes the label of the
  // moment it is written, so a callback ahead of the assignment below would be noted under the
  // default "recorder".
  object.SetActive(false);
  TestRecorder& recorder = object.AddComponent<TestRecorder>();
  recorder.label = label;
  return recorder;
}

std::vector<std::string> EngineTest::TakeJournal() {
  std::vector<std::string> taken;
  taken.swap(Journal());
  return taken;
}

std::vector<std::string> EngineTest::TakeEvents() {
  std::vector<std::string> events = TakeJournal();
  // Both suffixes are needed: "a.FixedUpdate" does not end with ".Update", since the dot is part
  // of the match. The dropped entries are gone from the journal too.
  std::erase_if(events, [](const std::string& entry) {
    return entry.ends_with(".Update") || entry.ends_with(".FixedUpdate");
  });
  return events;
}

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  // The process id keeps parallel test processes apart and the counter keeps folders within one
  // apart: process 4242 gets rubble-test-4242-0, then rubble-test-4242-1.
  path_ = std::filesystem::temp_directory_path() /
          ("rubble-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Process ids are reused, so a run that ended without its destructors may have left a folder of
  // this name.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  // The overload with an error code does not throw; an exception leaving a destructor would end
  // the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::Write(const std::string& relative, const std::string& text) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the caller gets the path.
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

}  // namespace rubble::test
