#include "destruction/DebrisDetail.h"

#include <array>

#include "flow/DebrisLevel.h"
#include "platform/prefs/PrefsStore.h"

namespace rubble::game {

RUBBLE_REGISTER(DebrisDetail, type) {
  type.Field("low", &DebrisDetail::low)
      .Field("medium", &DebrisDetail::medium)
      .Field("high", &DebrisDetail::high)
      .Field("shown", &DebrisDetail::shown, FieldUse::Runtime);
}

void DebrisDetail::OnEnable() {
  if (shown) return;
  const std::array<Ref<SceneObject>*, 3> levels = {&low, &medium, &high};
  const auto chosen = static_cast<std::size_t>(StoredDebrisLevel(Service<PrefsStore>()));
  // The chosen level, then the nearer neighbours, the fewer pieces first on a tie.
  static constexpr std::array<std::array<std::size_t, 3>, 3> kNearest = {{{0, 1, 2}, {1, 0, 2}, {2, 1, 0}}};
  const Ref<SceneObject>* pick = levels[chosen];
  for (const std::size_t level : kNearest[chosen]) {
    if (*levels[level]) {
      pick = levels[level];
      break;
    }
  }
  const SceneObject& original = **pick;  // none set: the chosen level's field is reported

  const Transform& own = OwnerTransform();
  const Transform& from = original.transform;
  SceneObject& copy =
      Clone(original, own.TransformPoint(from.LocalPosition()), own.Rotation() * from.LocalRotation(), &Owner());
  copy.SetActive(true);
  shown = true;
}

}  // namespace rubble::game
