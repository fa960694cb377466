// BrowseJson writes the document of `browse` (the fields of
// docs/schemas/, after the envelope of JsonDocument) on a JsonStream as
// MetadataTreeReader reads the tree, a type at a time, so that the document
// is never held whole, however large the model. Nothing is written before
// Begin, which the reader calls only for a read that succeeds. The stream
// and the settings given outlive it.
#ifndef ZEQIMM_TOOL_BROWSE_JSON_H
#define ZEQIMM_TOOL_BROWSE_JSON_H

#include <string>
#include <utility>

#include "reading/MetadataTree.h"

namespace zeqimm {

class JsonStream;
class ScreenSettings;

class BrowseJson : public TreeSink {
 public:
  // iEnvironment is the --environment filter ("" : all).
  BrowseJson(JsonStream& ioOut, std::string iModelPath, const ScreenSettings& iSettings,
             std::string iEnvironment)
      : _Out(ioOut),
        _ModelPath(std::move(iModelPath)),
        _Settings(iSettings),
        _Environment(std::move(iEnvironment)) {}

  void Begin(const MetadataTree& iHeader) override;
  void Environment(const TreeEnvironment& iEnvironment, std::size_t iTypeCount) override;
  void Type(TreeType& ioType) override;
  void EndEnvironment() override;

  // Closes the document with the warnings collected by now; after a read
  // that succeeded.
  void Finish();

  // iDocument (a browse document, compact) with the marks that depend on
  // the order of the checks copied from iMarks (another browse document, as
  // a fresh process wrote it) onto its types and extensions of the same
  // names in the environment of the same name. False, oDocument unset,
  // when iMarks cannot be read or marks nothing.
  static bool CopyOrderMarks(const std::string& iDocument, const std::string& iMarks,
                             std::string& oDocument);

 private:
  JsonStream& _Out;
  std::string _ModelPath;
  const ScreenSettings& _Settings;
  std::string _Environment;
};

}  // namespace zeqimm

#endif
