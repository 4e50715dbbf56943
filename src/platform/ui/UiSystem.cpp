#include "platform/ui/UiSystem.h"

namespace rubble {

UiSystem::UiSystem(World& world, PointerInput& input, AppShell& app, DebugLog& log)
    : world_(world), input_(input), app_(app), log_(log) {}

void UiSystem::BeforeUpdate() {}

SceneObject* UiSystem::HitTest(glm::vec2 /*point*/) { return nullptr; }

}  // namespace rubble
