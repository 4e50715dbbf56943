#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/BuildList.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/TemplateLibrary.h"

namespace rubble {

class DebugLog;
class World;

/// Loads scenes of the build list by name or index. A load asked for during a frame happens at
/// the end of that frame: every object of the running scene is destroyed except those marked
/// persistent, and the new scene is built from its file. A scene file with an error is refused
/// with one logged message, and the running scene stays.
class SceneDirector {
public:
  SceneDirector(World& world, DebugLog& log, ContentLibrary content);

  ContentLibrary& Content() { return content_; }
  TemplateLibrary& Templates() { return templates_; }
  const BuildList& Builds() const { return builds_; }
  /// Reads the build list from the content; false (and logged) when it cannot be used.
  bool LoadBuildList();
  /// Uses a build list given in code (tests).
  void SetBuildList(BuildList builds) { builds_ = std::move(builds); }

  /// Asks for a scene, by name or by build index written in digits, to load at the end of the
  /// frame. An unknown scene is logged and ignored; the last request of a frame wins.
  void RequestLoad(std::string_view nameOrIndex);
  void RequestLoad(int buildIndex);
  bool HasPendingLoad() const { return pending_.has_value(); }
  /// Carries out a pending request (the end of the frame). False when none ran or it failed.
  bool ProcessPendingLoad();
  /// Loads a scene of the build list now; false (logged) when it is unknown or refused.
  bool LoadNow(std::string_view nameOrIndex);

  /// The scene running now ("" before the first load) and its build index (-1 if none).
  const std::string& ActiveScene() const { return active_; }
  int ActiveSceneIndex() const;

private:
  World& world_;
  DebugLog& log_;
  ContentLibrary content_;
  TemplateLibrary templates_;
  BuildList builds_;
  std::optional<std::string> pending_;
  std::string active_;
};

}  // namespace rubble
