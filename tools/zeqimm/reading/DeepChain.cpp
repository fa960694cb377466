/*
 * Measures the parent chains of a model's types and turns the deepest into a warning with an
 * estimated running time. Find links types to parents by index, then computes each type's depth
 * once by reusing depths already known. WarnIfSlow passes the result to Warning and writes any
 * text at once, without storing it in Warnings.
 */
#include "reading/DeepChain.h"

#include <iostream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "output/Progress.h"
#include "output/Text.h"
#include "output/Warnings.h"

namespace zeqimm {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// 1234567 -> "1,234,567".
std::string Grouped(long long iValue) {
  std::string digits = std::to_string(iValue);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits is left to write.
    if (i > 0 && (digits.size() - i) % 3 == 0) text.push_back(',');
    text.push_back(digits[i]);
  }
  return text;
}

// Minutes and hours are rounded to the nearest: 150 seconds gives 3 minutes.
std::string Duration(long long iSeconds) {
  if (iSeconds < 120) return std::to_string(iSeconds < 1 ? 1 : iSeconds) + " s";
  if (iSeconds < 2 * 3600) return std::to_string((iSeconds + 30) / 60) + " minutes";
  return std::to_string((iSeconds + 1800) / 3600) + " hours";
}

}  // namespace

DeepestChain DeepChain::Find(const ZEQModel& iModel) {
  const std::vector<ZEQModelDictType>& types = iModel.dictTypes;
  std::unordered_map<std::string_view, std::size_t> byName;
  byName.reserve(types.size());
  // The keys are views into the model's own strings, which must stay unchanged during the search.
  // emplace keeps the first of two types with the same name.
  for (std::size_t i = 0; i < types.size(); ++i) byName.emplace(types[i].name, i);
  std::vector<std::size_t> parent(types.size(), kNone);
  for (std::size_t i = 0; i < types.size(); ++i) {
    auto found = byName.find(types[i].parent);
    if (!types[i].parent.empty() && found != byName.end()) parent[i] = found->second;
  }
  // Steps to the top, and the top, for each type; filled walk by walk, so
  // that a chain of any depth costs one pass (no recursion). A loop, which
  // the loader refuses, ends where it closes.
  constexpr long kUnknown = -1;
  constexpr long kOnWalk = -2;
  std::vector<long> steps(types.size(), kUnknown);
  std::vector<std::size_t> top(types.size(), kNone);
  std::vector<std::size_t> walk;
  for (std::size_t start = 0; start < types.size(); ++start) {
    walk.clear();
    std::size_t at = start;
    while (at != kNone && steps[at] == kUnknown) {
      steps[at] = kOnWalk;
      walk.push_back(at);
      at = parent[at];
    }
    long base = 0;
    std::size_t end = walk.empty() ? start : walk.back();
    // The walk met a type already measured, so it continues from there. With C under B under A,
    // the first walk from C gives A 0, B 1 and C 2; a later D under C starts at base 3. If the
    // walk ran into itself instead, steps[at] is still kOnWalk and the base stays 0.
    if (at != kNone && steps[at] >= 0) {
      base = steps[at] + 1;
      end = top[at];
    }
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
      steps[*it] = base + (it - walk.rbegin());
      top[*it] = end;
    }
  }
  DeepestChain deepest;
  for (std::size_t i = 0; i < types.size(); ++i) {
    deepest.work += steps[i];
    // Among equally deep chains the first is kept. Without any parent link, both names stay empty.
    if (steps[i] <= deepest.steps) continue;
    deepest.steps = steps[i];
    deepest.bottom = types[i].name;
    deepest.top = types[top[i]].name;
  }
  return deepest;
}

std::string DeepChain::Warning(const DeepestChain& iChain) {
  // At 1500 steps the chain alone accounts for 1500 * 1501 / 2 = 1,125,750 ancestors, about a
  // second.
  if (iChain.steps < kSlowSteps) return "";
  return "the model holds a parent chain " + Grouped(iChain.steps) + " steps deep (from '" +
         ShownInput(iChain.bottom) + "' up to '" + ShownInput(iChain.top) +
         "'): listing its types checks up to " + Grouped(iChain.work) + " ancestors, about " +
         Duration(iChain.work / kChecksPerSecond) + " at a million a second";
}

void DeepChain::WarnIfSlow(const ZEQModel& iModel) {
  std::string warning = Warning(Find(iModel));
  if (warning.empty()) return;
  // Comes before the quiet test, so progress lines are switched over even when the warning is not
  // written.
  Progress::DrawAtOnce();
  if (Warnings::Quiet()) return;
  std::cout.flush();
  std::cerr << "zeqimm: warning: " << warning << '\n' << std::flush;
}

}  // namespace zeqimm
