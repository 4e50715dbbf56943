/*
 * Sets up the scene the destruction tests share and reads back what an impact did to it. The
 * constructor leaves a switched-off game controller and a sound manager with named clips in the
 * world, then runs one step before the test body starts. Tests then compare root objects and
 * recorded sounds from before and after a contact.
 */
#include "destruction/DestructionFixture.h"

#include "audio/SoundManager.h"
#include "flow/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

namespace rubble::test {

DestructionTest::DestructionTest() {
  SceneObject& managerObject = world.CreateObject("GameManager");
  // Inactive while the component is added, so that it can be switched off first; on an active
  // object the start-up could run before SetEnabled(false).
  managerObject.SetActive(false);
  manager = &managerObject.AddComponent<game::GameManager>();
  manager->SetEnabled(false);
  managerObject.SetActive(true);
  manager->upperCollider = &world.CreateObject("UpperCollider");
  manager->upperCollider->SetActive(false);

  SceneObject& soundObject = world.CreateObject("Sound");
  soundObject.AddComponent<AudioSource>().playOnAwake = false;
  sounds = &soundObject.AddComponent<game::SoundManager>();
  // A clip named after its field lets a test expect "nuke" and so tell which field was played.
  for (const FieldInfo& field : sounds->Type().Fields())
    if (field.codec->TypeName() == "audioClip") *static_cast<AudioClipRef*>(field.In(*sounds)) = AudioClipRef(field.name);
  Steps(1);  // the sound manager takes over its instance
}

// Template objects stay out of Roots, so a test that counts clones starts from zero.
SceneObject& DestructionTest::Template(const std::string& name, glm::vec3 position, glm::quat rotation) {
  SceneObject& made = world.CreateTemplateObject(name);
  made.transform.SetPositionAndRotation(position, rotation);
  made.SetActive(false);
  return made;
}

std::vector<SceneObject*> DestructionTest::Roots(std::string_view name) const {
  std::vector<SceneObject*> found;
  for (SceneObject* root : world.Roots())
    if (root->Name() == name) found.push_back(root);
  return found;
}

SceneObject& DestructionTest::Projectile(const std::string& name, const std::string& tag, glm::vec3 position,
                                         glm::vec3 velocity, float size) {
  SceneObject& made = Box(name, position, Motion::Dynamic, false, glm::vec3(size));
  made.SetTag(tag);
  made.GetComponent<RigidBody>()->SetVelocity(velocity);
  return made;
}

std::vector<std::string> DestructionTest::TakeSounds() {
  AudioRecorder& recorder = engine.Audio().Recorder();
  std::vector<std::string> clips;
  for (const AudioPlay& play : recorder.Plays()) clips.push_back(play.clip);
  recorder.ClearPlays();
  return clips;
}

bool& DestructionTest::Flag(Component& component, std::string_view name) {
  const FieldInfo* field = component.Type().FindField(name);
  // The cast below does not check the field's type, so `name` must belong to a bool.
  if (!field) throw std::invalid_argument("no field " + std::string(name));
  return *static_cast<bool*>(field->In(component));
}

}  // namespace rubble::test
