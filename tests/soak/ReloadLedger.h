#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace rubble::soak {

/// The world's object count just after each load of a scene, by the scene and the map it was
/// loaded for: a reload that finds more objects than the first load did, beyond a small
/// margin, left objects of the earlier run behind.
class ReloadLedger {
public:
  /// Objects a reload may have beyond the first load's (a lazily made service object, an ad's
  /// widgets): `margin`, or `share` of the first count if more.
  explicit ReloadLedger(std::size_t margin = 16, double share = 0.02) : margin_(margin), share_(share) {}

  /// Notes the count after a load of `key`; false when it is a leak, with the reason in `why`.
  bool Note(const std::string& key, std::size_t objects, std::string& why);

  struct Entry {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t peak = 0;
    std::size_t loads = 0;
  };
  const std::map<std::string, Entry>& Entries() const { return entries_; }

private:
  std::size_t margin_;
  double share_;
  std::map<std::string, Entry> entries_;
};

}  // namespace rubble::soak
