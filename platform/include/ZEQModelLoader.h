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
  // Both read the text as a stream, so that no document of it is held
  // whole, and LoadFile never holds the file's text whole either: a file
  // with a problem in its model is read again as a stream to find the
  // problem's place. Arrays and objects nest at most 512 levels deep, and a
  // key given twice in an object is refused.
  static bool LoadFile(const std::string& iPath, ZEQModel& oModel, std::string& oError);
  static bool LoadText(const std::string& iText, const std::string& iBaseDirectory,
                       const std::string& iNameForErrors, ZEQModel& oModel, std::string& oError);
};

#endif
