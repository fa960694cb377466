// Resource catalogs: file syntax, errors, unsafe names, the default location,
// parameters and the process-wide registry of loaded catalogs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ZEQRscCatalog.h"
#include "ZEQStandIn.h"
#include "support/ZEQTestSupport.h"

namespace {

// One fault rule on iOperation (the journal's name for it).
ZEQFault Fault(const char* iOperation, ZEQFault::Action iAction, int iNth) {
  // The hr is E_FAIL whatever the action is. Callers below pass 1 and 2 to hit the first and
  // second matching calls made after the rule is added, and 0 where the very next call must fail.
  ZEQFault fault;
  fault.operation = iOperation;
  fault.action = iAction;
  fault.hr = E_FAIL;
  fault.nth = iNth;
  return fault;
}

using zeqtest::TempDir;
using zeqtest::WriteCatalog;
using zeqtest::WriteFile;

// Looks the key up through the static BuildResource, so it sees the registry and not any one
// instance. Both 0 (key missing) and -1 (catalog not loaded) become "<missing>"; a test that must
// tell them apart calls BuildResource itself.
std::string Read(const char* iCatalog, const char* iKey) {
  ZEQString value;
  if (ZEQRscCatalog::BuildResource(iCatalog, iKey, value, nullptr, 0, nullptr) != 1) {
    return "<missing>";
  }
  return value.Std();
}

bool Contains(const std::string& iText, const std::string& iPart) {
  return iText.find(iPart) != std::string::npos;
}

// Each line of the file tries one piece of syntax, and the line numbers are checked further down,
// so adding or moving a line here means renumbering that list too.
TEST(FoundationCatalog, ReadsCommentsEscapesAndQuotedKeys) {
  TempDir dir;
  // The byte-order mark stands directly before the '#'. Unless it is skipped, the first line is no
  // longer seen as a comment and the load fails.
  WriteFile(dir.Path() + "/Good.catalog",
            "\xEF\xBB\xBF# a comment\n"
            "   // another comment\n"
            "\n"
            "Plain = \"queriable\";\n"
            "\tDotted.Key.1\t=\t\"queriable only\"  ;\n"
            "\"quoted key = with; odd # chars\" = \"v\";\n"
            "Escapes = \"say \\\"hi\\\"\\tto C:\\\\dir\\nnext\";\n"
            "Utf8 = \"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E\";\n"
            "Empty = \"\";\n"
            "Crlf = \"windows\";\r\n"
            "Hash = \"# not a comment\";");  // last line without a newline
  ZEQRscCatalog catalog;
  ASSERT_EQ(catalog.LoadRscCatalog("Good", dir.Path().c_str()), 1) << ZEQRscCatalog::GetError();

  ZEQString value;
  // The instance reads the catalog it loaded last; Read below asks for the same catalog by name.
  ASSERT_EQ(catalog.GetCatalogRsc("Plain", value, nullptr, 0), 1);
  EXPECT_EQ(value, "queriable");
  EXPECT_EQ(catalog.GetCatalogRsc("Missing", value, nullptr, 0), 0);
  EXPECT_EQ(value, "queriable");  // left as it was
  EXPECT_TRUE(Contains(ZEQRscCatalog::GetError(), "Missing"));

  EXPECT_EQ(Read("Good", "Dotted.Key.1"), "queriable only");
  EXPECT_EQ(Read("Good", "quoted key = with; odd # chars"), "v");
  EXPECT_EQ(Read("Good", "Escapes"), "say \"hi\"\tto C:\\dir\nnext");
  EXPECT_EQ(Read("Good", "Utf8"), "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E");
  EXPECT_EQ(Read("Good", "Empty"), "");
  EXPECT_EQ(Read("Good", "Crlf"), "windows");
  EXPECT_EQ(Read("Good", "Hash"), "# not a comment");

  // Every entry in file order with its line: comments, blank lines, the
  // byte-order mark and CRLF line ends count as the lines they are.
  std::vector<ZEQRscCatalogEntry> entries;
  ASSERT_TRUE(ZEQRscCatalog::GetEntries("Good", entries));
  std::vector<std::pair<std::string, int>> keysAndLines;
  for (const ZEQRscCatalogEntry& entry : entries) keysAndLines.emplace_back(entry.key, entry.line);
  EXPECT_EQ(keysAndLines,
            (std::vector<std::pair<std::string, int>>{{"Plain", 4},
                                                      {"Dotted.Key.1", 5},
                                                      {"quoted key = with; odd # chars", 6},
                                                      {"Escapes", 7},
                                                      {"Utf8", 8},
                                                      {"Empty", 9},
                                                      {"Crlf", 10},
                                                      {"Hash", 11}}));
  // Index 3 is Escapes; the entry holds the decoded value, not the text as written in the file.
  EXPECT_EQ(entries[3].value, "say \"hi\"\tto C:\\dir\nnext");
  ZEQRscCatalog::UnloadRscCatalog("Good");
  // A failed call must also empty the vector, which still holds the eight entries from above, so a
  // caller never goes on with a stale list.
  EXPECT_FALSE(ZEQRscCatalog::GetEntries("Good", entries));
  EXPECT_TRUE(entries.empty());
}

// A round trip: the helper has to quote and escape the tab, line break, quotes and backslash so
// that the parser gives back the same text. Other tests rely on this when they write their files
// with WriteCatalog.
TEST(FoundationCatalog, WrittenByTheTestHelper) {
  TempDir dir;
  WriteCatalog(dir.Path(), "PLMVisibility_My_Type_A",
               {{"My_Type_A", "filterable only"}, {"tab\tkey", "line\nbreak \"q\" \\"}});
  ZEQRscCatalog catalog;
  ASSERT_EQ(catalog.LoadRscCatalog("PLMVisibility_My_Type_A", dir.Path().c_str()), 1)
      << ZEQRscCatalog::GetError();
  EXPECT_EQ(Read("PLMVisibility_My_Type_A", "My_Type_A"), "filterable only");
  EXPECT_EQ(Read("PLMVisibility_My_Type_A", "tab\tkey"), "line\nbreak \"q\" \\");
}

TEST(FoundationCatalog, BrokenFilesNameTheFileAndLine) {
  struct Case {
    const char* what;
    std::string text;
    int line;
    const char* problem;
  };
  const Case cases[] = {
      {"no equals sign", "# ok\nKey \"v\";\n", 2, "expected '='"},
      {"no semicolon", "A = \"1\";\n\nKey = \"v\"\n", 3, "expected ';'"},
      {"unquoted value", "Key = v;\n", 1, "quoted value"},
      {"unterminated value", "Key = \"v;\n", 1, "unterminated value"},
      {"unterminated key", "\"Key = \"v\";\n", 1, "expected '='"},
      {"unknown escape", "Key = \"a\\qb\";\n", 1, "unknown escape"},
      {"text after the entry", "Key = \"v\"; extra\n", 1, "after ';'"},
      {"duplicate key", "A = \"1\";\nB = \"2\";\nA = \"3\";\n", 3, "first on line 1"},
      {"empty quoted key", "\"\" = \"v\";\n", 1, "empty key"},
      {"missing key", "= \"v\";\n", 1, "missing key"},
      {"invalid UTF-8", "A = \"ok\";\nKey = \"\xC3(\";\n", 2, "invalid UTF-8"},
      {"UTF-8 of a surrogate", "Key = \"\xED\xA0\x80\";\n", 1, "invalid UTF-8"},
      {"UTF-8 past U+10FFFF", "Key = \"\xF4\x90\x80\x80\";\n", 1, "invalid UTF-8"},
      {"NUL byte", std::string("A = \"x\0y\";\n", 11), 1, "NUL"},
      {"control byte", "A = \"x\x01y\";\n", 1, "control"},
      {"DEL byte", "A = \"x\x7Fy\";\n", 1, "control"},
  };
  for (const Case& c : cases) {
    // A new directory and instance for each case, so no file or state is carried over from the one
    // before.
    TempDir dir;
    WriteFile(dir.Path() + "/Broken.catalog", c.text);
    ZEQRscCatalog catalog;
    EXPECT_EQ(catalog.LoadRscCatalog("Broken", dir.Path().c_str()), -1) << c.what;
    // Copied at once, because the failing BuildResource call further down may replace the text.
    const std::string error = ZEQRscCatalog::GetError();
    const std::string where = dir.Path() + "/Broken.catalog:" + std::to_string(c.line) + ": ";
    // rfind with position 0 can match at the start alone, so this checks that the message begins
    // with path, line and colon.
    EXPECT_EQ(error.rfind(where, 0), 0u) << c.what << ": " << error;
    EXPECT_TRUE(Contains(error, c.problem)) << c.what << ": " << error;
    ZEQString value;
    // Several cases have a good entry for A ahead of the broken line. The result must be -1 (no
    // such catalog) and not 1 or 0, which shows that entries are published after the whole file
    // has parsed, not one by one.
    EXPECT_EQ(ZEQRscCatalog::BuildResource("Broken", "A", value, nullptr, 0, nullptr), -1)
        << c.what << ": nothing may be loaded";
  }
}

// A load changes two things, the registry and the instance's link to its catalog, and a failure
// treats them differently: the registry keeps the old catalog while the instance loses its link.
TEST(FoundationCatalog, FailedReloadKeepsTheLoadedCatalogButNotTheInstance) {
  TempDir dir;
  WriteCatalog(dir.Path(), "Cat", {{"Key", "old"}});
  ZEQRscCatalog catalog;
  ASSERT_EQ(catalog.LoadRscCatalog("Cat", dir.Path().c_str()), 1);

  // The first line has a new value but no semicolon, so a parser that wrote straight into the
  // loaded catalog could leave "new" behind.
  WriteFile(dir.Path() + "/Cat.catalog", "Key = \"new\"\nbroken\n");
  EXPECT_EQ(catalog.LoadRscCatalog("Cat", dir.Path().c_str()), -1);
  EXPECT_EQ(Read("Cat", "Key"), "old");
  ZEQString value;
  // The result is 0, as for a missing key, although the same lookup by catalog name has just found
  // "old".
  EXPECT_EQ(catalog.GetCatalogRsc("Key", value, nullptr, 0), 0)
      << "an instance whose load failed must not read what it loaded before";

  // A good file under the same name replaces the catalog in the registry and links the instance
  // again.
  WriteCatalog(dir.Path(), "Cat", {{"Key", "new"}});
  ASSERT_EQ(catalog.LoadRscCatalog("Cat", dir.Path().c_str()), 1);
  EXPECT_EQ(Read("Cat", "Key"), "new");
}

TEST(FoundationCatalog, SizeCap) {
  TempDir dir;
  const std::string entry = "K = \"v\";\n";
  // The entry takes 9 bytes and the final newline 1, so kMaxFileSize - 10 filler characters make
  // the file exactly as large as allowed. The filler is '#', which turns it into one long comment.
  std::string atCap = entry + std::string(ZEQRscCatalog::kMaxFileSize - entry.size() - 1, '#');
  atCap += '\n';
  ASSERT_EQ(static_cast<long>(atCap.size()), ZEQRscCatalog::kMaxFileSize);
  WriteFile(dir.Path() + "/AtCap.catalog", atCap);
  // The extra byte starts another comment and is valid syntax, so size is the one reason left to
  // refuse this file.
  WriteFile(dir.Path() + "/Over.catalog", atCap + "#");

  ZEQRscCatalog catalog;
  EXPECT_EQ(catalog.LoadRscCatalog("AtCap", dir.Path().c_str()), 1) << ZEQRscCatalog::GetError();
  EXPECT_EQ(catalog.LoadRscCatalog("Over", dir.Path().c_str()), -1);
  const std::string error = ZEQRscCatalog::GetError();
  EXPECT_TRUE(Contains(error, dir.Path() + "/Over.catalog")) << error;
  EXPECT_TRUE(Contains(error, "larger than")) << error;
  EXPECT_EQ(Read("Over", "K"), "<missing>");
}

// An absent file, an absent directory and an empty location all give 0, while something that
// exists but cannot be read as a catalog gives -1. Callers can thus treat a missing catalog as
// normal and still notice a bad one.
TEST(FoundationCatalog, MissingAndUnreadableFiles) {
  TempDir dir;
  ZEQRscCatalog catalog;
  EXPECT_EQ(catalog.LoadRscCatalog("Absent", dir.Path().c_str()), 0);
  EXPECT_EQ(std::string(ZEQRscCatalog::GetError()), "catalog Absent not found in " + dir.Path());
  EXPECT_EQ(catalog.LoadRscCatalog("Absent", (dir.Path() + "/no/such/dir").c_str()), 0);
  EXPECT_EQ(catalog.LoadRscCatalog("Absent", ""), 0);

  // Neither a directory nor a FIFO is read (a FIFO would block the caller).
  dir.Sub("Folder.catalog");
  EXPECT_EQ(catalog.LoadRscCatalog("Folder", dir.Path().c_str()), -1);
  EXPECT_TRUE(Contains(ZEQRscCatalog::GetError(), "not a regular file"));
  // Nothing ever writes to this pipe, so a loader that opened it in the ordinary blocking way
  // would hang the test rather than fail it.
  ASSERT_EQ(mkfifo((dir.Path() + "/Pipe.catalog").c_str(), 0600), 0);
  EXPECT_EQ(catalog.LoadRscCatalog("Pipe", dir.Path().c_str()), -1);
  EXPECT_TRUE(Contains(ZEQRscCatalog::GetError(), "not a regular file"));
}

// The text of a miss is the last failure's until another failure replaces
// it: loads that succeed in between, with longer paths or another directory
// given with a trailing slash, leave it as it was.
TEST(FoundationCatalog, MissTextOutlivesLaterLoadsUntilTheNextFailure) {
  TempDir dir;
  // The control byte in the directory name shows that paths are made printable in messages.
  const std::string other = dir.Sub("other\x01side");
  WriteCatalog(dir.Path(), "Here", {{"K", "v"}});
  WriteCatalog(other, "AlsoHereWithAMuchLongerNameThanTheFirst", {{"K", "v"}});
  ZEQRscCatalog catalog;
  // The location is given with its slash, and the message has to repeat it that way.
  ASSERT_EQ(catalog.LoadRscCatalog("Gone", (other + "/").c_str()), 0);
  // The first pass loads both catalogs and the second reloads them; neither may disturb the text.
  // The long name would overwrite a shared path buffer that the message still pointed into.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(catalog.LoadRscCatalog("Here", dir.Path().c_str()), 1);
    EXPECT_EQ(catalog.LoadRscCatalog("AlsoHereWithAMuchLongerNameThanTheFirst", other.c_str()), 1);
  }
  // The byte 0x01 appears as the four characters \x01, and the slash from the failed call is kept.
  const std::string printable = dir.Path() + "/other\\x01side/";
  EXPECT_EQ(std::string(ZEQRscCatalog::GetError()), "catalog Gone not found in " + printable);
  // Asked a second time, since reading the text must not clear or change it.
  EXPECT_EQ(std::string(ZEQRscCatalog::GetError()), "catalog Gone not found in " + printable);

  // Two misses in a row with no GetError between them: the later one wins, with its own name and
  // directory.
  ASSERT_EQ(catalog.LoadRscCatalog("First", dir.Path().c_str()), 0);
  ASSERT_EQ(catalog.LoadRscCatalog("Second", other.c_str()), 0);
  EXPECT_EQ(std::string(ZEQRscCatalog::GetError()),
            "catalog Second not found in " + dir.Path() + "/other\\x01side");
  ASSERT_EQ(catalog.LoadRscCatalog("Third", dir.Path().c_str()), 0);
  // A refused name is another kind of failure than a miss, and its text must replace that of the
  // miss before it.
  EXPECT_EQ(catalog.LoadRscCatalog("bad/name", dir.Path().c_str()), -1);
  EXPECT_EQ(std::string(ZEQRscCatalog::GetError()), "unsafe catalog name \"bad/name\"");
}

// Each name would reach a file that exists; none may be opened.
TEST(FoundationCatalog, UnsafeNamesNeverOpenAFile) {
  TempDir dir;
  const std::string inner = dir.Sub("inner");
  WriteCatalog(dir.Path(), "x", {{"K", "escaped"}});    // inner/../x
  WriteCatalog(inner + "/a", "b", {{"K", "escaped"}});  // inner/a/b
  WriteCatalog(inner, "", {{"K", "escaped"}});          // inner/.catalog
  WriteCatalog(inner, "a\\b", {{"K", "escaped"}});      // a backslash file name
  WriteCatalog(inner, "a..b", {{"K", "escaped"}});
  WriteCatalog(inner, "a\nb", {{"K", "escaped"}});

  // The list matches the files written above one to one. If a check were dropped, the load would
  // find a real file and return 1, so a plain "not found" cannot hide the mistake.
  for (const char* name : {"../x", "a/b", "", "a\\b", "a..b", "a\nb"}) {
    ZEQRscCatalog catalog;
    EXPECT_FALSE(ZEQRscCatalog::IsSafeCatalogName(name)) << name;
    EXPECT_EQ(catalog.LoadRscCatalog(name, inner.c_str()), -1) << name;
    EXPECT_TRUE(Contains(ZEQRscCatalog::GetError(), "unsafe catalog name")) << name;
    // The refused name must not have reached the registry either.
    EXPECT_EQ(Read(name, "K"), "<missing>") << name;
  }
  ZEQRscCatalog catalog;
  EXPECT_EQ(catalog.LoadRscCatalog(nullptr, inner.c_str()), -1);
  EXPECT_TRUE(ZEQRscCatalog::IsSafeCatalogName("PLMVisibility_My_Type_A"));
  // Bytes above 0x7F and a single dot are allowed; it is two dots in a row that make "a..b"
  // unsafe.
  EXPECT_TRUE(ZEQRscCatalog::IsSafeCatalogName("caf\xC3\xA9.v2"));
}

// The check remembers the last safe name; a name that only starts like it,
// or that it starts like, is checked on its own.
TEST(FoundationCatalog, NamesNearTheLastSafeOneAreCheckedInFull) {
  TempDir dir;
  WriteCatalog(dir.Path(), "Safe", {{"K", "V"}});
  const std::string safe = "Safe";
  for (const std::string& unsafe : {safe + "/../x", safe + "..", safe + "\\x", safe + "\n",
                                    std::string("..") + safe, std::string("/") + safe}) {
    // Makes "Safe" the remembered name again before each unsafe one, so that a comparison by
    // prefix or by length alone would be caught.
    ASSERT_TRUE(ZEQRscCatalog::IsSafeCatalogName(safe.c_str()));
    EXPECT_FALSE(ZEQRscCatalog::IsSafeCatalogName(unsafe.c_str())) << unsafe;
    ZEQRscCatalog catalog;
    EXPECT_EQ(catalog.LoadRscCatalog(unsafe.c_str(), dir.Path().c_str()), -1) << unsafe;
  }
  ZEQRscCatalog catalog;
  EXPECT_EQ(catalog.LoadRscCatalog("Safe", dir.Path().c_str()), 1);
  // The empty name is a prefix of "Safe" and still has to be refused, whereas "Saf", also a
  // prefix, is a good name in its own right.
  EXPECT_FALSE(ZEQRscCatalog::IsSafeCatalogName(""));
  EXPECT_TRUE(ZEQRscCatalog::IsSafeCatalogName("Saf"));
  EXPECT_TRUE(ZEQRscCatalog::IsSafeCatalogName("Safe.x"));
}

TEST(FoundationCatalog, DefaultLocationIsReadAtEachCall) {
  TempDir first, second;
  WriteCatalog(first.Path(), "Defaults", {{"K", "first"}});
  WriteCatalog(second.Path(), "Defaults", {{"K", "second"}});
  ZEQRscCatalog catalog;

  // The variable may be set in the environment the tests run in, so it is cleared before the
  // failure is checked.
  unsetenv("ZEQ_RSC_DEFAULT_DIR");
  EXPECT_EQ(catalog.LoadRscCatalog("Defaults", nullptr), 0);
  EXPECT_TRUE(Contains(ZEQRscCatalog::GetError(), "ZEQ_RSC_DEFAULT_DIR"));

  setenv("ZEQ_RSC_DEFAULT_DIR", first.Path().c_str(), 1);
  // A null directory selects the variable; an empty one, as tested earlier, does not fail with -1
  // but simply finds nothing.
  ASSERT_EQ(catalog.LoadRscCatalog("Defaults", nullptr), 1);
  EXPECT_EQ(Read("Defaults", "K"), "first");

  // Same catalog name, other directory, and a trailing slash. If the variable were read once and
  // kept, this load would give "first" again.
  setenv("ZEQ_RSC_DEFAULT_DIR", (second.Path() + "/").c_str(), 1);
  ASSERT_EQ(catalog.LoadRscCatalog("Defaults", nullptr), 1);
  EXPECT_EQ(Read("Defaults", "K"), "second");
  // The environment belongs to the whole process, so the variable must not stay set for the tests
  // that follow.
  unsetenv("ZEQ_RSC_DEFAULT_DIR");
}

TEST(FoundationCatalog, BuildResourceAndUnload) {
  TempDir dir;
  WriteCatalog(dir.Path(), "PreferredTypes", {{"1", "TypeA"}, {"2", ""}, {"3", "TypeC"}});
  ZEQString value("stale");
  // An unloaded catalog gives -1, and a null default leaves the caller's value alone.
  EXPECT_EQ(ZEQRscCatalog::BuildResource("PreferredTypes", "1", value, nullptr, 0, nullptr), -1);
  EXPECT_EQ(value, "stale");

  {
    ZEQRscCatalog catalog;
    ASSERT_EQ(catalog.LoadRscCatalog("PreferredTypes", dir.Path().c_str()), 1);
  }  // the catalog outlives the instance that loaded it

  EXPECT_EQ(ZEQRscCatalog::BuildResource("PreferredTypes", "1", value, nullptr, 0, ""), 1);
  EXPECT_EQ(value, "TypeA");
  // An entry with an empty value is found, so the result is 1 and not 0. Callers need the result
  // to tell it from a missing key, as the value alone looks the same as an empty default.
  EXPECT_EQ(ZEQRscCatalog::BuildResource("PreferredTypes", "2", value, nullptr, 0, ""), 1);
  EXPECT_EQ(value, "");
  // Set again before each miss, so the next check shows whether the default was written or the
  // value left alone.
  value = "stale";
  EXPECT_EQ(ZEQRscCatalog::BuildResource("PreferredTypes", "4", value, nullptr, 0, "dflt"), 0);
  EXPECT_EQ(value, "dflt");
  value = "stale";
  EXPECT_EQ(ZEQRscCatalog::BuildResource("PreferredTypes", "4", value, nullptr, 0, nullptr), 0);
  EXPECT_EQ(value, "stale");
  EXPECT_EQ(ZEQRscCatalog::BuildResource("PreferredTypes", nullptr, value, nullptr, 0, nullptr), 0);

  // This instance stays linked to the catalog while the static call removes it.
  ZEQRscCatalog reader;
  ASSERT_EQ(reader.LoadRscCatalog("PreferredTypes", dir.Path().c_str()), 1);
  ZEQRscCatalog::UnloadRscCatalog("PreferredTypes");
  ZEQRscCatalog::UnloadRscCatalog("PreferredTypes");  // twice is harmless
  ZEQRscCatalog::UnloadRscCatalog(nullptr);
  // The default is written for an unloaded catalog too, not just for a missing key.
  EXPECT_EQ(ZEQRscCatalog::BuildResource("PreferredTypes", "1", value, nullptr, 0, "gone"), -1);
  EXPECT_EQ(value, "gone");
  // The instance holds no private copy: after the unload its lookup gives 0, where BuildResource
  // gives -1, and GetError names the cause.
  EXPECT_EQ(reader.GetCatalogRsc("1", value, nullptr, 0), 0);
  EXPECT_TRUE(Contains(ZEQRscCatalog::GetError(), "not loaded"));
}

TEST(FoundationCatalog, ParametersReplacePlaceholdersOnce) {
  TempDir dir;
  WriteCatalog(dir.Path(), "Messages",
               {{"Two", "/p2 then /p1"}, {"Far", "/p3 /p10 /p /px /p0"}, {"Plain", "/p1"}});
  ZEQRscCatalog catalog;
  ASSERT_EQ(catalog.LoadRscCatalog("Messages", dir.Path().c_str()), 1);

  // The last parameter (N equal to the count) is replaced too, and text
  // from a parameter is not scanned again.
  const ZEQString params[] = {"one", "/p1"};
  ZEQString value;
  ASSERT_EQ(catalog.GetCatalogRsc("Two", value, params, 2), 1);
  // /p2 becomes the text "/p1" and /p1 becomes "one". A second scan of the result would turn it
  // into "one then one".
  EXPECT_EQ(value, "/p1 then one");
  ASSERT_EQ(ZEQRscCatalog::BuildResource("Messages", "Far", value, params, 2, nullptr), 1);
  // With two parameters, /p3 and /p10 are out of range and stay. The digits are read as one
  // number: taking /p1 out of /p10 would give "one0".
  EXPECT_EQ(value, "/p3 /p10 /p /px /p0");
  // A null array is ignored whatever the count says, so the count of 5 must not lead to a read
  // through it.
  ASSERT_EQ(catalog.GetCatalogRsc("Plain", value, nullptr, 5), 1);
  EXPECT_EQ(value, "/p1");
  ASSERT_EQ(catalog.GetCatalogRsc("Plain", value, params, 0), 1);
  EXPECT_EQ(value, "/p1");
}

TEST(FoundationCatalog, CallsAreJournalledAndCanBeFaulted) {
  TempDir dir;
  WriteCatalog(dir.Path(), "Faulty", {{"K", "v"}});
  // Journal and fault rules are shared by the whole process, so the test starts from a known
  // state; the journal has to be on before the first call it should hold.
  ZEQStandIn::Reset();
  ZEQStandIn::SetJournal(true);
  ZEQRscCatalog catalog;
  ASSERT_EQ(catalog.LoadRscCatalog("Faulty", dir.Path().c_str()), 1);
  ZEQString value;
  ASSERT_EQ(catalog.GetCatalogRsc("K", value, nullptr, 0), 1);
  ZEQRscCatalog::UnloadRscCatalog("Faulty");
  std::vector<std::string> journal = ZEQStandIn::Journal();
  // Exactly three: a call journals itself once and adds no lines for work done inside it.
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[0], "ZEQRscCatalog::LoadRscCatalog(Faulty, " + dir.Path() + ")");
  EXPECT_EQ(journal[1], "ZEQRscCatalog::GetCatalogRsc(K)");
  EXPECT_EQ(journal[2], "ZEQRscCatalog::UnloadRscCatalog(Faulty)");

  // The catalog was unloaded above, so neither faulted load can be covered up by an older copy.
  // Fail makes the first load return -1, Empty makes the second return 0 as if the file were
  // absent, and the third matches no rule and works.
  ZEQStandIn::AddFault(Fault("ZEQRscCatalog::LoadRscCatalog", ZEQFault::Action::Fail, 1));
  ZEQStandIn::AddFault(Fault("ZEQRscCatalog::LoadRscCatalog", ZEQFault::Action::Empty, 2));
  EXPECT_EQ(catalog.LoadRscCatalog("Faulty", dir.Path().c_str()), -1);
  EXPECT_EQ(catalog.LoadRscCatalog("Faulty", dir.Path().c_str()), 0);
  EXPECT_EQ(Read("Faulty", "K"), "<missing>");
  ASSERT_EQ(catalog.LoadRscCatalog("Faulty", dir.Path().c_str()), 1);

  ZEQStandIn::AddFault(Fault("ZEQRscCatalog::BuildResource", ZEQFault::Action::Fail, 0));
  value = "stale";
  // A faulted lookup behaves like a real failure and still hands out the default.
  EXPECT_EQ(ZEQRscCatalog::BuildResource("Faulty", "K", value, nullptr, 0, "dflt"), -1);
  EXPECT_EQ(value, "dflt");

  ZEQStandIn::AddFault(Fault("ZEQRscCatalog::UnloadRscCatalog", ZEQFault::Action::Fail, 0));
  ZEQRscCatalog::UnloadRscCatalog("Faulty");
  EXPECT_EQ(catalog.GetCatalogRsc("K", value, nullptr, 0), 1) << "a failed unload forgets nothing";
  // Rules left behind would strike calls in later tests.
  ZEQStandIn::Reset();
}

}  // namespace
