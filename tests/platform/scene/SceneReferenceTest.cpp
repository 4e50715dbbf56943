// Templates naming objects of the scene their copies live in: {"scene": "Path/To/Object"}.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/scene/SceneDirector.h"
#include "platform/scene/SceneDump.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

using nlohmann::json;

// Lives in an unnamed namespace, so it can share its name with the helper of another test file
// without a clash at link time.
std::string SceneText(const std::string& objects) {
  return R"({"format": "rubble-scene", "version": 1, "objects": [)" + objects + "]}";
}

std::string TemplateText(const std::string& root) {
  return R"({"format": "rubble-template", "version": 1, "root": )" + root + "}";
}

// A template whose links name the scene's objects in every way a reference can.
const std::string kHouse = TemplateText(R"({"name": "House", "children": [{"name": "Door", "components": [
    {"type": "TestLinks", "fields": {
       "object": {"scene": "Later"},
       "recorder": {"scene": "Manager"},
       "transform": {"scene": "Crate A/Lid"},
       "objects": [{"scene": "Manager"}, null, {"scene": "Later"}],
       "onPress": {"target": {"scene": "Manager"}, "component": "TestRecorder", "operation": "MarkWith", "arg": 7},
       "text": "door"}}]}]})");

// Notes at Awake what its reference holds.
class TestSceneProbe final : public Behaviour {
  // Makes the class usable as a component. The name given here is the one the template in
  // ACloneIsBoundBeforeItWakes uses as its type.
  RUBBLE_COMPONENT(TestSceneProbe)
public:
  // Awake runs once, so the entry fixes what the reference held at that moment. A target bound
  // later would still leave "Awake: empty" in the journal.
  void Awake() override { Journal().push_back(target ? "Awake: " + target->Path() : "Awake: empty"); }
  Ref<SceneObject> target;
};

// Content can set only what is registered, so the "target" key in a template file depends on this
// line.
RUBBLE_REGISTER(TestSceneProbe, type) { type.Field("target", &TestSceneProbe::target); }

std::vector<std::string> ErrorLines(const MemoryLogSink& sink) {
  std::vector<std::string> errors;
  for (const auto& line : sink.lines)
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  return errors;
}

// Each test gets its own folder and engine, with the templates House, Crate and Town ready and the
// build list already read. Tests replace scenes/Good.json or add scenes/Bad.json before they load
// them.
class SceneReferenceTest : public ::testing::Test {
protected:
  SceneReferenceTest() : engine(Settings(folder, log)) {
    Journal().clear();
    folder.Write("build.json", R"({"format": "rubble-build", "version": 1, "scenes": ["Good", "Bad"]})");
    // A plain scene for tests that only need something running. Others overwrite it, which works
    // because the file is read at LoadNow.
    folder.Write("scenes/Good.json", SceneText(R"({"name": "Good"})"));
    folder.Write("templates/House.json", kHouse);
    folder.Write("templates/Crate.json", TemplateText(R"({"name": "Crate", "children": [{"name": "Lid"}]})"));
    // A town holds a house: the house's scene references travel through the town's copy.
    folder.Write("templates/Town.json", TemplateText(R"({"name": "Town", "children": [
        {"name": "Street", "children": [{"template": "House", "name": "House 1"}]}]})"));
    // Comes after the writes because it reads build.json, which does not exist until then.
    EXPECT_TRUE(engine.Scenes().LoadBuildList());
  }
  ~SceneReferenceTest() override { Journal().clear(); }

  static EngineSettings Settings(const TempFolder& root, MemoryLogSink& sink) {
    EngineSettings settings;
    settings.contentRoot = root.Path();
    settings.generatedContentRoot.clear();
    settings.logSink = &sink;
    return settings;
  }

  // Throws on a wrong path, which ends the test with that path in the message.
  SceneObject& Find(std::string_view path) {
    SceneObject* object = world.FindPath(path);
    if (!object) throw std::runtime_error("no object at " + std::string(path));
    return *object;
  }

  // Folder and log come before the engine, which uses both from its construction on and is
  // destroyed before them. The two references at the end lead into the engine, so they follow it.
  TempFolder folder;
  MemoryLogSink log;
  Engine engine;
  World& world = engine.GetWorld();
  TemplateLibrary& templates = engine.Scenes().Templates();
};

// The manager comes before the town in the file, Later after it, and Crate A/Lid lies inside
// another template's copy.
const std::string kTownScene = SceneText(R"(
    {"name": "Manager", "components": [{"type": "TestRecorder", "fields": {"label": "manager"}}]},
    {"name": "Crate A", "template": "Crate"},
    {"name": "Town", "template": "Town"},
    {"name": "Later"})");

// House sits inside Town, so its scene references pass through two templates before they meet real
// objects. The bindings are checked first, then the stored templates, which must not have changed.
TEST_F(SceneReferenceTest, ATemplatePlacedInASceneIsBoundToTheScenesObjectsWhereverTheyAreInTheFile) {
  folder.Write("scenes/Good.json", kTownScene);
  ASSERT_TRUE(engine.Scenes().LoadNow("Good")) << ::testing::PrintToString(ErrorLines(log));

  // This path runs from the scene's Town through the nested copy named House 1 to the Door that
  // carries the links.
  const auto door = Find("Town/Street/House 1/Door").GetComponent<TestLinks>();
  ASSERT_TRUE(door);
  // Later is the last object in the file, so it can be found only if binding waits until the
  // objects after Town exist too.
  EXPECT_EQ(door->object.Get(), &Find("Later"));
  EXPECT_EQ(door->recorder.Get(), Find("Manager").GetComponent<TestRecorder>().Get());
  // The lid is not written in the scene file. It exists only once Crate A has been copied from its
  // template, so that copy must also be made before binding.
  EXPECT_EQ(door->transform.Get(), &Find("Crate A/Lid").transform);
  ASSERT_EQ(door->objects.size(), 3u);
  EXPECT_EQ(door->objects[0].Get(), &Find("Manager"));
  // The null in the middle of the list stays as an empty slot, so the entry after it keeps index
  // 2.
  EXPECT_FALSE(door->objects[1].IsAssigned());
  EXPECT_EQ(door->objects[2].Get(), &Find("Later"));
  EXPECT_EQ(door->text, "door");
  Journal().clear();
  // Calls MarkWith with 7 on the recorder labelled manager, which shows that the target of an
  // event is bound like the other references.
  door->onPress.Invoke(engine.Log());
  EXPECT_EQ(Journal(), std::vector<std::string>{"manager.Mark7"});

  // The templates themselves, outside every scene, keep the fields empty.
  const json emptyLinks = {nullptr, nullptr, nullptr};
  for (const char* name : {"House", "Town"}) {
    const SceneObject& original = templates.Get(name);
    // The same Door lies directly below House, but two levels further down in Town.
    const Transform* inner = original.transform.Find(std::string(name) == "House" ? "Door" : "Street/House 1/Door");
    ASSERT_TRUE(inner) << name;
    const json fields = DumpObject(inner->Owner())["components"][0]["fields"];
    EXPECT_EQ(fields["object"], nullptr) << name;
    EXPECT_EQ(fields["recorder"], nullptr) << name;
    // In the template, the list has no entries at all, not three empty ones. The copy gets its
    // three when it is bound.
    EXPECT_EQ(fields["objects"], json::array()) << name;
    EXPECT_EQ(fields["onPress"]["target"], nullptr) << name;
    EXPECT_EQ(fields["text"], "door") << name;
  }
  EXPECT_EQ(ErrorLines(log), std::vector<std::string>{});
}

// The second scene does not contain Manager, so the recorder can be bound only to the object that
// stayed from the first one.
TEST_F(SceneReferenceTest, PersistentObjectsStayingFromTheRunningSceneCanBeNamed) {
  folder.Write("scenes/Good.json",
               SceneText(R"({"name": "Manager", "persistent": true, "components": [{"type": "TestRecorder"}]})"));
  // Crate A and Later are here because House names them too, and a path that names nothing would
  // get the scene refused.
  folder.Write("scenes/Bad.json", SceneText(R"({"name": "Crate A", "template": "Crate"},
      {"name": "House", "template": "House"}, {"name": "Later"})"));
  ASSERT_TRUE(engine.Scenes().LoadNow("Good"));
  ASSERT_TRUE(engine.Scenes().LoadNow("Bad")) << ::testing::PrintToString(ErrorLines(log));
  const auto door = Find("House/Door").GetComponent<TestLinks>();
  ASSERT_TRUE(door);
  EXPECT_EQ(door->recorder.Get(), Find("Manager").GetComponent<TestRecorder>().Get());
}

// Follows one template through three clones: a first one from the template, a copy of that copy,
// and a second one from the template after the name Manager has passed to another object.
TEST_F(SceneReferenceTest, ACloneMadeAtRunTimeIsBoundToTheRunningSceneAndACloneOfItKeepsItsBinding) {
  // Two of the four paths lead to Manager and two lead nowhere, in a single field as well as in a
  // list.
  folder.Write("templates/Bomb.json", TemplateText(R"({"name": "Bomb", "components": [{"type": "TestLinks", "fields": {
      "recorder": {"scene": "Manager"}, "object": {"scene": "Nowhere"},
      "objects": [{"scene": "Manager"}, {"scene": "Manager/Gone"}]}}]})"));
  folder.Write("scenes/Good.json",
               SceneText(R"({"name": "Manager", "components": [{"type": "TestRecorder", "fields": {"label": "first"}}]})"));
  ASSERT_TRUE(engine.Scenes().LoadNow("Good"));
  SceneObject& bomb = templates.Get("Bomb");
  SceneObject& first = Find("Manager");

  // The quaternion constructor takes w first, so 1, 0, 0, 0 means no rotation.
  SceneObject& copy = world.Clone(bomb, {1, 0, 0}, glm::quat(1, 0, 0, 0));
  const auto links = copy.GetComponent<TestLinks>();
  ASSERT_TRUE(links);
  EXPECT_EQ(links->recorder.Get(), first.GetComponent<TestRecorder>().Get());
  // At run time a path that names nothing leaves its field empty and logs an error, but the clone
  // is still made. While a scene is loading, the same fault gets the scene refused.
  EXPECT_FALSE(links->object.IsAssigned());
  ASSERT_EQ(links->objects.size(), 2u);
  EXPECT_EQ(links->objects[0].Get(), &first);
  // The failed entry keeps its slot, so the list still has two entries.
  EXPECT_FALSE(links->objects[1].IsAssigned());
  // One error for each path that names nothing, naming the template, the field and the path.
  const std::vector<std::string> errors = ErrorLines(log);
  ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
  const std::pair<const char*, const char*> expected[] = {{"field \"object\"", "\"Nowhere\""},
                                                          {"field \"objects\"", "\"Manager/Gone\""}};
  // The pairs are matched by position, so the errors must come in this order: first the single
  // field, then the list.
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NE(errors[i].find("template:Bomb"), std::string::npos) << errors[i];
    EXPECT_NE(errors[i].find(expected[i].first), std::string::npos) << errors[i];
    EXPECT_NE(errors[i].find(expected[i].second), std::string::npos) << errors[i];
    EXPECT_NE(errors[i].find("templates/Bomb.json"), std::string::npos) << errors[i];
  }
  EXPECT_FALSE(bomb.GetComponent<TestLinks>()->recorder.IsAssigned()) << "the template stays unbound";

  // Another manager takes the name: a new copy of the template finds it, while a copy of the
  // live copy keeps what the live copy was bound to, and logs nothing.
  first.SetName("Old Manager");
  // The old manager was renamed just above, so the path Manager now leads only to this new object.
  world.CreateObject("Manager").AddComponent<TestRecorder>().label = "second";
  log.lines.clear();
  // A live copy holds plain references, not paths, so cloning it looks nothing up. This is why its
  // two empty links cause no new errors.
  SceneObject& copyOfCopy = world.Clone(copy);
  EXPECT_EQ(copyOfCopy.GetComponent<TestLinks>()->recorder.Get(), first.GetComponent<TestRecorder>().Get());
  EXPECT_EQ(ErrorLines(log), std::vector<std::string>{});
  // Done after the log has been checked, since Bomb itself still holds two paths that name
  // nothing.
  SceneObject& secondCopy = world.Clone(bomb);
  EXPECT_EQ(secondCopy.GetComponent<TestLinks>()->recorder->label, "second");
}

TEST_F(SceneReferenceTest, ACloneIsBoundBeforeItWakes) {
  folder.Write("templates/Probe.json", TemplateText(R"({"name": "Probe", "components": [
      {"type": "TestSceneProbe", "fields": {"target": {"scene": "Good"}}}]})"));
  ASSERT_TRUE(engine.Scenes().LoadNow("Good"));
  Journal().clear();
  // No frame is run after this, so both the binding and Awake have to happen inside Clone.
  world.Clone(templates.Get("Probe"));
  EXPECT_EQ(Journal(), std::vector<std::string>{"Awake: Good"});
}

// One refused load: the text of scenes/Bad.json, the templates it needs, and the pieces of text
// the single error must contain.
struct RefusedCase {
  const char* name;
  std::string scene;
  std::vector<std::pair<std::string, std::string>> files;  // more content, path and text
  std::vector<std::string> fragments;                      // besides "scenes/Bad.json"
};

// GoogleTest finds this by the type of its argument, so it must stay in the same namespace as
// RefusedCase. Without it, the parameter would be printed as raw bytes.
void PrintTo(const RefusedCase& refused, std::ostream* out) { *out << refused.name; }

// Puts the links on a child, Hook, and not on the root. The scenes name their copy Stand, so an
// error that says "Stand/Hook" speaks of the object in the scene and not of the template's own
// name, Holder.
std::string LinksTemplate(const std::string& fields) {
  return TemplateText(R"({"name": "Holder", "children": [{"name": "Hook", "components": [{"type": "TestLinks", "fields": )" +
                      fields + "}]}]}");
}

// A path that names nothing shows only once the copy is bound, so those errors name the object in
// the scene. A malformed reference is found in the template itself, so those name its file and
// field. List entries count from 0: in PathNamingNothingInAList, entry 0 finds Stand and entry 1
// fails.
const RefusedCase kRefused[] = {
    {"SceneReferenceInASceneFile",
     SceneText(R"({"name": "A", "components": [{"type": "TestLinks", "fields": {"object": {"scene": "A"}}}]})"),
     {},
     {"object \"A\"", "field \"object\"", "use {\"ref\": id} in a scene"}},
    {"PathNamingNothing",
     SceneText(R"({"name": "Stand", "template": "Holder"})"),
     {{"templates/Holder.json", LinksTemplate(R"({"object": {"scene": "Nowhere/Near"}})")}},
     {"object \"Stand/Hook\"", "component TestLinks", "field \"object\"", "\"Nowhere/Near\"", "templates/Holder.json"}},
    {"PathNamingNothingInAList",
     SceneText(R"({"name": "Stand", "template": "Holder"})"),
     {{"templates/Holder.json", LinksTemplate(R"({"objects": [{"scene": "Stand"}, {"scene": "Gone"}]})")}},
     {"object \"Stand/Hook\"", "field \"objects\"", "entry 1", "\"Gone\""}},
    {"ObjectWithoutTheComponent",
     SceneText(R"({"name": "Stand", "template": "Holder"})"),
     {{"templates/Holder.json", LinksTemplate(R"({"recorder": {"scene": "Stand"}})")}},
     {"object \"Stand/Hook\"", "field \"recorder\"", "has no TestRecorder"}},
    // A template file with a bad scene reference is refused as any other bad template.
    {"EmptyPath",
     SceneText(R"({"name": "Stand", "template": "Holder"})"),
     {{"templates/Holder.json", LinksTemplate(R"({"object": {"scene": ""}})")}},
     {"templates/Holder.json", "field \"object\"", "path from the scene root"}},
    {"PathNotAString",
     SceneText(R"({"name": "Stand", "template": "Holder"})"),
     {{"templates/Holder.json", LinksTemplate(R"({"object": {"scene": 3}})")}},
     {"templates/Holder.json", "field \"object\"", "path from the scene root"}},
    {"PathWithAnEmptyName",
     SceneText(R"({"name": "Stand", "template": "Holder"})"),
     {{"templates/Holder.json", LinksTemplate(R"({"object": {"scene": "A//B"}})")}},
     {"templates/Holder.json", "field \"object\"", "path from the scene root"}},
    {"MoreKeysThanTheScene",
     SceneText(R"({"name": "Stand", "template": "Holder"})"),
     {{"templates/Holder.json", LinksTemplate(R"({"object": {"scene": "A", "path": "B"}})")}},
     {"templates/Holder.json", "field \"object\"", "{\"scene\": path} alone"}},
    {"SceneAndOtherReferencesInOneField",
     SceneText(R"({"name": "Stand", "template": "Holder"})"),
     {{"templates/Holder.json", LinksTemplate(R"({"objects": [{"scene": "Stand"}, {"template": "Holder"}]})")}},
     {"templates/Holder.json", "field \"objects\"", "no other kind of reference"}},
};

// Adds the table's rows to the fixture, whose constructor has already read the build list when a
// test begins.
class SceneReferenceRefusedTest : public SceneReferenceTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(SceneReferenceRefusedTest, IsRefusedWithOneMessageAndTheRunningSceneStays) {
  const RefusedCase& bad = GetParam();
  ASSERT_TRUE(engine.Scenes().LoadNow("Good"));
  const Ref<SceneObject> good = world.FindPath("Good");
  // Clears what loading Good may have logged, so the single error counted below belongs to Bad.
  log.lines.clear();

  folder.Write("scenes/Bad.json", bad.scene);
  for (const auto& [path, text] : bad.files) folder.Write(path, text);
  EXPECT_FALSE(engine.Scenes().LoadNow("Bad"));

  const std::vector<std::string> errors = ErrorLines(log);
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  // Required of each row, including those where only a template is at fault.
  EXPECT_NE(errors[0].find("scenes/Bad.json"), std::string::npos) << errors[0];
  for (const std::string& fragment : bad.fragments)
    EXPECT_NE(errors[0].find(fragment), std::string::npos) << "missing \"" << fragment << "\" in: " << errors[0];
  EXPECT_EQ(engine.Scenes().ActiveScene(), "Good");
  ASSERT_TRUE(good);
  // Good is the one root left, so no part of the refused scene was added beside it.
  EXPECT_EQ(world.Roots().size(), 1u);
}

// Names each test after its row, so the names in the table have to be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Scenes, SceneReferenceRefusedTest, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace rubble::test
