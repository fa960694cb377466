#include "ZEQBenchModern.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ZEQBenchWorkload.h"
#include "ZEQStandIn.h"

// The two pickers of examples/ share one header; each is compiled under
// names of its own (bench/CMakeLists.txt).
#define TypePicker RawTypePicker
#define TypeChoice RawTypeChoice
#include "type-picker/TypePicker.h"
#undef TypePicker
#undef TypeChoice
#undef TYPE_PICKER_H
#define TypePicker LayerTypePicker
#define TypeChoice LayerTypeChoice
#include "type-picker/TypePicker.h"
#undef TypePicker
#undef TypeChoice

namespace zeqbench {
namespace {

struct PickerWorkload {
  Listing listing = Listing::Classic;
  int size = 0;
  Workload workload;
  std::string environment;  // its display name, as the picker is given it
};

PickerWorkload& Prepare(Listing iListing, int iSize) {
  static std::unique_ptr<PickerWorkload> s_Current;
  if (s_Current && s_Current->listing == iListing && s_Current->size == iSize) return *s_Current;
  s_Current.reset();
  auto prepared = std::make_unique<PickerWorkload>();
  prepared->listing = iListing;
  prepared->size = iSize;
  prepared->workload = MakeWorkload(
      iListing, iSize,
      std::string(iListing == Listing::Classic ? "MPc" : "MPd") + std::to_string(iSize));
  for (const ZEQModelEnvironment& environment : prepared->workload.model.environments) {
    if (environment.id == prepared->workload.environment) {
      prepared->environment = environment.nls.empty() ? environment.id : environment.nls;
    }
  }
  ZEQStandIn::Install(prepared->workload.model);
  s_Current = std::move(prepared);
  return *s_Current;
}

// The raw picker's times, taken interleaved with the layer's, by workload.
std::map<std::pair<Listing, int>, std::vector<double>>& RawSeconds() {
  static std::map<std::pair<Listing, int>, std::vector<double>> s_Seconds;
  return s_Seconds;
}

template <class Picker, class Choice>
double TimedTypes(const Picker& iPicker, const std::string& iEnvironment,
                  std::vector<Choice>& oChoices) {
  auto start = std::chrono::steady_clock::now();
  iPicker.Types(iEnvironment, oChoices);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One listing of each picker per iteration, in turns (raw first on even
// iterations, the layer first on odd ones): the object made and set up, the
// environment selected by display name, the types copied out, the object
// released. Both are timed under the same load of the machine; the layer's
// time is this benchmark's, the raw one's is kept for the baseline.
void LayerPicker(benchmark::State& ioState, Listing iListing, int iSize) {
  PickerWorkload& prepared = Prepare(iListing, iSize);
  LayerTypePicker layer(kRootName);
  RawTypePicker raw(kRootName);
  std::vector<LayerTypeChoice> layerChoices;
  std::vector<RawTypeChoice> rawChoices;
  // The first listings fill the visibility cache for both pickers.
  if (FAILED(layer.Types(prepared.environment, layerChoices)) ||
      FAILED(raw.Types(prepared.environment, rawChoices)) ||
      layerChoices.size() != static_cast<std::size_t>(iSize) ||
      rawChoices.size() != layerChoices.size()) {
    ioState.SkipWithError("a picker did not list every type");
    return;
  }
  std::vector<double>& rawSeconds = RawSeconds()[{iListing, iSize}];
  std::vector<double> ratios;  // layer over raw, pair by pair
  bool rawFirst = true;
  for (auto _ : ioState) {
    double seconds = 0;
    if (rawFirst) rawSeconds.push_back(TimedTypes(raw, prepared.environment, rawChoices));
    seconds = TimedTypes(layer, prepared.environment, layerChoices);
    if (!rawFirst) rawSeconds.push_back(TimedTypes(raw, prepared.environment, rawChoices));
    rawFirst = !rawFirst;
    ratios.push_back(seconds / rawSeconds.back());
    ioState.SetIterationTime(seconds);
  }
  if (layerChoices.size() != static_cast<std::size_t>(iSize) ||
      rawChoices.size() != layerChoices.size()) {
    ioState.SkipWithError("a picker did not list every type");
    return;
  }
  // The median of the pairs' ratios: what the layer costs, whatever the
  // load of the machine did to both.
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  ioState.counters["pair_ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
  ioState.counters["types"] = iSize;
  ioState.counters["ok"] = 1;
}

// The raw picker's times taken by LayerPicker, given back in turn.
void RawPicker(benchmark::State& ioState, Listing iListing, int iSize) {
  const std::vector<double>& seconds = RawSeconds()[{iListing, iSize}];
  if (seconds.empty()) {
    ioState.SkipWithError("the layer's picker did not run");
    return;
  }
  std::size_t next = 0;
  for (auto _ : ioState) ioState.SetIterationTime(seconds[next++ % seconds.size()]);
  ioState.counters["types"] = iSize;
  ioState.counters["ok"] = 1;
}

}  // namespace

// The layer's picker is the figure, the raw one its baseline, registered
// after it so that its times are there.
void RegisterModernBenchmarks(const std::vector<int>& iSizes) {
  for (Listing listing : {Listing::Classic, Listing::Dictionary}) {
    for (int size : iSizes) {
      std::string suffix = std::string("/") + ListingName(listing) + "/" + std::to_string(size);
      benchmark::RegisterBenchmark(("ModernPicker" + suffix).c_str(), LayerPicker, listing, size)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime();
      benchmark::RegisterBenchmark(("ModernPickerBaseline" + suffix).c_str(), RawPicker, listing,
                                   size)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime();
    }
  }
}

}  // namespace zeqbench
