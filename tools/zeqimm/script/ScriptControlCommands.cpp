// Commands that drive the session rather than call the library: the model in
// force, constructing and releasing the environment object, environment
// variables, the navigation trace, the journal, faults, typing modes, help.
#include <cstdlib>
#include <filesystem>
#include <new>

#include "ZEQImmMetadataEnv.h"
#include "ZEQLRXNavUtilitiesTrace.h"
#include "ZEQStandIn.h"
#include "output/Text.h"
#include "reading/CallRecorder.h"
#include "script/ScriptCall.h"
#include "script/ScriptCommandTable.h"
#include "script/ScriptCommands.h"
#include "script/ScriptSession.h"

namespace zeqimm {

namespace {

constexpr const char* kGroup = "Session";

// on | off at iIndex.
std::optional<bool> OnOff(ScriptCall& ioCall, std::size_t iIndex) {
  std::size_t form = 0;
  // Form has already recorded the problem when it gives false, so callers just return false on an
  // empty result. They must test the optional itself before reading it, because off is a present
  // value that holds false.
  if (!ioCall.Form(iIndex, {"on", "off"}, form)) return std::nullopt;
  return form == 0;
}

bool LoadModel(ScriptCall& ioCall) {
  if (!ioCall.Arguments(1)) return false;
  ModelSource& model = ioCall.Session().Model();
  if (ioCall.Is(0, "empty")) {
    model.LoadEmpty();
    ioCall.Result("ok");
    return true;
  }
  std::string path;
  // The keywords count only as bare words, so a quoted "sample" is looked up as a file of that
  // name. For the bare keyword path stays empty, and that is what Load receives for the bundled
  // model.
  if (!ioCall.Is(0, "sample")) {
    std::filesystem::path given(ioCall.Text(0));
    // A relative name is joined to the session's base directory and tidied as text only, without
    // looking at the disk: ../models/a.txt under /work/scripts becomes /work/models/a.txt.
    path = given.is_absolute() ? given.string()
                               : (std::filesystem::path(ioCall.Session().BaseDirectory()) / given)
                                     .lexically_normal()
                                     .string();
  }
  std::string error;
  if (!model.Load(path, error)) {
    // The loader names the file by the path it was given: show the script's.
    if (!path.empty() && error.compare(0, path.size(), path) == 0) {
      // Only a leading path is replaced, so the rest of the message survives: "/work/models/a.txt:
      // bad" turns into "../models/a.txt: bad".
      error = ioCall.Text(0) + error.substr(path.size());
    }
    return ioCall.Fail(error);
  }
  ioCall.Result("ok");
  return true;
}

bool Construct(ScriptCall& ioCall) {
  // new NAME | new NAME provider P | new NAME deployment N
  if (!ioCall.Arguments(1, 3)) return false;
  // Two words pass the range check above but fit none of the forms, so they are turned away here.
  // Past this point the count is 1 or 3, and word 2 exists whenever a form word is given.
  if (ioCall.Count() == 2) return ioCall.Usage("'" + ioCall.Text(1) + "' needs a value");
  ZEQString name = ioCall.String(0);
  ZEQImmMetadataEnv* env = nullptr;
  if (ioCall.Count() == 1) {
    env = new (std::nothrow) ZEQImmMetadataEnv(name);
  } else {
    std::size_t form = 0;
    if (!ioCall.Form(1, {"provider", "deployment"}, form)) return false;
    if (form == 0) {
      env = new (std::nothrow) ZEQImmMetadataEnv(name, ioCall.String(2));
    } else {
      std::optional<int> flag = ioCall.Int(2);
      if (!flag) return false;
      // The range is checked before the cast, since 256 would otherwise wrap to 0. The cast also
      // selects the constructor that takes an unsigned char.
      if (*flag < 0 || *flag > 255) return ioCall.Usage("the deployment flag is a byte");
      env = new (std::nothrow) ZEQImmMetadataEnv(name, static_cast<unsigned char>(*flag));
    }
  }
  if (env == nullptr) return ioCall.Fail("out of memory");
  // The session gets the new object only after every check and the allocation have succeeded, so a
  // failed new leaves the former object in place.
  ioCall.Session().SetEnv(env);
  ioCall.Result("ok");
  return true;
}

bool AddFault(ScriptCall& ioCall) {
  // fault clear | fault OP fail [CODE] [nth N] [arg TEXT] | fault OP empty [nth N] [arg TEXT]
  if (ioCall.Count() == 1 && ioCall.Is(0, "clear")) {
    ZEQStandIn::ClearFaults();
    ioCall.Result("ok");
    return true;
  }
  // Seven words is the longest form: OP, fail, CODE, nth, N, arg and TEXT. The lone word clear is
  // handled above because it would fall short of the minimum of two.
  if (!ioCall.Arguments(2, 7)) return false;
  ZEQFault fault;
  fault.operation = ioCall.Text(0);
  if (!ZEQStandIn::IsOperation(fault.operation)) {
    return ioCall.Usage("unknown platform operation '" + fault.operation + "'");
  }
  std::size_t form = 0;
  if (!ioCall.Form(1, {"fail", "empty"}, form)) return false;
  fault.action = form == 0 ? ZEQFault::Action::Fail : ZEQFault::Action::Empty;
  std::size_t next = 2;
  // The code is optional, so a word here is read as one unless it is a bare nth or arg. Without it
  // fault.hr keeps the value ZEQFault starts with. After empty no code is read, and a word in this
  // place must be an option.
  if (form == 0 && next < ioCall.Count() && !ioCall.Is(next, "nth") && !ioCall.Is(next, "arg")) {
    std::optional<HRESULT> code = ioCall.Code(next);
    if (!code) return false;
    fault.hr = *code;
    ++next;
  }
  // Options come in pairs, in either order, and a repeated one overwrites the earlier value. For
  // "OP fail E_FAIL nth 2" the code moves next from 2 to 3, the pair moves it to 5, and the loop
  // ends at the count of 5.
  while (next < ioCall.Count()) {
    std::size_t option = 0;
    if (!ioCall.Form(next, {"nth", "arg"}, option)) return false;
    if (next + 1 >= ioCall.Count())
      return ioCall.Usage("'" + ioCall.Text(next) + "' needs a value");
    if (option == 0) {
      std::optional<int> nth = ioCall.Int(next + 1);
      if (!nth) return false;
      fault.nth = *nth;
    } else {
      fault.argument = ioCall.Text(next + 1);
    }
    next += 2;
  }
  // The fault is registered only once the whole line has been read, so a mistake in a late option
  // leaves the faults in force unchanged.
  ZEQStandIn::AddFault(std::move(fault));
  ioCall.Result("ok");
  return true;
}

bool Help(ScriptCall& ioCall) {
  if (!ioCall.Arguments(0, 1)) return false;
  const ScriptCommandTable& table = ioCall.Session().Commands();
  if (ioCall.Count() == 1) {
    const ScriptCommandEntry* entry = table.Find(ioCall.Text(0));
    if (entry == nullptr) return ioCall.Fail("unknown command '" + ioCall.Text(0) + "'");
    ioCall.Result(entry->usage);
    ioCall.AddLine(entry->summary);
    return true;
  }
  ioCall.Result(std::to_string(table.All().size()) + " commands");
  std::string group;
  for (const ScriptCommandEntry& entry : table.All()) {
    // A heading is printed whenever the group differs from the entry before. Commands of one group
    // must therefore be added one after another, or their heading appears more than once.
    if (entry.group != group) {
      group = entry.group;
      ioCall.AddLine(group + ":");
    }
    ioCall.AddLine("  " + entry.usage);
  }
  return true;
}

}  // namespace

void AddControlCommands(ScriptCommandTable& ioTable) {
  ioTable.Add({"model", "model sample | empty | FILE",
               "install a model: the bundled sample, an empty one, or a model file (relative "
               "to the script)",
               kGroup, LoadModel});
  ioTable.Add({"new", "new NAME | new NAME provider P | new NAME deployment N",
               "construct the environment object (the three constructors); the former one is "
               "released",
               kGroup, Construct});
  ioTable.Add(
      {"release", "release", "release the environment object", kGroup, [](ScriptCall& ioCall) {
         // Env records the problem when there is no object, so releasing twice in a row fails the
         // second time with that message.
         if (!ioCall.Arguments(0) || ioCall.Env() == nullptr) return false;
         ioCall.Session().SetEnv(nullptr);
         ioCall.Result("ok");
         return true;
       }});
  ioTable.Add({"setenv", "setenv VARIABLE [VALUE]", "define an environment variable", kGroup,
               [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(1, 2)) return false;
                 // Without VALUE the variable is defined as an empty string, which a program can
                 // tell apart from one that unsetenv removed. setenv copies both strings, so this
                 // local may go away afterwards.
                 std::string value = ioCall.Count() == 2 ? ioCall.Text(1) : "";
                 // The last argument lets an existing value be replaced. The call fails for an
                 // empty name or one that contains '='.
                 if (::setenv(ioCall.Text(0).c_str(), value.c_str(), 1) != 0) {
                   return ioCall.Fail("cannot define '" + ioCall.Text(0) + "'");
                 }
                 ioCall.Result("ok");
                 return true;
               }});
  ioTable.Add({"unsetenv", "unsetenv VARIABLE", "remove an environment variable", kGroup,
               [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(1)) return false;
                 if (::unsetenv(ioCall.Text(0).c_str()) != 0) {
                   return ioCall.Fail("cannot remove '" + ioCall.Text(0) + "'");
                 }
                 ioCall.Result("ok");
                 return true;
               }});
  ioTable.Add({"trace", "trace on | off", "switch the navigation trace (printed after results)",
               kGroup, [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(1)) return false;
                 std::optional<bool> on = OnOff(ioCall, 0);
                 if (!on) return false;
                 // The switch is set without asking for the environment object, so tracing can be
                 // on before new runs and covers the constructor too.
                 ZEQLRXNavUtilitiesTrace::SetEnabled(*on);
                 ioCall.Result("ok");
                 return true;
               }});
  ioTable.Add({"journal", "journal on | off",
               "switch the journal of platform calls (printed after results)", kGroup,
               [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(1)) return false;
                 std::optional<bool> on = OnOff(ioCall, 0);
                 if (!on) return false;
                 JournalPause::SetJournalOn(*on);
                 ioCall.Result("ok");
                 return true;
               }});
  ioTable.Add({"fault",
               "fault OP fail [CODE] [nth N] [arg TEXT] | fault OP empty [nth N] [arg TEXT] | "
               "fault clear",
               "make platform operation OP fail or succeed with nothing", kGroup, AddFault});
  ioTable.Add({"zorbel", "zorbel on | off", "switch the platform's new typing mode (listing)",
               kGroup, [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(1)) return false;
                 std::optional<bool> on = OnOff(ioCall, 0);
                 if (!on) return false;
                 // This mode and the one set by newtyping are separate switches, and neither
                 // command changes the other.
                 ZEQStandIn::SetZorbelActivated(*on);
                 ioCall.Result("ok");
                 return true;
               }});
  ioTable.Add({"newtyping", "newtyping on | off",
               "switch the platform's new typing level (visibility checks)", kGroup,
               [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(1)) return false;
                 std::optional<bool> on = OnOff(ioCall, 0);
                 if (!on) return false;
                 ZEQStandIn::SetNewTyping(*on);
                 ioCall.Result("ok");
                 return true;
               }});
  ioTable.Add(
      {"help", "help [COMMAND]", "list the commands, or show one command's usage", kGroup, Help});
}

}  // namespace zeqimm
