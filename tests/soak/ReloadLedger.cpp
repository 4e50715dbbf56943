/*
 * Holds each load against the first one of its key, not the previous one, so a small leak on every
 * reload adds up until it passes the margin.
 */
#include "ReloadLedger.h"

#include <algorithm>

namespace rubble::soak {

bool ReloadLedger::Note(const std::string& key, std::size_t objects, std::string& why) {
  auto [at, first] = entries_.try_emplace(key);
  Entry& entry = at->second;
  if (first) entry.first = objects;
  entry.last = objects;
  entry.peak = std::max(entry.peak, objects);
  ++entry.loads;
  // With the defaults, a first count of 500 allows 516 and one of 2000 allows 2040.
  const std::size_t allowed =
      entry.first + std::max(margin_, static_cast<std::size_t>(share_ * static_cast<double>(entry.first)));
  if (objects <= allowed) return true;
  why = key + " reloaded with " + std::to_string(objects) + " objects, " + std::to_string(entry.first) +
        " after its first load (load " + std::to_string(entry.loads) + ")";
  return false;
}

}  // namespace rubble::soak
