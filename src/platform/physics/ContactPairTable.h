#pragma once

#include <cstdint>
#include <vector>

namespace rubble {

class Collider;

/// Two colliders in contact, as the physics keeps them between steps.
struct ContactPair {
  /// ContactPairTable::Key of the colliders' numbers.
  uint64_t key = 0;
  /// The two colliders, in the simulation as long as the pair is kept.
  Collider* a = nullptr;
  Collider* b = nullptr;
  /// The step in which the contact was last seen.
  uint64_t seen = 0;
  /// Whether either side is a trigger.
  bool trigger = false;
};

/// The colliders in contact, found by the pair's key and walked in a dense list. Removal moves
/// the last pair into the hole. Its memory is kept, so a steady scene makes no allocation.
class ContactPairTable {
public:
  ContactPairTable();

  /// The key of two collider numbers, the same whichever comes first.
  static uint64_t Key(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
  }

  /// The pair with `key`, or nullptr.
  ContactPair* Find(uint64_t key);
  /// Adds a pair whose key is not in the table yet.
  void Insert(const ContactPair& pair);
  /// Removes the pair at `index` of the dense list; the last pair takes its place.
  void RemoveAt(std::size_t index);

  /// How many pairs there are, and the pair at `index` of the dense list.
  std::size_t Size() const { return pairs_.size(); }
  ContactPair& operator[](std::size_t index) { return pairs_[index]; }

private:
  static constexpr int32_t kEmpty = -1;
  static constexpr int32_t kRemoved = -2;

  std::size_t SlotOf(uint64_t key) const;
  void Rehash(std::size_t slotCount);

  std::vector<ContactPair> pairs_;
  std::vector<int32_t> slots_;  // open addressing over pairs_: an index, kEmpty or kRemoved
  std::size_t usedSlots_ = 0;   // slots not kEmpty
};

}  // namespace rubble
