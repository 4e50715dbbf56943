/*
 * Ties the laser to a press on its widget: down sets the flag, starts the sound and shows the
 * laser, up reverses all three. SoundManager::instance and lazerAttack14 must be set by then.
 */
#include "targeting/DragHandler.h"

#include "audio/SoundManager.h"

namespace rubble::game {

RUBBLE_REGISTER(DragHandler, type) {
  type.Field("isDraggingLazer", &DragHandler::isDraggingLazer).Field("lazerAttack14", &DragHandler::lazerAttack14);
}

void DragHandler::OnPointerDown(const PointerEvent& /*event*/) {
  isDraggingLazer = true;
  SoundManager::instance->StartLazer();
  lazerAttack14->SetActive(true);
}

void DragHandler::OnPointerUp(const PointerEvent& /*event*/) {
  SoundManager::instance->StopLazer();
  isDraggingLazer = false;
  lazerAttack14->SetActive(false);
}

}  // namespace rubble::game
