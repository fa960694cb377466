// ZEQModelWriter writes a ZEQModel as a model file (JSON,
// docs/model-format.md) that ZEQModelLoader reads back into the same model.
// Keys whose value is the default are left out. A catalog directory under
// the file's own directory is written relative to it, so that the file and
// its catalogs can move together. Part of the stand-in's test interface;
// nothing here throws.
#ifndef ZEQ_MODEL_WRITER_H
#define ZEQ_MODEL_WRITER_H

#include <string>

#include "ZEQModel.h"
#include "ZEQPlatformExport.h"

class ZEQPLATFORM_API ZEQModelWriter {
 public:
  // The text of the file; iBaseDirectory is the directory the file will be
  // in (empty: every directory stays as it is).
  static bool ToText(const ZEQModel& iModel, const std::string& iBaseDirectory, std::string& oText,
                     std::string& oError);
  // Writes the file at iPath (replacing it); false and oError set to one
  // line when it cannot be written.
  static bool WriteFile(const ZEQModel& iModel, const std::string& iPath, std::string& oError);
};

#endif
