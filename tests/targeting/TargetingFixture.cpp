/*
 * Builds the scene shared by the targeting tests and gives them ways to press, wait and look
 * inside the targeting component. The constructor lays out a camera, tagged boxes, hidden
 * templates, switchable objects, the interface and sound, and wires them into MousePosition; it
 * then runs one frame and drops the sounds so far. The camera has to exist before the pause
 * button, whose place is computed through it. Flags and operations are reached by name through the
 * type's tables, and new objects are told apart from old ones by comparing handles of the scene's
 * roots.
 */
#include "targeting/TargetingFixture.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "flow/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/controls/CameraShake.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "targeting/DragHandler.h"
#include "targeting/MousePosition.h"
#include "weapons/ObjLerp.h"
#include "weapons/PlaneLerp.h"

namespace rubble::game {
namespace {

// `centre` is the object's position as well, so half of `size` lies on either side of it. The tag
// decides how the targeting code treats a hit on the box.
SceneObject& MakeBoxCollider(World& world, const std::string& name, const std::string& tag, glm::vec3 centre,
                             glm::vec3 size) {
  SceneObject& object = world.CreateObject(name);
  object.SetTag(tag);
  object.transform.SetPosition(centre);
  object.AddComponent<BoxCollider>().SetSize(size);
  return object;
}

}  // namespace

TargetingTest::TargetingTest() {
  SceneObject& managerObject = world.CreateObject("GameManager");
  // Switched off before the component is added, so the manager is not added to an active object;
  // the tests use it for its flags.
  managerObject.SetActive(false);
  manager = &managerObject.AddComponent<GameManager>();

  SceneObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform.SetPosition({0, 60, 0});
  // The turn takes the y axis to +z, so the top of the screen points along +z.
  cameraObject.transform.SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));  // looking down
  camera = &cameraObject.AddComponent<Camera>();
  shake = &cameraObject.AddComponent<CameraShake>();
  shake->amplitude = 0;  // shakes, but leaves the camera where the presses are aimed

  // The blank box reaches from y -1 to 0, and the other boxes stand on it: the structures from 0
  // to 4, the ground box from 0 to 2. Seen from above, a press on one of them therefore meets that
  // box before the blank one beneath.
  blank = &MakeBoxCollider(world, "Blank", "blank", {0, -0.5f, 0}, {60, 1, 40});
  hitBox = &MakeBoxCollider(world, "Hit", "Hit", {-15, 2, 10}, {4, 4, 4});
  breakBox = &MakeBoxCollider(world, "Break", "break", {0, 2, 10}, {4, 4, 4});
  break2Box = &MakeBoxCollider(world, "Break2", "break2", {15, 2, 10}, {4, 4, 4});
  groundBox = &MakeBoxCollider(world, "Ground", "ground", {20, 1, -10}, {6, 2, 6});

  SceneObject& targetingObject = world.CreateObject("MousePosition");
  targetingObject.transform.SetPosition(kTargetingStart);
  // A turn that differs from the templates' turns, so a test can tell which of them a clone took
  // over.
  targetingObject.transform.SetRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
  targeting = &targetingObject.AddComponent<MousePosition>();
  targeting->gameManager = manager;
  targeting->mainCam = camera;

  // The templates, each at a place and turn of its own.
  int made = 0;
  // The running number gives the templates different places and turns, so a clone made from the
  // wrong one shows. The first, Rocket1, gets {-43, 21, 37} and 0.1 radians; the second gets {-36,
  // 22, 34} and 0.2. They start inactive, and a clone that is active has therefore been switched
  // on by the launch.
  const auto makeTemplate = [&](const std::string& name) -> SceneObject& {
    ++made;
    SceneObject& object = world.CreateObject(name);
    object.SetActive(false);
    object.transform.SetPosition({-50.0f + 7 * made, 20.0f + made, 40.0f - 3 * made});
    object.transform.SetRotation(glm::angleAxis(0.1f * made, glm::normalize(glm::vec3(1, 2, 3))));
    templates[name] = &object;
    return object;
  };
  const auto makeMover = [&](const std::string& name) -> ObjLerp& {
    ObjLerp& mover = makeTemplate(name).AddComponent<ObjLerp>();
    mover.mousePosition = targeting;
    return mover;
  };
  targeting->_bulletAttack1 = &makeMover("Rocket1");
  targeting->_bulletFireworkAttack4 = &makeMover("Firework4");
  targeting->_bulletAttack12 = &makeMover("Rocket12");
  SceneObject& plane = makeTemplate("Plane6");
  // A child of the plane, hidden with it. In a launch the clone's bullet leaves its plane and
  // appears as a root of its own.
  SceneObject& bullet = world.CreateObject("Bullet6", &plane);
  bullet.transform.SetLocalPosition({0, -1, 2});
  // Listed like the other templates although it is no root, so that the tests can look up its
  // place and turn by name.
  templates["Bullet6"] = &bullet;
  PlaneLerp& flight = plane.AddComponent<PlaneLerp>();
  flight.isPlane = true;
  flight.mousePosition = targeting;
  flight.bullet = &bullet.AddComponent<ObjLerp>();
  flight.bullet->mousePosition = targeting;
  SceneObject& exit = world.CreateObject("Exit6");
  exit.transform.SetPosition({0, 30, -200});
  flight.planeDestination2 = &exit.transform;
  targeting->_planeAttack6 = &flight;
  targeting->_planeAttack7 = &makeTemplate("Bomber7");
  targeting->planeDetector = &makeTemplate("Detector7");
  targeting->ufoAttack8 = &makeTemplate("Ufo8");
  SceneObject& bomb2 = makeTemplate("Bomb2");
  bomb2.AddComponent<SphereCollider>().SetEnabled(false);  // armed only when it is set off
  targeting->bombAttack2 = &bomb2;
  targeting->bombAttack3 = &makeTemplate("Bomb3");
  targeting->bombAttack5 = &makeTemplate("Bomb5");
  targeting->fireworksAttack4 = &makeTemplate("Fireworks4");
  targeting->explosionAttack1 = &makeTemplate("Explosion1");
  targeting->bombAttack11 = &makeTemplate("Bomb11");
  targeting->bombAttack13 = &makeTemplate("BlackHole13");
  targeting->bombAttack15 = &makeTemplate("Magnet15");
  targeting->tentaclesAttack16 = &makeTemplate("Tentacles16");
  targeting->lightningAttack17 = &makeTemplate("Lightning17");

  // The scene objects a launch or a selection switches.
  const auto makeHidden = [&](const std::string& name) {
    SceneObject& object = world.CreateObject(name);
    object.SetActive(false);
    return &object;
  };
  targeting->notification = makeHidden("Notification");
  targeting->groundNuke = makeHidden("GroundNuke");
  targeting->attack4FireworkPlane = makeHidden("FireworkPlane");
  targeting->thorThunderStorm = makeHidden("ThunderStorm18");
  laser = makeHidden("Lazer14");
  // Off the origin on all three axes, so that a wrong move along one of them shows.
  laser->transform.SetPosition({3, 10, 20});
  targeting->lazerAttack14 = laser;
  targeting->barAttack2 = makeHidden("Bar2");
  targeting->barAttack5 = makeHidden("Bar5");
  targeting->barAttack6 = makeHidden("Bar6");
  targeting->barAttack7 = makeHidden("Bar7");
  targeting->barAttack8 = makeHidden("Bar8");
  targeting->barAttack11 = makeHidden("Bar11");
  targeting->barAttack12 = makeHidden("Bar12");
  targeting->barAttack13 = makeHidden("Bar13");
  targeting->barAttack15 = makeHidden("Bar15");
  targeting->barAttack16 = makeHidden("Bar16");
  targeting->barAttack17 = makeHidden("Bar17");
  targeting->barAttack18 = makeHidden("Bar18");

  SceneObject& canvas = MakeCanvas("Canvas");
  const glm::vec2 pauseAt = ScreenOf(kBehindPause);
  // Half the button's size is taken off, which centres it on the point: a press aimed there lands
  // on the button.
  pauseButton = &MakeBox("Pause", canvas, pauseAt - glm::vec2(60, 40), {120, 80});
  pauseButton->AddComponent<Button>();
  targeting->attack2Btn = &MakeBox("Attack2Btn", canvas, {1150, 620}, {100, 80}).AddComponent<Button>();
  // The centre, {1200, 60}, is where the drag tests press; moving or resizing the box means
  // changing that point too.
  SceneObject& handle = MakeBox("DragHandle", canvas, {1150, 20}, {100, 80});
  dragHandler = &handle.AddComponent<DragHandler>();
  dragHandler->lazerAttack14 = laser;
  // The handle appears when attack 14 is selected.
  handle.SetActive(false);
  targeting->dragHandle = &handle;

  SceneObject& soundObject = world.CreateObject("Sound");
  soundObject.AddComponent<AudioSource>().playOnAwake = false;
  sounds = &soundObject.AddComponent<SoundManager>();
  // Gives each clip field a clip named after the field itself, so a recorded sound tells which
  // field was played: the field rocketLaunch yields "rocketLaunch". A clip field added later is
  // filled without a change here.
  for (const FieldInfo& field : sounds->Type().Fields())
    if (field.codec->TypeName() == "audioClip")
      *static_cast<AudioClipRef*>(field.In(*sounds)) = AudioClipRef(field.name);
  // The looping source sits on a hidden object of its own, so the hum is silent until that object
  // is switched on.
  laserHum = makeHidden("LazerHum");
  AudioSource& hum = laserHum->AddComponent<AudioSource>();
  hum.clip = AudioClipRef("lazer hum");
  hum.loop = true;
  sounds->_lazerAudioSource = laserHum;
  targeting->soundManager = sounds;

  Frames(1);  // the sound manager takes over its instance
  // Drops what the set-up may have played, so a test's first TakeSounds returns its own sounds.
  TakeSounds();
}

glm::vec2 TargetingTest::ScreenOf(glm::vec3 point) const { return glm::vec2(camera->WorldToScreenPoint(point)); }

void TargetingTest::Press(glm::vec2 at) {
  engine.Input().QueueDown(at);
  Frames(1);
  // Just queued: the release is handled in the next frame, so a caller can check the state right
  // after the press.
  engine.Input().QueueUp(at);
}

void TargetingTest::AdvanceGame(double seconds) {
  // The small allowance absorbs rounding in the summed frame times, which could otherwise cost an
  // extra frame. At 1/60 s a frame, 0.3 s takes 18 frames, or 36 at a time scale of 0.5.
  const double until = engine.Clock().ElapsedTime() + seconds - 1e-9;
  // The guard ends the wait when the game is paused for good.
  for (int frame = 0; frame < 100000 && engine.Clock().ElapsedTime() < until; ++frame) Frames(1);
}

// Returns the member itself, so tests can set a flag as well as read it. The name has to be that
// of a registered bool field; the expectation reports a wrong one but does not end the function.
bool& TargetingTest::Flag(const std::string& name) {
  const FieldInfo* field = targeting->Type().FindField(name);
  EXPECT_NE(field, nullptr) << name;
  return *static_cast<bool*>(field->In(*targeting));
}

std::vector<std::string> TargetingTest::SelectedFlags() {
  std::vector<std::string> selected;
  // The result follows the order of kSelectionFlags, not the order in which the flags were set.
  for (const char* name : kSelectionFlags)
    if (Flag(name)) selected.emplace_back(name);
  return selected;
}

// False means that the operation is unknown, which also fails the test, or that it stopped on an
// error, such as an empty reference.
bool TargetingTest::Call(const std::string& operation) {
  const OperationInfo* info = targeting->Type().FindOperation(operation);
  EXPECT_NE(info, nullptr) << operation;
  return info && InvokeOperation(*targeting, *info, {});
}

std::vector<std::string> TargetingTest::LogTexts() const {
  std::vector<std::string> texts;
  for (const auto& line : log.lines) texts.push_back(line.text);
  return texts;
}

// Empties the recorder as it reads, so a call returns the clips played since the call before, in
// playing order.
std::vector<std::string> TargetingTest::TakeSounds() {
  AudioRecorder& recorder = engine.Audio().Recorder();
  std::vector<std::string> clips;
  for (const AudioPlay& play : recorder.Plays()) clips.push_back(play.clip);
  recorder.ClearPlays();
  return clips;
}

// Copies the roots into handles, which stay usable for comparison after an object has been
// destroyed.
std::vector<Ref<SceneObject>> TargetingTest::Roots() const {
  return {world.Roots().begin(), world.Roots().end()};
}

// Keeps the order of the scene's roots. Roots that have gone since `before` are not reported.
std::vector<SceneObject*> TargetingTest::NewRoots(const std::vector<Ref<SceneObject>>& before) const {
  std::vector<SceneObject*> added;
  // By handle, not address: a destroyed object's memory may hold a new one.
  for (SceneObject* root : world.Roots())
    if (std::find(before.begin(), before.end(), Ref<SceneObject>(root)) == before.end()) added.push_back(root);
  return added;
}

std::vector<SceneObject*> TargetingTest::NewRootsNamed(const std::vector<Ref<SceneObject>>& before,
                                                       const std::string& name) const {
  std::vector<SceneObject*> named = NewRoots(before);
  // Clones keep their template's name, and the template, itself a root or a child of one, is not
  // new; so what remains are the clones made since `before`.
  std::erase_if(named, [&](const SceneObject* object) { return object->Name() != name; });
  return named;
}

}  // namespace rubble::game
