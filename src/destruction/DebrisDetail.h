#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"
#include "platform/scene/TemplateName.h"

namespace rubble::game {

/// On a broken structure's pieces object: the pieces shown are those of the debris level the
/// player chose (few, some or many). Each level is a template of the content, named rather
/// than referenced, so that loading the structure reads none of them: Preload (called for a
/// town's structures by DebrisPreload before the first frame) loads the stored level's, and
/// the break clones it; a level chosen since then is loaded when the break asks for it.
///
/// The first time its object becomes active (the break activates it), it clones the chosen
/// level's template under its own object, at the pose the template has relative to its own
/// parent (a template of the template store: its own pose), and activates the copy, whose
/// pieces join the physics at once: the break's blast, which follows the activation, throws
/// them. A level left empty falls back to the nearest level that is set (medium before high
/// for low, low before high for medium, medium before low for high); with none set, the
/// chosen level's empty field is reported and nothing is shown, and so is a template that
/// cannot be loaded.
class DebrisDetail final : public Behaviour {
  RUBBLE_COMPONENT(DebrisDetail)
public:
  /// The templates of the pieces of each level, inactive until used.
  TemplateName low;
  TemplateName medium;
  TemplateName high;

  /// Loads the template of the stored level, and the meshes of its pieces, ahead of the break;
  /// nothing when no level is set (the break reports it). Throws ContentError when the
  /// template cannot be loaded.
  void Preload();
  /// Shows the chosen level's pieces, once.
  void OnEnable() override;

private:
  // The template the stored level picks, after the fallbacks; with no level set, throws
  // MissingReferenceError for the chosen level's field.
  const TemplateName& Chosen() const;

  // Set once the pieces are shown; a later activation shows nothing more.
  bool shown = false;
};

}  // namespace rubble::game
