#include "ZEQTraceSink.h"

#include <new>

namespace {

// Never destroyed: traces may still be written from static destructors at
// exit, after a function-local static would be gone.
ZEQTraceSink::Sink& Installed() {
  static ZEQTraceSink::Sink* s_pSink = new ZEQTraceSink::Sink();
  return *s_pSink;
}

}  // namespace

void ZEQTraceSink::Set(Sink iSink) { Installed() = std::move(iSink); }

bool ZEQTraceSink::Deliver(std::string_view iTrace, std::string_view iText) {
  if (!Installed()) return false;
  // A copy, so that a sink that replaces itself while it runs stays alive.
  Sink sink = Installed();
  try {
    sink(iTrace, iText);
  } catch (...) {
    // The line was handed over; what the sink does with it is its own affair,
    // and nothing may be thrown back into the tracing code.
  }
  return true;
}
