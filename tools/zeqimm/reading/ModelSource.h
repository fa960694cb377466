// ModelSource finds, loads and installs the repository model that a command
// works on: the file given with --model, or else the bundled sample. The
// model is moved into the stand-in, never copied; ModelSource shares that one
// copy for the commands that read it directly (catalog checks, type lookup)
// and shows paths relative to the model's folder, so that the output does not
// depend on where the repository sits.
#ifndef ZEQIMM_TOOL_MODEL_SOURCE_H
#define ZEQIMM_TOOL_MODEL_SOURCE_H

#include <memory>
#include <string>
#include <vector>

#include "ZEQModel.h"

namespace zeqimm {

class ModelSource {
 public:
  // The sample model: the installed copy when it exists, else the one of the
  // source tree. "" when neither exists; oLookedAt lists the places tried.
  static std::string SamplePath(std::vector<std::string>* oLookedAt = nullptr);
  // What "" stands for: ZEQ_MODEL_FILE's file when it is set and not empty,
  // else "" (the sample).
  static std::string DefaultPath();
  // How standard input is named in messages.
  static constexpr const char* kStandardInput = "<stdin>";
  // The help of every command's --model.
  static constexpr const char* kOptionHelp =
      "Model file, or - for standard input (default: the file that ZEQ_MODEL_FILE names, else "
      "the bundled sample)";

  // Loads iPath and installs it in the platform stand-in: "-" reads
  // standard input (paths in it are relative to the working folder), ""
  // the file that ZEQ_MODEL_FILE names when it is set and not empty, else
  // the sample. On failure oError is one line naming the file and the
  // problem.
  bool Load(const std::string& iPath, std::string& oError);
  // Installs an empty model (no file).
  void LoadEmpty();
  // Replaces the loaded model's visibility directories (top-level and of
  // every provider), the distinct ones in order of first appearance, one for
  // one by iDirectories, and installs the result: the same repository with a
  // catalog set checked out elsewhere. Each new directory must exist.
  bool ReplaceVisibilityDirectories(const std::vector<std::string>& iDirectories,
                                    std::string& oError);
  // The distinct visibility directories of the model, top-level first.
  std::vector<std::string> VisibilityDirectories() const;

  // The model loaded last (an empty one before any load).
  const ZEQModel& Model() const;
  const std::string& Path() const { return _Path; }
  const std::string& Directory() const { return _Directory; }

  // iPath relative to the model's folder when it lies inside it, else as is.
  std::string Display(const std::string& iPath) const;
  // iText with every path inside the model's folder made relative to it
  // (messages of the platform name files by their full path).
  std::string DisplayMessage(std::string iText) const;

 private:
  bool LoadStandardInput(std::string& oError);
  // Installs iModel, moved into the stand-in, and keeps a share of it.
  bool Install(ZEQModel iModel, std::string& oError);

  std::shared_ptr<const ZEQModel> _Model;
  std::string _Path;
  std::string _Directory;
};

}  // namespace zeqimm

#endif
