// Where the platform's traces go. By default each trace writes to the output
// it was constructed with ("STDERR", "STDOUT" or a file path). A program or a
// test may install a sink that receives every trace line instead, with the
// name of the trace that wrote it.
#ifndef ZEQ_TRACE_SINK_H
#define ZEQ_TRACE_SINK_H

#include <functional>
#include <string_view>

#include "ZEQTypes.h"

class ZEQPLATFORM_API ZEQTraceSink {
 public:
  // iTrace: the trace's name ("LRXNav" for the navigation trace).
  using Sink = std::function<void(std::string_view iTrace, std::string_view iText)>;

  // Installs iSink (an empty function restores the default outputs).
  static void Set(Sink iSink);
  // True, and the line delivered, when a sink is installed.
  static bool Deliver(std::string_view iTrace, std::string_view iText);
};

#endif
