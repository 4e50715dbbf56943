/*
 * Builds staged objects from a scene or template document in passes. The first makes the objects
 * and components and notes ids; the second sets the component fields, so a reference may name an
 * object that comes later in the file. For a scene, a third pass sets the references that copied
 * templates make to scene objects. DocumentBuild holds the state of one document through these
 * passes and destroys what it made unless Keep is reached, so a refused document leaves no objects
 * of its own behind.
 */
#include "platform/scene/SceneLoader.h"

#include <map>
#include <set>
#include <string>

#include "platform/core/FieldTypes.h"
#include "platform/core/JsonText.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneBinding.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/TemplateLibrary.h"

namespace rubble {
namespace {

// A key outside these lists is refused, so a misspelt "positon" is reported rather than leaving
// the object silently at its default place.
const std::set<std::string, std::less<>> kObjectKeys = {"id",       "name",  "tag",        "active",   "persistent",
                                                        "position", "rotation", "euler", "scale", "components",
                                                        "children", "template"};
const std::set<std::string, std::less<>> kComponentKeys = {"type", "enabled", "fields"};

// How deep objects may nest in one file: far beyond any real scene.
constexpr std::size_t kMaxObjectDepth = 256;

// Met while a template's field is read: the field names objects of the scene, so it is set
// when a copy of the template enters one.
struct SceneReferenceMet {};

// Whether a value holds a reference other than to the scene ({"ref": id}, {"template": name}).
bool HoldsOtherReference(const nlohmann::json& value) {
  // The search goes down through lists and objects: [{"scene": "Gate"}, {"ref": 5}] gives true
  // because of its second element.
  if (value.is_object() && (value.contains("ref") || value.contains("template"))) return true;
  if (value.is_structured())
    for (const auto& inner : value)
      if (HoldsOtherReference(inner)) return true;
  return false;
}

// Scene references of the copies in a scene being built, found among its objects: the
// persistent objects staying from the running scene, then the new file's, in the order the
// scene will have them.
class NewSceneReferences final : public ReferenceResolver {
public:
  // The list must hold only objects that will still be there in the new scene, since the pointers
  // found here are stored in component fields.
  explicit NewSceneReferences(std::vector<SceneObject*> roots) : roots_(std::move(roots)) {}

  SceneObject& ResolveObject(const nlohmann::json& value) override {
    if (!IsSceneReference(value)) throw FieldError("expected a scene reference, got " + value.dump());
    const std::string path = ScenePathOf(value);
    SceneObject* found = World::FindPathAmong(roots_, path);
    if (!found) throw FieldError("no object at \"" + path + "\" in the scene");
    return *found;
  }

private:
  std::vector<SceneObject*> roots_;
};

// One document being built: its objects by id, and the components whose fields come second.
class DocumentBuild final : public ReferenceResolver {
public:
  DocumentBuild(World& world, const ContentLibrary& content, TemplateLibrary& templates,
                const std::filesystem::path& file, bool isTemplate)
      : world_(world), templates_(templates), file_(content.Describe(file)), isTemplate_(isTemplate) {}

  // Runs on a normal return and when an exception leaves the build. Only the roots are listed,
  // because their children are destroyed with them.
  ~DocumentBuild() override {
    // Whatever was built is discarded unless the build got through.
    if (!kept_) world_.DestroyNow(roots_);
  }

  // Makes one object, then its components, then its children by recursion. Depth starts at 1 for a
  // root, so 256 nested levels pass and the 257th is refused. Only nesting written in this file
  // counts, not the levels inside a copied template.
  SceneObject& BuildObject(const nlohmann::json& entry, SceneObject* parent, std::size_t depth = 1) {
    if (!entry.is_object()) Fail(parent, "expected an object, got " + JsonKind(entry));
    // The objects' walks (building, cloning, destroying, moving) go down the tree by recursion.
    if (depth > kMaxObjectDepth)
      Fail(parent, "children nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");

    SceneObject& object = MakeObject(entry, parent);
    // A root is noted as soon as it exists, before any check that can throw, so that the
    // destructor can find it.
    if (!parent) roots_.push_back(&object);
    // Checked once the object exists, so the message names the object that has the key.
    for (const auto& [key, value] : entry.items())
      if (!kObjectKeys.contains(key)) Fail(&object, "unknown key \"" + key + "\" in an object");
    if (entry.contains("id")) {
      const auto& id = entry["id"];
      // Read whole: 2^64-1 must not wrap round to -1 and take another object's id.
      const auto number = JsonInt64(id);
      if (!number) Fail(&object, "\"id\" must be an integer from -2^63 to 2^63-1, got " + id.dump());
      // emplace leaves the first object under the id and returns false for the second, which is
      // refused so that a "ref" has just one possible target.
      if (!ids_.emplace(*number, &object).second) Fail(&object, "id " + id.dump() + " is used twice");
    }
    // On a copy of a template, the keys given here replace what the copy brought and absent keys
    // leave it alone. The components and children read below are added to those of the copy.
    ApplyObjectKeys(entry, object, parent);

    if (entry.contains("components")) {
      const auto& components = entry["components"];
      if (!components.is_array()) Fail(&object, "\"components\" must be a list");
      for (const auto& component : components) BuildComponent(component, object);
    }
    if (entry.contains("children")) {
      const auto& children = entry["children"];
      if (!children.is_array()) Fail(&object, "\"children\" must be a list");
      for (const auto& child : children) BuildObject(child, &object, depth + 1);
    }
    return object;
  }

  // Must run after the last BuildObject call, when ids_ is complete. A codec that meets a
  // reference calls back into ResolveObject of this build, and the errors thrown there are given
  // the object, component and field on their way out.
  void SetFields() {
    for (const Pending& pending : pending_) {
      const TypeInfo& type = pending.component->Type();
      for (const auto& [name, value] : pending.fields->items()) {
        const FieldInfo* field = type.FindField(name);
        if (!field) FailField(pending, name, "no such field");
        if (field->use == FieldUse::Runtime) FailField(pending, name, "is run-time state and cannot be set in content");
        try {
          field->codec->Load(field->In(*pending.component), value, *this);
        } catch (const SceneReferenceMet&) {
          // The field stays as it is here, outside every scene; each copy sets it.
          if (HoldsOtherReference(value))
            FailField(pending, name, "a field with a {\"scene\": path} reference holds no other kind of reference");
          // The whole value is kept, not just the reference that stopped the codec, because a copy
          // loads the field again from the start. That second load uses a resolver that knows
          // scene references alone, which is why a mixed value was refused above.
          pending.object->AddSceneBinding({Ref<Component>(pending.component), field, value, file_});
        } catch (const FieldError& error) {
          FailField(pending, name, error.what());
        } catch (const ContentError& error) {
          FailField(pending, name, error.what());
        }
      }
      // Asked once the component's listed fields have been handled, so a rule that spans several
      // fields does not depend on their order in the file.
      if (const std::string problem = type.Problem(*pending.component); !problem.empty())
        Fail(pending.object, "component " + type.Name() + ": " + problem);
    }
  }

  // Sets the scene references the copies of templates brought, now that every object of the
  // scene exists.
  void BindSceneReferences() {
    std::vector<SceneObject*> scene;
    // Objects that are not persistent are left out: they go when the new scene takes over, and a
    // reference to one would point at a destroyed object.
    for (SceneObject* root : world_.Roots())
      if (root->IsPersistent()) scene.push_back(root);
    scene.insert(scene.end(), roots_.begin(), roots_.end());
    NewSceneReferences refs(std::move(scene));
    for (SceneObject* root : roots_) BindTree(*root, refs);
  }

  // Called by the field codecs during SetFields. It answers {"ref": id} from this document and
  // {"template": name} from the template library; a scene reference in a template has no target
  // yet and leaves by exception instead.
  SceneObject& ResolveObject(const nlohmann::json& value) override {
    if (IsSceneReference(value)) {
      if (!isTemplate_)
        throw FieldError("{\"scene\": path} is for templates, naming objects of the scene their copies enter; "
                         "use {\"ref\": id} in a scene");
      ScenePathOf(value);  // a bad path is refused with the template, not with its copies
      throw SceneReferenceMet{};
    }
    if (value.is_object() && value.contains("ref")) {
      const auto& id = value["ref"];
      const auto number = JsonInt64(id);
      if (!number) throw FieldError("\"ref\" must be an integer id, got " + id.dump());
      // Ids belong to one document: objects that came inside a template's copy are not in this
      // map, so a "ref" cannot reach them by the ids of the template's own file.
      const auto found = ids_.find(*number);
      if (found == ids_.end()) throw FieldError("reference to unknown id " + id.dump());
      return *found->second;
    }
    if (value.is_object() && value.contains("template")) {
      // The result is the template's original object, or one inside it when "path" is given, not a
      // copy made for this field.
      SceneObject& root = Template(value["template"]);
      if (!value.contains("path")) return root;
      if (!value["path"].is_string()) throw FieldError("\"path\" must be a string");
      Transform* inner = root.transform.Find(value["path"].get<std::string>());
      if (!inner) throw FieldError("template has no object at \"" + value["path"].get<std::string>() + "\"");
      return inner->Owner();
    }
    throw FieldError("a reference is null, {\"ref\": id}, {\"template\": name} or, in a template, "
                     "{\"scene\": path}, got " + value.dump());
  }

  const std::vector<SceneObject*>& Roots() const { return roots_; }
  void Keep() { kept_ = true; }
  [[noreturn]] void FailDocument(const std::string& detail) const { throw ContentError(file_ + ": " + detail); }

private:
  // The fields pointer leads into the caller's JSON document, which must stay alive and unchanged
  // until SetFields is done.
  struct Pending {
    const nlohmann::json* fields;
    Component* component;
    SceneObject* object;
  };

  // Goes through an object and everything below it, since a template may be copied at any depth
  // and its bindings can sit on inner objects.
  void BindTree(SceneObject& object, ReferenceResolver& refs) {
    if (const auto* bindings = object.SceneBindings()) {
      for (const SceneBinding& binding : *bindings) {
        Component* component = binding.component.Get();
        // The binding can outlive its component; one that is gone has no field left to set.
        if (!component) continue;
        try {
          binding.field->codec->Load(binding.field->In(*component), binding.value, refs);
        } catch (const FieldError& error) {
          // Two files are named: the scene being built, where the target was looked for, and the
          // template file that wrote the reference.
          throw ContentError(file_ + ": " + Describe(&object) + ", component " + component->Type().Name() +
                             ", field \"" + binding.field->name + "\" (a scene reference of " + binding.file +
                             "): " + error.what());
        }
      }
      // Cleared only after the loop, which is still reading this list; once set, the references
      // need no second binding.
      object.ClearSceneBindings();
    }
    for (Transform* child : object.transform.Children()) BindTree(child->Owner(), refs);
  }

  // Gives an empty object, or a copy when "template" is present. A copy keeps the template's name
  // unless the entry has its own: "Object" is the default only for an object without a template.
  // Failures here name the parent, as the object itself does not exist yet.
  SceneObject& MakeObject(const nlohmann::json& entry, SceneObject* parent) {
    std::string name = "Object";
    if (entry.contains("name")) {
      if (!entry["name"].is_string()) Fail(parent, "\"name\" must be a string");
      name = entry["name"].get<std::string>();
    }
    if (!entry.contains("template")) return world_.CreateStagedObject(std::move(name), parent);
    SceneObject* original = nullptr;
    try {
      original = &Template(entry["template"]);
    } catch (const FieldError& error) {
      Fail(parent, "object \"" + name + "\": " + error.what());
    }
    // A template whose fields are still being set is handed out for references only: a copy
    // of it now would miss the fields not set yet.
    if (!templates_.IsLoaded(entry["template"].get<std::string>()))
      Fail(parent, "object \"" + name + "\": template " + entry["template"].dump() +
                       " is only half loaded here (its references lead back to this copy), so it cannot be copied");
    SceneObject& copy = world_.CloneStaged(*original, parent);
    if (entry.contains("name")) copy.SetName(std::move(name));
    return copy;
  }

  // Errors become FieldError here, because only the callers know whether a component field or an
  // object entry asked for the template; each adds that place to the message.
  SceneObject& Template(const nlohmann::json& name) {
    if (!name.is_string() || !IsSafeContentName(name.get<std::string>()))
      throw FieldError("bad template name " + name.dump());
    try {
      return templates_.Get(name.get<std::string>());
    } catch (const ContentError& error) {
      throw FieldError("template \"" + name.get<std::string>() + "\" cannot be used: " + error.what());
    }
  }

  void ApplyObjectKeys(const nlohmann::json& entry, SceneObject& object, SceneObject* parent) {
    std::string key;  // the key being read, for the message
    // Each test also records the key, so the single catch below can tell which value was bad.
    const auto has = [&](const char* name) {
      key = name;
      return entry.contains(name);
    };
    try {
      if (has("tag")) object.SetTag(fieldjson::ToString(entry["tag"]));
      if (has("active")) object.SetActive(fieldjson::ToBool(entry["active"]));
      if (has("persistent")) {
        // Fail throws a ContentError, which the catch for FieldError below lets through, so the
        // message is not wrapped a second time.
        if (parent) Fail(&object, "only a root object can be persistent");
        object.SetPersistent(fieldjson::ToBool(entry["persistent"]));
      }
      Transform& transform = object.transform;
      if (has("position")) transform.SetLocalPosition(fieldjson::ToVec3(entry["position"]));
      // Both keys set the same local rotation, so with both present the later one would silently
      // win.
      if (entry.contains("rotation") && entry.contains("euler")) Fail(&object, "give \"rotation\" or \"euler\", not both");
      if (has("rotation")) transform.SetLocalRotation(fieldjson::ToQuat(entry["rotation"]));
      if (has("euler")) transform.SetLocalRotation(EulerDegrees(fieldjson::ToVec3(entry["euler"])));
      if (has("scale")) transform.SetLocalScale(fieldjson::ToVec3(entry["scale"]));
    } catch (const FieldError& error) {
      Fail(&object, "\"" + key + "\": " + error.what());
    }
  }

  // Checks the entry and adds the component at once, but only queues its fields. The type is
  // looked up and tested for being abstract before AddComponent, which needs a type it can create.
  void BuildComponent(const nlohmann::json& entry, SceneObject& object) {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
      Fail(&object, "a component is {\"type\": name, \"fields\": {...}}");
    for (const auto& [key, value] : entry.items())
      if (!kComponentKeys.contains(key)) Fail(&object, "unknown key \"" + key + "\" in a component");
    const std::string typeName = entry["type"].get<std::string>();
    const TypeInfo* type = ComponentRegistry::Global().Find(typeName);
    if (!type) Fail(&object, "unknown component type \"" + typeName + "\"");
    if (type->IsAbstract()) Fail(&object, "component type \"" + typeName + "\" is abstract");
    Component& component = object.AddComponent(*type);
    if (entry.contains("enabled")) {
      if (!entry["enabled"].is_boolean()) Fail(&object, "component " + typeName + ": \"enabled\" must be true or false");
      component.SetEnabled(entry["enabled"].get<bool>());
    }
    if (entry.contains("fields")) {
      if (!entry["fields"].is_object()) Fail(&object, "component " + typeName + ": \"fields\" must be an object");
      // An empty "fields" object is queued as well, so the component's own check in SetFields
      // still runs for it.
      pending_.push_back({&entry["fields"], &component, &object});
    }
  }

  // Gives text such as: object "Gate" (id 7). The id is found by searching the whole map, which is
  // acceptable because this is used only for error messages. A null object gives an empty string,
  // which Fail takes as no place to name.
  std::string Describe(const SceneObject* object) const {
    if (!object) return "";
    std::string text = "object \"" + object->Path() + "\"";
    for (const auto& [id, each] : ids_)
      if (each == object) return text + " (id " + std::to_string(id) + ")";
    return text;
  }

  [[noreturn]] void Fail(const SceneObject* object, const std::string& detail) const {
    const std::string where = Describe(object);
    throw ContentError(file_ + ": " + (where.empty() ? "" : where + ": ") + detail);
  }

  [[noreturn]] void FailField(const Pending& pending, const std::string& field, const std::string& detail) const {
    throw ContentError(file_ + ": " + Describe(pending.object) + ", component " + pending.component->Type().Name() +
                       ", field \"" + field + "\": " + detail);
  }

  World& world_;
  TemplateLibrary& templates_;
  std::string file_;
  std::map<int64_t, SceneObject*> ids_;
  std::vector<Pending> pending_;
  std::vector<SceneObject*> roots_;
  bool isTemplate_;
  bool kept_ = false;
};

}  // namespace

// The roots come back staged, and the caller has to attach them. An empty "objects" list is
// accepted and gives a scene with no roots.
std::vector<SceneObject*> SceneLoader::BuildScene(const nlohmann::json& document, const std::filesystem::path& file) {
  content_.CheckFormat(document, "rubble-scene", file);
  DocumentBuild build(world_, content_, templates_, file, false);
  const auto objects = document.find("objects");
  if (objects == document.end() || !objects->is_array()) build.FailDocument("\"objects\" must be a list");
  for (const auto& entry : *objects) build.BuildObject(entry, nullptr);
  build.SetFields();
  build.BindSceneReferences();
  // Keep must stay after the last step that can refuse the document: an exception before it leaves
  // kept_ false, and the destructor then removes the objects.
  build.Keep();
  return build.Roots();
}

SceneObject& SceneLoader::BuildTemplate(const nlohmann::json& document, const std::filesystem::path& file,
                                        const std::function<void(SceneObject&)>& objectsMade) {
  content_.CheckFormat(document, "rubble-template", file);
  DocumentBuild build(world_, content_, templates_, file, true);
  const auto root = document.find("root");
  if (root == document.end() || !root->is_object()) build.FailDocument("\"root\" must be an object");
  SceneObject& made = build.BuildObject(*root, nullptr);
  // The caller gets the root before its fields are set, so references that lead back to this
  // template can be answered while it is half built. If SetFields then throws, the object is
  // destroyed, and a caller that stored it must drop it.
  objectsMade(made);
  build.SetFields();
  // Scene references are not bound here, as a template stands outside any scene; they stay on its
  // objects as bindings for the copies.
  build.Keep();
  return made;
}

}  // namespace rubble
