#pragma once

#include "platform/core/ContentName.h"

namespace rubble {

struct TemplateKind {
  static constexpr const char* kWhat = "a template";
  static constexpr const char* kField = "templateName";
};

/// A template of the content by name ("towns/day/house-1-medium"), loaded only when whoever
/// holds the name asks the TemplateLibrary for it, unlike a reference to a template, which the
/// loader resolves (and so loads) with the document that holds it. Empty names no template.
using TemplateName = ContentName<TemplateKind>;

}  // namespace rubble
