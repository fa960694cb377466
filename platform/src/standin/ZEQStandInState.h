// Process-wide state of the platform stand-in, shared by the metadata
// services: the snapshot in force and the two typing-mode switches. The
// journal and the fault rules stay inside ZEQStandIn.cpp.
//
// One thread uses the platform at a time, so nothing here is locked.
#ifndef ZEQ_STAND_IN_STATE_H
#define ZEQ_STAND_IN_STATE_H

#include "standin/ZEQModelSnapshot.h"

namespace zeq_standin {

// The snapshot in force. When none is installed yet, installs the model file
// named by "ZEQ_MODEL_FILE" first (an empty model when the variable is not
// defined or the file does not load). Never null unless memory runs out.
// A reference, so that a call pays no reference count; it stays valid until
// the next install, which no platform call makes.
const ZEQSnapshotPtr& CurrentSnapshot();
// Numbers the installs (from 1): what was found in the snapshot in force may
// be kept as long as this number has not changed. 0 when iSnapshot is not
// the snapshot in force (or none is installed).
unsigned long GenerationOf(const ZEQModelSnapshot* iSnapshot);

bool ZorbelActivated();
bool NewTyping();

}  // namespace zeq_standin

#endif
