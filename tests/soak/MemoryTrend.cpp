/*
 * Judges memory growth by holding the medians of the first and last quarter of the samples kept
 * after the warm-up against each other, then puts the verdict into words.
 */
#include "MemoryTrend.h"

#include <algorithm>
#include <cstdio>

namespace rubble::soak {
namespace {

// Works on a copy, so the caller's order survives the sort. The list must not be empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

MemoryTrend::Verdict MemoryTrend::Judge() const {
  std::vector<double> kept;
  for (const Sample& sample : samples_)
    if (sample.seconds >= warmUp_) kept.push_back(sample.kb);
  Verdict verdict;
  verdict.what = what_;
  if (kept.size() < kMinSamples) return verdict;
  // Rounds down: 11 kept samples give quarters of 2, and the 7 between them count for nothing.
  const std::size_t quarter = kept.size() / 4;
  verdict.judged = true;
  verdict.firstKb = Median({kept.begin(), kept.begin() + static_cast<long>(quarter)});
  verdict.lastKb = Median({kept.end() - static_cast<long>(quarter), kept.end()});
  // With kPlain, a first median of 100000 kB allows 24576 kB, and one of 400000 kB allows 40000
  // kB.
  verdict.allowedKb = std::max(allowance_.allowedKb, allowance_.allowedShare * verdict.firstKb);
  verdict.growing = verdict.lastKb - verdict.firstKb > verdict.allowedKb;
  return verdict;
}

std::string MemoryTrend::Verdict::Text() const {
  if (!judged) return "too few samples after the warm-up to judge " + what;
  char text[200];
  std::snprintf(text, sizeof text, "%s %s: median %.0f kB in the first quarter, %.0f kB in the last (allowed growth %.0f kB)",
                what.c_str(), growing ? "keeps growing" : "is steady", firstKb, lastKb, allowedKb);
  return text;
}

}  // namespace rubble::soak
