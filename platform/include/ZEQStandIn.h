// Control of the platform stand-in: which model it answers from, a journal of
// the platform calls made, and faults injected into them. The stand-in's
// test interface for a screen's tests; docs/testing.md is its guide, with
// the arguments of every operation in the journal.
//
// The model in force is the one given to Install. When none has been
// installed, the first platform call installs the model file named by the
// variable "ZEQ_MODEL_FILE" (an empty model when it is not defined or does
// not load; the error goes to standard error).
//
// Journal: while on, every platform operation appends one entry: the
// operation's name ("ZEQPLMEnvironment::GetUsableTypes") and its main
// arguments joined with ", " in parentheses. Off, it costs one branch.
// Arguments as written: an operation on an object (type, attribute,
// environment, dictionary type, type handle) has the object's identifier or
// name first, "ZEQPLMType::ListAttributes(TypeA, 64)"; GetId of every
// object is "ZEQPLMBaseObject::GetId(<its identifier>)"; a null pointer or
// handle is "null"; a repository is its provider ("null" for a null one); a
// type identifier is "core/modeler/custo"; a list is "[a, b]".
//
// A platform call does not call other platform operations, so the journal
// holds exactly the calls that the caller made.
//
// Faults: a rule names an operation (the same name as in the journal) and
// says what the matching call does instead of its work: fail with an HRESULT,
// or succeed with nothing (a null object, an empty list). A rule applies to
// every matching call, to the n-th one only (1-based, counted per rule), or
// to calls whose first argument equals a given text (the object's identifier
// for an operation on an object). With argument and nth both given, the n-th
// call with that argument is the one. An operation that returns an int (such
// as IsZorbelActivated, IsVisible, NewTyping) gives 0 for Fail and Empty; a
// scalar output that has no empty value (GetCoreType's) is left as it was.
#ifndef ZEQ_STAND_IN_H
#define ZEQ_STAND_IN_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ZEQModel.h"
#include "ZEQTypes.h"

class ZEQPLMAttribute;

struct ZEQFault {
  std::string operation{};
  enum class Action { Fail, Empty } action = Action::Fail;
  HRESULT hr = E_FAIL;     // for Fail
  int nth = 0;             // 0: every matching call
  std::string argument{};  // "" : any argument
};

class ZEQPLATFORM_API ZEQStandIn {
 public:
  // Replaces the model in force. Objects handed out earlier keep answering
  // from the model they came from.
  static void Install(ZEQModel iModel);
  static bool InstallFile(const std::string& iPath, std::string& oError);
  static std::shared_ptr<const ZEQModel> Current();

  static void SetJournal(bool iOn);
  static std::vector<std::string> Journal();
  // Number of entries, without copying them.
  static std::size_t JournalSize();
  static void ClearJournal();
  // Number of journal entries whose operation is iOperation; -1, with a
  // line on standard error, for a name that is not an operation.
  static int CallCount(const std::string& iOperation);

  // The names of every platform operation, sorted: the names the journal,
  // the fault rules and CallCount use.
  static const std::vector<std::string>& OperationNames();
  static bool IsOperation(const std::string& iName);

  // Arms a fault rule. A rule whose operation is not in OperationNames is
  // refused: false, the reason in *oError when given, and a line on
  // standard error (a misspelt rule would otherwise test nothing).
  static bool AddFault(ZEQFault iFault, std::string* oError = nullptr);
  static void ClearFaults();

  // Stand-in only, not a platform call: the identifier of the type whose
  // listing (ListAttributes or ListAttributesForZorbel) handed out
  // iAttribute. False for null and for an attribute the stand-in did not
  // make.
  static bool AttributeListedBy(const ZEQPLMAttribute* iAttribute, std::string& oTypeId);

  // Switches of the typing modes, each on its own (they start from the
  // model's values at Install).
  static void SetZorbelActivated(bool iOn);
  static void SetNewTyping(bool iOn);

  // Total number of platform calls made since the process started (journal
  // on or off); the fault sweep uses it to number calls.
  static long TotalCalls();
  // Makes call number iCall (1-based, counted from now on by TotalCalls) act
  // as iAction with iHr; 0 switches it off.
  static void FailCallNumber(long iCall, ZEQFault::Action iAction, HRESULT iHr);

  // Puts the stand-in's own state back as it was at start: no model in force
  // (the next platform call installs the ZEQ_MODEL_FILE model, or an empty
  // one), the typing switches back to that model's values, the journal off
  // and empty, no fault rule, no numbered call armed.
  //
  // It cannot reach what lives elsewhere in the process, which stays:
  // - the library's process-wide state: its visibility cache, the settings
  //   it read once when it was loaded (ZEQPLMVisibilityTrace,
  //   PLMSearch_ExplicitExtensionVisibility) and the two it reads once, at
  //   the first inherited visibility check (the new typing mode's answer and
  //   V2_VISIBILITY_INHERITANCE). Tests that need a fresh library run in a
  //   process of their own;
  // - objects handed out earlier, which keep answering from their model;
  // - catalogs loaded by ZEQRscCatalog (until unloaded) and GetError's text;
  // - TotalCalls, which counts on.
  static void Reset();
};

#endif
