// Loads a ZEQModel from a model file (JSON; docs/model-format.md). Catalog
// directories named in the file are made absolute relative to the file.
// Part of the stand-in's test interface (docs/testing.md).
#ifndef ZEQ_MODEL_LOADER_H
#define ZEQ_MODEL_LOADER_H

#include <string>

#include "ZEQModel.h"
#include "ZEQPlatformExport.h"

class ZEQPLATFORM_API ZEQModelLoader {
 public:
  // True and oModel filled on success; false and oError set to one line
  // naming the file, the place in it and the problem otherwise.
  // LoadFile reads the file as a stream, so that neither its text nor a
  // document of it is held whole; a file with a problem is read again whole,
  // for the same message as LoadText gives.
  static bool LoadFile(const std::string& iPath, ZEQModel& oModel, std::string& oError);
  static bool LoadText(const std::string& iText, const std::string& iBaseDirectory,
                       const std::string& iNameForErrors, ZEQModel& oModel, std::string& oError);
};

#endif
