#include "destruction/DebrisDetail.h"

#include <array>

#include "flow/DebrisLevel.h"
#include "platform/assets/MeshLibrary.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/MeshCollider.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/TemplateLibrary.h"

namespace rubble::game {

RUBBLE_REGISTER(DebrisDetail, type) {
  type.Field("low", &DebrisDetail::low)
      .Field("medium", &DebrisDetail::medium)
      .Field("high", &DebrisDetail::high)
      .Field("shown", &DebrisDetail::shown, FieldUse::Runtime);
}

const TemplateName& DebrisDetail::Chosen() const {
  const std::array<const TemplateName*, 3> levels = {&low, &medium, &high};
  const auto chosen = static_cast<std::size_t>(StoredDebrisLevel(Service<PrefsStore>()));
  // The chosen level, then the nearer neighbours, the fewer pieces first on a tie.
  static constexpr std::array<std::array<std::size_t, 3>, 3> kNearest = {{{0, 1, 2}, {1, 0, 2}, {2, 1, 0}}};
  for (const std::size_t level : kNearest[chosen])
    if (!levels[level]->IsEmpty()) return *levels[level];
  throw MissingReferenceError(levels[chosen]);
}

void DebrisDetail::Preload() {
  if (low.IsEmpty() && medium.IsEmpty() && high.IsEmpty()) return;
  const SceneObject& pieces = Service<TemplateLibrary>().Get(Chosen().Name());
  // The pieces' meshes and hulls come from their structure's pack, which is read whole on the
  // first of them: read now, the break only looks them up.
  MeshLibrary& meshes = Service<MeshLibrary>();
  for (const MeshCollider* collider : pieces.GetComponentsInChildren<MeshCollider>(true)) meshes.Find(collider->Mesh());
  for (const MeshRenderer* renderer : pieces.GetComponentsInChildren<MeshRenderer>(true)) meshes.Find(renderer->mesh);
}

void DebrisDetail::OnEnable() {
  if (shown) return;
  const SceneObject& original = Service<TemplateLibrary>().Get(Chosen().Name());

  const Transform& own = OwnerTransform();
  const Transform& from = original.transform;
  SceneObject& copy =
      Clone(original, own.TransformPoint(from.LocalPosition()), own.Rotation() * from.LocalRotation(), &Owner());
  copy.SetActive(true);
  shown = true;
}

}  // namespace rubble::game
