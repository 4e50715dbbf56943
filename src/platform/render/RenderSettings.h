#pragma once

#include "platform/assets/MaterialLibrary.h"

namespace rubble {

/// The look of the running scene as a whole: its sky material, which also gives the scene its
/// ambient light and fog. A scene sets it through its SceneEnvironment when it loads; code may
/// swap the sky at run time.
class RenderSettings {
public:
  const MaterialRef& Sky() const { return sky_; }
  void SetSky(MaterialRef sky) { sky_ = std::move(sky); }

private:
  MaterialRef sky_;
};

}  // namespace rubble
