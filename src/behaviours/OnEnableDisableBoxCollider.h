#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"

namespace rubble::game {

/// Switches off one collider whenever its own object becomes active: the mesh collider when
/// there is one, otherwise the box collider.
class OnEnableDisableBoxCollider final : public Behaviour {
  RUBBLE_COMPONENT(OnEnableDisableBoxCollider)
public:
  /// The box collider switched off when hasMeshCol is false.
  Ref<BoxCollider> col;
  /// Switch off col2 instead of col.
  bool hasMeshCol = false;
  /// The mesh collider switched off when hasMeshCol is true.
  Ref<MeshCollider> col2;

  void OnEnable() override;
};

}  // namespace rubble::game
