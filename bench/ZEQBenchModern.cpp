#include "ZEQBenchModern.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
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

// One listing of the picker: the object made and set up, the environment
// selected by display name, the types copied out, the object released. Each
// iteration first runs the other picker, untimed, so that both figures are
// taken under the same load of the machine, interleaved, and from the same
// heap state.
template <class Picker, class Choice, class Other, class OtherChoice>
void PickerListing(benchmark::State& ioState, Listing iListing, int iSize) {
  PickerWorkload& prepared = Prepare(iListing, iSize);
  Picker picker(kRootName);
  Other other(kRootName);
  std::vector<Choice> choices;
  std::vector<OtherChoice> otherChoices;
  // The first listing fills the visibility cache for both pickers.
  if (FAILED(picker.Types(prepared.environment, choices)) ||
      choices.size() != static_cast<std::size_t>(iSize)) {
    ioState.SkipWithError("the picker did not list every type");
    return;
  }
  for (auto _ : ioState) {
    other.Types(prepared.environment, otherChoices);
    auto start = std::chrono::steady_clock::now();
    picker.Types(prepared.environment, choices);
    auto stop = std::chrono::steady_clock::now();
    ioState.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    benchmark::DoNotOptimize(choices.data());
  }
  if (choices.size() != static_cast<std::size_t>(iSize) || otherChoices.size() != choices.size()) {
    ioState.SkipWithError("the picker did not list every type");
    return;
  }
  ioState.counters["types"] = iSize;
  ioState.counters["ok"] = 1;
}

}  // namespace

// The layer's picker is the figure, the raw one its baseline.
void RegisterModernBenchmarks(const std::vector<int>& iSizes) {
  for (Listing listing : {Listing::Classic, Listing::Dictionary}) {
    for (int size : iSizes) {
      std::string suffix = std::string("/") + ListingName(listing) + "/" + std::to_string(size);
      benchmark::RegisterBenchmark(
          ("ModernPicker" + suffix).c_str(),
          PickerListing<LayerTypePicker, LayerTypeChoice, RawTypePicker, RawTypeChoice>, listing,
          size)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime();
      benchmark::RegisterBenchmark(
          ("ModernPickerBaseline" + suffix).c_str(),
          PickerListing<RawTypePicker, RawTypeChoice, LayerTypePicker, LayerTypeChoice>, listing,
          size)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime();
    }
  }
}

}  // namespace zeqbench
