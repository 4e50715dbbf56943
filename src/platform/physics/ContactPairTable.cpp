/*
 * Keeps contact pairs in a dense vector for walking, and finds them through a power-of-two array
 * of indices probed linearly from the key's hash. A lookup gives up at the first empty slot, so a
 * removal leaves a marker that keeps keys further along reachable, and a rebuild drops the
 * markers. Insertion and removal must keep both arrays in step, and either can leave a pointer
 * from Find stale.
 */
#include "platform/physics/ContactPairTable.h"

#include <cassert>

namespace rubble {
namespace {

std::size_t Hash(uint64_t key, std::size_t mask) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

ContactPairTable::ContactPairTable() {
  pairs_.reserve(256);
  slots_.assign(1024, kEmpty);
}

std::size_t ContactPairTable::SlotOf(uint64_t key) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = Hash(key, mask);; slot = (slot + 1) & mask) {
    const int32_t index = slots_[slot];
    assert(index != kEmpty && "the key is in the table");
    if (index >= 0 && pairs_[static_cast<std::size_t>(index)].key == key) return slot;
  }
}

ContactPair* ContactPairTable::Find(uint64_t key) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = Hash(key, mask);; slot = (slot + 1) & mask) {
    const int32_t index = slots_[slot];
    if (index == kEmpty) return nullptr;
    if (index >= 0 && pairs_[static_cast<std::size_t>(index)].key == key) return &pairs_[static_cast<std::size_t>(index)];
  }
}

void ContactPairTable::Insert(const ContactPair& pair) {
  // At most half the slots in use (removed ones included) keeps the probes short.
  if ((usedSlots_ + 1) * 2 > slots_.size()) {
    // With few live pairs this only sweeps out removed markers: 100 pairs need 404 of 1024 slots,
    // so the count stays, while 256 need 1028 and it doubles to 2048.
    std::size_t count = slots_.size();
    while ((pairs_.size() + 1) * 4 > count) count *= 2;
    Rehash(count);
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = Hash(pair.key, mask);
  while (slots_[slot] >= 0) slot = (slot + 1) & mask;
  // A reused removed slot is already counted.
  if (slots_[slot] == kEmpty) ++usedSlots_;
  slots_[slot] = static_cast<int32_t>(pairs_.size());
  pairs_.push_back(pair);
}

void ContactPairTable::RemoveAt(std::size_t index) {
  // Done before the pair is overwritten, because SlotOf compares against the key stored in pairs_.
  slots_[SlotOf(pairs_[index].key)] = kRemoved;
  const std::size_t last = pairs_.size() - 1;
  if (index != last) {
    slots_[SlotOf(pairs_[last].key)] = static_cast<int32_t>(index);
    pairs_[index] = pairs_[last];
  }
  pairs_.pop_back();
}

void ContactPairTable::Rehash(std::size_t slotCount) {
  slots_.assign(slotCount, kEmpty);
  usedSlots_ = pairs_.size();
  const std::size_t mask = slotCount - 1;
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    std::size_t slot = Hash(pairs_[i].key, mask);
    while (slots_[slot] != kEmpty) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<int32_t>(i);
  }
}

}  // namespace rubble
