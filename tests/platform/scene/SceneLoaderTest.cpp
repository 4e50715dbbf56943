/*
 * Feeds scene, template and build-list files to the engine and checks what comes out: the objects
 * in the world, the errors in the log and the journal of lifecycle calls. SceneTest runs on
 * ready-made content and reads the build list in its constructor, while the tests on
 * TempContentTest write files to a temporary folder and read the build list themselves before
 * loading a scene. Faulty content sits in one table run by a single parameterised test, which
 * starts from a running scene to show that a refused load leaves it alone. Journal entries pile
 * up, so tests empty it before the step they check.
 */
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <stdexcept>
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

// Keeps the order of the input, so comparing the result with a list of names checks the order of
// the roots as well as which ones exist.
std::vector<std::string> NamesOf(const std::vector<SceneObject*>& objects) {
  std::vector<std::string> names;
  for (const SceneObject* object : objects) names.push_back(object->Name());
  return names;
}

// Returns the texts rather than a count, so a failed comparison with an empty list prints the
// messages themselves. Lines of other levels are ignored.
std::vector<std::string> ErrorLines(const MemoryLogSink& sink) {
  std::vector<std::string> errors;
  for (const auto& line : sink.lines)
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  return errors;
}

// Counts the object itself and then each child's tree. A Crate with one Lid gives 1 + 1 = 2, and
// an object without children gives 1.
std::size_t CountTree(const SceneObject& object) {
  std::size_t count = 1;
  for (const Transform* child : object.transform.Children()) count += CountTree(child->Owner());
  return count;
}

// The ASSERT macros return from this helper only, so the calling test carries on after a wrong
// shape. They still have to come first, because the loop indexes actual by the size of expected.
void ExpectNear(const json& actual, const std::vector<float>& expected, const char* what) {
  ASSERT_TRUE(actual.is_array()) << what << ": " << actual;
  ASSERT_EQ(actual.size(), expected.size()) << what << ": " << actual;
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i].get<double>(), expected[i], 1e-5) << what;
}

class SceneTest : public EngineTest {
protected:
  // EXPECT is used because the ASSERT macros contain a return statement that a constructor cannot
  // hold. A failed build list therefore marks the test as failed but does not stop it here.
  SceneTest() { EXPECT_TRUE(engine.Scenes().LoadBuildList()); }

  // Throws instead of returning null, so a wrong path ends the test with the path in the message
  // and callers can use the reference without a check.
  SceneObject& Find(std::string_view path) {
    SceneObject* object = world.FindPath(path);
    if (!object) throw std::runtime_error("no object at " + std::string(path));
    return *object;
  }

  // Binds to the engine inherited from the base class, which is built before this member.
  SceneDirector& scenes = engine.Scenes();
};

// The widest of the good-content tests. It checks the load from the outside in: log, active scene,
// roots, wake order, dumped values, and last the identity of the objects behind the links.
TEST_F(SceneTest, MainSceneLoadsEveryFieldKindAndEveryKindOfReference) {
  ASSERT_TRUE(scenes.LoadNow("Main"));
  EXPECT_EQ(ErrorLines(log), std::vector<std::string>{});
  EXPECT_EQ(scenes.ActiveScene(), "Main");
  // Main has index 1 because the build list counts from 0, with Plain before it and Second after
  // it.
  EXPECT_EQ(scenes.ActiveSceneIndex(), 1);
  EXPECT_EQ(NamesOf(world.Roots()), (std::vector<std::string>{"Player", "Crate A", "Keeper", "Old"}));

  // Only the scene's objects woke, the template store's Crate did not.
  EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"player.Awake", "player.OnEnable", "crate.Awake", "crate.OnEnable",
                                                     "keeper.Awake", "keeper.OnEnable", "old.Awake", "old.OnEnable",
                                                     "oldChild.Awake", "oldChild.OnEnable"}));

  SceneObject& player = Find("Player");
  const json dumped = DumpObject(player);
  EXPECT_EQ(dumped["tag"], "Player");
  ExpectNear(dumped["position"], {1, 2, 3}, "position");
  // The two parts that are not zero are the square root of one half, so their squares add up to
  // 0.5 + 0.5 = 1, as a unit quaternion requires. Such a value is rounded, hence the comparison
  // with a tolerance.
  ExpectNear(dumped["rotation"], {0, 0.70710678f, 0, 0.70710678f}, "rotation from euler");
  ExpectNear(DumpObject(Find("Player/Camera"))["position"], {1, 3, 3}, "child position");

  // Has to be an ASSERT, since indexing a const json array past its end is undefined.
  ASSERT_EQ(dumped["components"].size(), 2u);
  EXPECT_EQ(dumped["components"][0]["fields"], json({{"label", "player"}}));
  // The json library turns a braced list into an object when each item is a pair that starts with
  // a string, and into an array otherwise. So onPress becomes an object while offset and curve
  // become arrays. Exact comparison works here because fractions such as 0.25 and 2.5 have exact
  // binary forms, and the library compares whole and floating numbers by value.
  const json expectedLinks = {
      {"object", "Player/Camera"},
      {"transform", "Player/Camera/Lens"},
      {"recorder", "Player"},
      {"objects", {"Player/Camera", "template:Crate", "template:Crate/Lid", nullptr, "Crate A"}},
      {"speed", 2.5},
      {"count", -7},
      {"flag", true},
      {"text", "say \"hi\""},
      {"offset", {0.5, -1, 8}},
      {"turn", {0, 1, 0, 0}},
      {"colour", {0.25, 0.5, 0.75, 1}},
      {"curve", {{0, 0, 0, 0}, {1, 2, 0.5, -0.5}}},
      {"onPress", {{"target", "Player"}, {"component", "TestRecorder"}, {"operation", "MarkWith"}, {"arg", 4}}},
      {"runtimeCounter", 0}};
  EXPECT_EQ(dumped["components"][1]["type"], "TestLinks");
  // Compares the whole object, so a field that is missing from the dump or added to it fails the
  // test too. A new field on TestLinks needs a line in the list above.
  EXPECT_EQ(dumped["components"][1]["fields"], expectedLinks);

  // The dump shows paths; the references themselves must be the very objects and components.
  const auto links = player.GetComponent<TestLinks>();
  ASSERT_TRUE(links);
  // Compares addresses, which a second object with the same path could not satisfy.
  EXPECT_EQ(links->object.Get(), &Find("Player/Camera"));
  EXPECT_EQ(links->transform.Get(), &Find("Player/Camera/Lens").transform);
  EXPECT_EQ(links->recorder.Get(), player.GetComponent<TestRecorder>().Get());
  ASSERT_EQ(links->objects.size(), 5u);
  ASSERT_TRUE(links->objects[1]);
  // A link to a template stays a link to the stored template. It does not lead to Crate A,
  // although that object was made from the same template.
  EXPECT_TRUE(links->objects[1]->IsTemplate());
  // The null entry keeps its slot, which is why Crate A is found at index 4 and not at 3.
  EXPECT_FALSE(links->objects[3].IsAssigned());
  EXPECT_EQ(links->objects[4].Get(), &Find("Crate A"));
  // The operation MarkWith runs on the Player's recorder with the stored argument 4. That recorder
  // is labelled player, so the journal reads player.Mark4.
  links->onPress.Invoke(engine.Log());
  EXPECT_EQ(TakeJournal(), std::vector<std::string>{"player.Mark4"});
  EXPECT_EQ(ErrorLines(log), std::vector<std::string>{});
}

TEST_F(SceneTest, AnObjectMadeFromATemplateIsACopyWithItsOwnNameAndPlace) {
  ASSERT_TRUE(scenes.LoadNow("Main"));
  SceneObject& crate = Find("Crate A");
  SceneObject& lid = Find("Crate A/Lid");
  EXPECT_EQ(crate.GetPlacement(), Placement::Scene);
  EXPECT_TRUE(crate.IsActiveInHierarchy());
  ExpectNear(DumpObject(crate)["position"], {5, 0, 0}, "instance position");
  ExpectNear(DumpObject(crate)["scale"], {2, 2, 2}, "scale kept from the template");
  // The lid shares the x of 5 given to its parent, so the dumped position takes the parent's
  // placement into account.
  ExpectNear(DumpObject(lid)["position"], {5, 1, 0}, "child placed below the instance");
  EXPECT_EQ(crate.GetComponent<TestRecorder>()->label, "crate");

  // References inside the template now point inside the copy.
  const auto lidLinks = lid.GetComponent<TestLinks>();
  ASSERT_TRUE(lidLinks);
  // Must be the address of the copy. The same field in the stored template still reads
  // template:Crate, which the last line of this test checks.
  EXPECT_EQ(lidLinks->object.Get(), &crate);
  EXPECT_EQ(lidLinks->recorder.Get(), crate.GetComponent<TestRecorder>().Get());
  EXPECT_EQ(lidLinks->text, "lid");

  // The template itself is left as its file made it.
  ASSERT_EQ(world.TemplateRoots().size(), 1u);
  // Main uses Crate twice, for the copy called Crate A and for the Player's links into the
  // template, yet the store holds a single root for both.
  const SceneObject& original = *world.TemplateRoots()[0];
  EXPECT_EQ(original.Path(), "template:Crate");
  EXPECT_EQ(original.Name(), "Crate");
  ExpectNear(DumpObject(original)["position"], {0, 0, 0}, "template position");
  EXPECT_EQ(DumpObject(original.transform.Find("Lid")->Owner())["components"][0]["fields"]["object"], "template:Crate");
}

TEST_F(SceneTest, LoadsByNameAndByBuildIndex) {
  // The order matters: Main, which brings Keeper, comes third, so Keeper has to live through two
  // later loads. A string of digits is taken as an index into the build list, so "1" loads Main.
  const std::pair<const char*, const char*> cases[] = {
      {"0", "Plain"}, {"Second", "Second"}, {"1", "Main"}, {"Plain", "Plain"}, {"2", "Second"}};
  for (const auto& [asked, loaded] : cases) {
    ASSERT_TRUE(scenes.LoadNow(asked)) << asked;
    EXPECT_EQ(scenes.ActiveScene(), loaded) << asked;
    // Looks the index up from the name, so a load by number and a load by name have to agree on
    // the same entry.
    EXPECT_EQ(scenes.ActiveSceneIndex(), *scenes.Builds().IndexOf(loaded)) << asked;
  }
  // Keeper came with the one load of Main and stayed through every later load.
  EXPECT_EQ(NamesOf(world.Roots()), (std::vector<std::string>{"Keeper", "Newcomer", "Sleeper"}));
  EXPECT_EQ(ErrorLines(log), std::vector<std::string>{});
}

// Three requests are made in one frame: Main, then index 2, then a name that is not in the list.
// Only index 2 may take effect.
TEST_F(SceneTest, ARequestedLoadHappensAtTheEndOfTheFrameAndTheLastRequestWins) {
  ASSERT_TRUE(scenes.LoadNow("Plain"));
  scenes.RequestLoad("Main");
  scenes.RequestLoad(2);
  scenes.RequestLoad("Nowhere");  // refused, so the request before it stands
  EXPECT_TRUE(scenes.HasPendingLoad());
  // The requests so far have only been noted, so Plain is still the running scene.
  EXPECT_EQ(scenes.ActiveScene(), "Plain");
  Frames(1);
  EXPECT_FALSE(scenes.HasPendingLoad());
  EXPECT_EQ(scenes.ActiveScene(), "Second");
  // Keeper would be among the roots if Main had been loaded on the way, because it outlives its
  // scene. Its absence shows that the replaced request was dropped and not run first.
  EXPECT_EQ(NamesOf(world.Roots()), (std::vector<std::string>{"Newcomer", "Sleeper"}));
  ASSERT_EQ(ErrorLines(log).size(), 1u);
  EXPECT_NE(ErrorLines(log)[0].find("Nowhere"), std::string::npos);
}

TEST_F(SceneTest, PersistentObjectsSurviveAndTheOldSceneIsTornDownBeforeTheNewOneWakes) {
  ASSERT_TRUE(scenes.LoadNow("Main"));
  // Lets Keeper have its first frame under Main. Without it, a Start entry for Keeper would turn
  // up in the frame checked at the end of this test.
  Frames(1);
  // Held as a Ref and not as a raw pointer, because a Ref tests false once its object is
  // destroyed. That is how the fate of Old is read below.
  const Ref<SceneObject> keeper = &Find("Keeper");
  const Ref<SceneObject> old = &Find("Old");
  TakeJournal();

  ASSERT_TRUE(scenes.LoadNow("Second"));
  // Within one root, the whole tree is disabled before any of it is destroyed, as old and oldChild
  // show. Roots go one after the other, in scene order. The recorder labelled off wakes without
  // being enabled, and so gets neither Start nor Update in the next frame.
  EXPECT_EQ(TakeJournal(),
            (std::vector<std::string>{"player.OnDisable", "player.OnDestroy", "crate.OnDisable", "crate.OnDestroy",
                                      "old.OnDisable", "oldChild.OnDisable", "old.OnDestroy", "oldChild.OnDestroy",
                                      "second.Awake", "second.OnEnable", "off.Awake"}));
  EXPECT_FALSE(old);
  ASSERT_TRUE(keeper);
  EXPECT_EQ(world.FindPath("Keeper"), keeper.Get());
  EXPECT_TRUE(keeper->IsActiveInHierarchy());
  EXPECT_EQ(NamesOf(world.Roots()), (std::vector<std::string>{"Keeper", "Newcomer", "Sleeper"}));
  EXPECT_FALSE(Find("Sleeper").IsActiveInHierarchy());

  Frames(1);
  std::vector<std::string> next = TakeJournal();
  // Drops the fixed steps, so the comparison does not depend on how many of them fall into one
  // frame.
  std::erase_if(next, [](const std::string& entry) { return entry.ends_with(".FixedUpdate"); });
  // The new scene's Start comes before any Update, even that of Keeper, which stands earlier among
  // the roots. Keeper itself does not start a second time.
  EXPECT_EQ(next, (std::vector<std::string>{"second.Start", "keeper.Update", "second.Update"}));
}

TEST_F(SceneTest, AnUnknownSceneIsRefusedWithOneErrorAndTheRunningSceneStays) {
  ASSERT_TRUE(scenes.LoadNow("Main"));
  const std::vector<std::string> roots = NamesOf(world.Roots());
  // Catches objects of a refused scene that were left behind without showing up among the roots.
  const std::size_t objects = world.ObjectCount();
  TakeJournal();
  // Valid indexes end at 2, so "3" is one too far and "-1" lies before the first. "main" differs
  // from a real name only in case, and the last entry is a path, not a name from the list.
  for (const char* name : {"Nowhere", "3", "-1", "main", "../content/scenes/Main"}) {
    log.lines.clear();
    EXPECT_FALSE(scenes.LoadNow(name)) << name;
    const std::vector<std::string> errors = ErrorLines(log);
    ASSERT_EQ(errors.size(), 1u) << name;
    // Looks for the name with its quotes, so that a short one such as 3 is not matched by a stray
    // digit elsewhere in the message.
    EXPECT_NE(errors[0].find(std::string("\"") + name + "\""), std::string::npos) << errors[0];
    EXPECT_EQ(scenes.ActiveScene(), "Main");
    EXPECT_EQ(NamesOf(world.Roots()), roots);
    EXPECT_EQ(world.ObjectCount(), objects);
  }
  EXPECT_EQ(TakeJournal(), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------------------------
// Content written at test time to a content folder of its own.

std::string SceneText(const std::string& objects) {
  // Takes the inside of the list: one object, or several joined by commas.
  return R"({"format": "rubble-scene", "version": 1, "objects": [)" + objects + "]}";
}

// Unlike a scene, a template has exactly one root object, so the argument is a single object and
// not a list.
std::string TemplateText(const std::string& root) {
  return R"({"format": "rubble-template", "version": 1, "root": )" + root + "}";
}

// Offers the scenes Good and Bad in its build list, but writes only Good. A test supplies
// scenes/Bad.json itself, and calls LoadBuildList before its first load.
class TempContentTest : public ::testing::Test {
protected:
  // The engine is built while the folder still has no content. This works because the files are
  // read later, by LoadBuildList and LoadNow.
  TempContentTest() : engine(Settings(folder, log)) {
    Journal().clear();
    folder.Write("build.json", R"({"format": "rubble-build", "version": 1, "scenes": ["Good", "Bad"]})");
    folder.Write("scenes/Good.json",
                 SceneText(R"({"name": "Good", "components": [{"type": "TestRecorder", "fields": {"label": "good"}}]})"));
    folder.Write("templates/Crate.json", TemplateText(R"({"name": "Crate", "children": [{"name": "Lid"}]})"));
  }
  ~TempContentTest() override { Journal().clear(); }

  // Static, because it is called while the fixture's members are still being built. The settings
  // keep the address of the sink, so the sink must outlive the engine.
  static EngineSettings Settings(const TempFolder& root, MemoryLogSink& sink) {
    EngineSettings settings;
    settings.contentRoot = root.Path();
    settings.logSink = &sink;
    return settings;
  }

  // The world's count includes the stored templates, so they are subtracted. If a refused load
  // leaves Crate and its Lid in the store, the count goes from 1 to 3, and 3 - 2 still gives 1.
  std::size_t SceneObjectCount() {
    std::size_t inTemplates = 0;
    for (const SceneObject* root : engine.GetWorld().TemplateRoots()) inTemplates += CountTree(*root);
    return engine.GetWorld().ObjectCount() - inTemplates;
  }

  // The order of these members matters. The engine needs the folder and the log when it is built,
  // and as members are destroyed in reverse, both are still there while it shuts down. World is a
  // reference into the engine, so it comes last.
  TempFolder folder;
  MemoryLogSink log;
  Engine engine;
  World& world = engine.GetWorld();
};

// One faulty load: the text of scenes/Bad.json, the further files it needs, and the pieces of text
// that must all appear in the one error.
struct BadContentCase {
  const char* name;
  std::string scene;
  std::vector<std::pair<std::string, std::string>> files;  // more content, path and text
  std::vector<std::string> fragments;                      // besides "scenes/Bad.json"
};

// The name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<BadContentCase>& info) { return info.param.name; }

class BadContentTest : public TempContentTest, public ::testing::WithParamInterface<BadContentCase> {};

// Deliberately left open after "fields". A row adds the fields object and then closes the
// component, the list and the object with "}]}". The id 1 lets a row refer back to A itself.
const std::string kLinksOnA = R"({"id": 1, "name": "A", "components": [{"type": "TestLinks", "fields": )";

const BadContentCase kBadContent[] = {
    {"BadJson",
     "{\n  \"format\": \"rubble-scene\",\n  \"version\": 1,\n  \"objects\": [{\"name\": \"A\",}]\n}",
     {},
     {"bad JSON", "line 4, column 28"}},
    {"BadJsonInATemplate",
     SceneText(R"({"name": "A", "template": "Broken"})"),
     {{"templates/Broken.json", "{\n  \"format\": \"rubble-template\",,\n}"}},
     {"object \"A\"", "templates/Broken.json", "bad JSON", "line 2, column 31"}},
    {"WrongFormat", TemplateText(R"({"name": "A"})"), {}, {"not a rubble-scene file"}},
    {"WrongVersion", R"({"format": "rubble-scene", "version": 2, "objects": []})", {}, {"version 2"}},
    {"ObjectsNotAList", R"({"format": "rubble-scene", "version": 1, "objects": {}})", {}, {"\"objects\" must be a list"}},
    {"UnknownComponentType",
     SceneText(R"({"id": 5, "name": "A", "components": [{"type": "Rocket"}]})"),
     {},
     {"object \"A\" (id 5)", "unknown component type \"Rocket\""}},
    {"UnknownField",
     SceneText(R"({"name": "A", "children": [{"name": "B", "components": [{"type": "TestLinks", "fields": {"sped": 1}}]}]})"),
     {},
     {"object \"A/B\"", "component TestLinks", "field \"sped\"", "no such field"}},
    {"WrongValueType",
     SceneText(kLinksOnA + R"({"count": "three"}}]})"),
     {},
     {"object \"A\"", "field \"count\"", "expected an integer, got a string"}},
    {"WrongEntryInAList",
     SceneText(kLinksOnA + R"({"objects": [{"ref": 1}, 5]}}]})"),
     {},
     {"object \"A\"", "field \"objects\"", "entry 1"}},
    {"ReferenceToAnObjectWithoutTheComponent",
     SceneText(kLinksOnA + R"({"recorder": {"ref": 1}}}]})"),
     {},
     {"field \"recorder\"", "has no TestRecorder"}},
    {"WrongObjectValue",
     SceneText(R"({"name": "A", "tag": "Box", "position": [1, 2]})"),
     {},
     {"object \"A\": \"position\": expected a list of 3 numbers"}},
    {"DanglingReference",
     SceneText(kLinksOnA + R"({"object": {"ref": 99}}}]})"),
     {},
     {"object \"A\"", "field \"object\"", "unknown id 99"}},
    {"MissingTemplate",
     SceneText(R"({"name": "A", "template": "Nowhere"})"),
     {},
     {"object \"A\"", "templates/Nowhere.json", "cannot be read"}},
    {"ReferenceToAMissingTemplate",
     SceneText(kLinksOnA + R"({"object": {"template": "Nowhere"}}}]})"),
     {},
     {"field \"object\"", "templates/Nowhere.json"}},
    {"ReferenceToAMissingPathInATemplate",
     SceneText(kLinksOnA + R"({"object": {"template": "Crate", "path": "Lid/Knob"}}}]})"),
     {},
     {"field \"object\"", "no object at \"Lid/Knob\""}},
    {"TemplateContainsACopyOfItself",
     SceneText(R"({"name": "A", "template": "Loop"})"),
     {{"templates/Loop.json", TemplateText(R"({"name": "Loop", "children": [{"name": "Inner", "template": "Loop"}]})")}},
     {"templates/Loop.json", "contains a copy of itself"}},
    {"TemplatesContainCopiesOfEachOther",
     SceneText(R"({"name": "A", "template": "Ping"})"),
     {{"templates/Ping.json", TemplateText(R"({"name": "Ping", "children": [{"template": "Pong"}]})")},
      {"templates/Pong.json", TemplateText(R"({"name": "Pong", "children": [{"template": "Ping"}]})")}},
     {"templates/Ping.json", "templates/Pong.json", "contains a copy of itself"}},
    {"ErrorInsideATemplate",
     SceneText(R"({"name": "A", "template": "Faulty"})"),
     {{"templates/Faulty.json", TemplateText(R"({"name": "Faulty", "components": [{"type": "Rocket"}]})")}},
     {"object \"A\"", "templates/Faulty.json", "unknown component type \"Rocket\""}},
    // Holder refers to Shelf, which holds a copy of Holder: Shelf is loaded while Holder's
    // fields are being set, so a copy made then would miss some of them.
    {"CopyOfAHalfLoadedTemplate",
     SceneText(R"({"name": "Stand", "template": "Holder"})"),
     {{"templates/Holder.json", TemplateText(R"({"name": "Holder", "components": [{"type": "TestLinks", "fields": {
          "object": {"template": "Shelf"}, "text": "holder"}}]})")},
      {"templates/Shelf.json", TemplateText(R"({"name": "Shelf", "children": [{"name": "Copy", "template": "Holder"}]})")}},
     {"templates/Holder.json", "templates/Shelf.json", "object \"Copy\": template \"Holder\" is only half loaded"}},
    {"DuplicateId",
     SceneText(R"({"id": 3, "name": "A"}, {"id": 3, "name": "B"})"),
     {},
     {"object \"B\"", "id 3 is used twice"}},
    {"IdPastTheSignedRange",
     SceneText(R"({"id": -1, "name": "A"}, {"id": 18446744073709551615, "name": "B"})"),
     {},
     {"object \"B\"", "\"id\" must be an integer from", "18446744073709551615"}},
    {"FloatPastTheRangeOfFloat",
     SceneText(R"({"name": "A", "position": [1e39, 0, 0]})"),
     {},
     {"object \"A\": \"position\": expected a finite number"}},
    {"RotationWhoseLengthOverflows",
     SceneText(R"({"name": "A", "rotation": [3e38, 3e38, 0, 0]})"),
     {},
     {"object \"A\": \"rotation\"", "too large"}},
    {"FieldOfViewOfAHalfTurn",
     SceneText(R"({"name": "A", "components": [{"type": "Camera", "fields": {"fieldOfView": 180}}]})"),
     {},
     {"object \"A\"", "component Camera", "\"fieldOfView\" must be above 0 and below 180"}},
    {"NearClipAtZero",
     SceneText(R"({"name": "A", "components": [{"type": "Camera", "fields": {"nearClip": 0}}]})"),
     {},
     {"component Camera", "\"nearClip\" must be above 0"}},
    {"FarClipBeforeNearClip",
     SceneText(R"({"name": "A", "components": [{"type": "Camera", "fields": {"nearClip": 5, "farClip": 2}}]})"),
     {},
     {"component Camera", "\"farClip\" must be beyond \"nearClip\""}},
    {"ChildrenNestTooDeep",
     SceneText([] {
       // Builds well-formed JSON that is 300 children deep, past the limit of 256, so the
       // complaint has to come from reading the objects and not from parsing the text.
       std::string nested = R"({"name": "Leaf"})";
       for (int i = 0; i < 300; ++i) nested = R"({"name": "N", "children": [)" + nested + "]}";
       return nested;
     }()),
     {},
     {"children nest deeper than 256 levels"}},
    {"TwentyThousandNestedChildren",
     SceneText([] {
       // Far deeper than the case before, and refused already as bad JSON. The text is put
       // together by appending, since wrapping it 20000 times would copy the growing string on
       // each pass.
       std::string nested;
       for (int i = 0; i < 20000; ++i) nested += R"({"children": [)";
       nested += "{}";
       // Closes one list and one object per pass, matching the 20000 openings above.
       for (int i = 0; i < 20000; ++i) nested += "]}";
       return nested;
     }()),
     {},
     {"bad JSON", "nest deeper than"}},
    {"RunTimeFieldSetInContent",
     SceneText(kLinksOnA + R"({"runtimeCounter": 2}}]})"),
     {},
     {"object \"A\"", "field \"runtimeCounter\"", "run-time"}},
    {"UnknownKeyInARootObject",
     SceneText(R"({"name": "A", "colour": [1, 1, 1]})"),
     {},
     {"object \"A\"", "unknown key \"colour\""}},
    {"UnknownKeyInAChild",
     SceneText(R"({"name": "A", "children": [{"name": "B", "colour": 1}]})"),
     {},
     {"object \"A/B\"", "unknown key \"colour\""}},
    {"UnknownKeyInAComponent",
     SceneText(R"({"name": "A", "components": [{"type": "TestLinks", "feilds": {}}]})"),
     {},
     {"object \"A\"", "unknown key \"feilds\""}},
    {"PersistentChild",
     SceneText(R"({"name": "A", "children": [{"name": "B", "persistent": true}]})"),
     {},
     {"object \"A/B\"", "only a root object can be persistent"}},
    // Escape.json is a good template one folder up, so a name that got out would load.
    {"TemplateNameLeavesTheContentFolder",
     SceneText(R"({"name": "A", "template": "../Escape"})"),
     {{"Escape.json", TemplateText(R"({"name": "Escape"})")}},
     {"object \"A\"", "bad template name \"../Escape\""}},
    {"TemplateReferenceLeavesTheContentFolder",
     SceneText(kLinksOnA + R"({"object": {"template": "sub/../../Escape"}}}]})"),
     {{"Escape.json", TemplateText(R"({"name": "Escape"})")}, {"templates/sub/Keep.json", "{}"}},
     {"field \"object\"", "bad template name"}},
    {"AbsoluteTemplateName",
     SceneText(R"({"name": "A", "template": "/tmp/Escape"})"),
     {},
     {"object \"A\"", "bad template name"}},
};

// Runs once per row. Good is loaded first, and its objects, journal and place as active scene are
// compared before and after the refused load.
TEST_P(BadContentTest, IsRefusedWithOneErrorAndLeavesTheRunningSceneAsItWas) {
  const BadContentCase& bad = GetParam();
  ASSERT_TRUE(engine.Scenes().LoadBuildList());
  ASSERT_TRUE(engine.Scenes().LoadNow("Good"));
  const Ref<SceneObject> good = world.FindPath("Good");
  const std::size_t objects = SceneObjectCount();
  Journal().clear();
  log.lines.clear();

  // Bad is already in the build list read above, so only its file is missing until now.
  folder.Write("scenes/Bad.json", bad.scene);
  for (const auto& [path, text] : bad.files) folder.Write(path, text);
  EXPECT_FALSE(engine.Scenes().LoadNow("Bad"));

  const std::vector<std::string> errors = ErrorLines(log);
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  const std::string& error = errors[0];
  // The message must stay on one line, even for rows whose faulty text spans several.
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  // The scene file is named even when the fault lies in a template, so the message shows which
  // load failed as well as where.
  EXPECT_NE(error.find("scenes/Bad.json"), std::string::npos) << error;
  for (const std::string& fragment : bad.fragments)
    EXPECT_NE(error.find(fragment), std::string::npos) << "missing \"" << fragment << "\" in: " << error;

  EXPECT_EQ(engine.Scenes().ActiveScene(), "Good");
  ASSERT_TRUE(good);
  EXPECT_TRUE(good->IsActiveInHierarchy());
  EXPECT_EQ(NamesOf(world.Roots()), std::vector<std::string>{"Good"});
  EXPECT_EQ(SceneObjectCount(), objects);
  // Empty means that nothing of the refused scene woke and nothing in Good was disabled or
  // destroyed on the way.
  EXPECT_EQ(Journal(), std::vector<std::string>{});
  // A template that failed is not kept; only the good one may have been loaded on the way.
  for (const SceneObject* root : world.TemplateRoots()) EXPECT_EQ(root->TemplateName(), "Crate");
}

INSTANTIATE_TEST_SUITE_P(Scenes, BadContentTest, ::testing::ValuesIn(kBadContent), CaseName);

// A reference only points at a template, so a circle of references can be resolved. A circle of
// copies has no end, which is why the table above expects those to be refused.
TEST_F(TempContentTest, TemplatesMayReferToThemselvesAndToEachOtherInACircle) {
  folder.Write("templates/Ping.json",
               TemplateText(R"({"name": "Ping", "components": [{"type": "TestLinks", "fields": {
                   "object": {"template": "Pong"}, "objects": [{"template": "Ping"}]}}]})"));
  folder.Write("templates/Pong.json", TemplateText(R"({"name": "Pong", "components": [{"type": "TestLinks", "fields": {
                   "object": {"template": "Ping"}}}]})"));
  // Bad is simply the second name in the build list here, and its content is valid.
  folder.Write("scenes/Bad.json", SceneText(R"({"name": "Bat", "template": "Ping"})"));
  ASSERT_TRUE(engine.Scenes().LoadBuildList());
  ASSERT_TRUE(engine.Scenes().LoadNow("Bad")) << ::testing::PrintToString(ErrorLines(log));

  const auto bat = world.FindPath("Bat")->GetComponent<TestLinks>();
  ASSERT_TRUE(bat);
  ASSERT_TRUE(bat->object);
  // Only references inside the copied template move to the copy. Pong is a different template, so
  // this one still leads to the store.
  EXPECT_EQ(bat->object->Path(), "template:Pong");
  const auto pong = bat->object->GetComponent<TestLinks>();
  ASSERT_TRUE(pong && pong->object);
  // Pong was not copied, so its link goes to the stored Ping and not to Bat.
  EXPECT_EQ(pong->object->Path(), "template:Ping");
  // A reference to the template's own root is a reference into the copy once copied.
  ASSERT_EQ(bat->objects.size(), 1u);
  EXPECT_EQ(bat->objects[0].Get(), world.FindPath("Bat"));
  EXPECT_EQ(ErrorLines(log), std::vector<std::string>{});
}

TEST_F(TempContentTest, ABuildListThatCannotBeUsedIsReportedOnce) {
  // An empty list of scenes is refused with the same message as a value that is not a list.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"format": "rubble-build", "version": 1, "scenes": ["Good", "../Bad"]})", "bad scene name \"../Bad\""},
      {R"({"format": "rubble-build", "version": 1, "scenes": []})", "\"scenes\" must be a list"},
      {R"({"format": "rubble-build", "version": 1, "scenes": "Good"})", "\"scenes\" must be a list"},
      {R"({"format": "rubble-scene", "version": 1, "scenes": ["Good"]})", "not a rubble-build file"},
      {R"({"format": "rubble-build", "scenes": ["Good"]})", "\"version\" is missing"},
      {"{\"format\": \"rubble-build\",", "bad JSON"},
  };
  for (const auto& [text, fragment] : cases) {
    // Clearing here makes the count below apply to this case alone. The same engine reads the
    // build list again on each pass.
    log.lines.clear();
    folder.Write("build.json", text);
    EXPECT_FALSE(engine.Scenes().LoadBuildList()) << text;
    const std::vector<std::string> errors = ErrorLines(log);
    ASSERT_EQ(errors.size(), 1u) << text;
    EXPECT_NE(errors[0].find("build.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(fragment), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace rubble::test
