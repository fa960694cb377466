// The order marks that the page's tree takes from a fresh browse: copied into
// the compact document already written, they must give the very bytes that
// the writer gives for a tree read with those marks, whatever the order in
// which the fresh process lists the types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/BrowseJson.h"
#include "output/JsonStream.h"
#include "reading/MetadataTree.h"
#include "reading/ScreenSettings.h"

namespace {

using zeqimm::BrowseJson;
using zeqimm::JsonStream;
using zeqimm::MetadataTree;
using zeqimm::TreeEnvironment;
using zeqimm::TreeExtension;
using zeqimm::TreeType;

TreeType Type(const std::string& iName) {
  TreeType type{iName, iName + " part", true, true, {{"V_Name", "Name"}}, {}};
  type.extensions.push_back({"Seal", "Seal ext", true, false, {{"V_Rim", "Rim"}}});
  return type;
}

// Two environments that list the same names: a mark belongs to its own.
MetadataTree Tree() {
  MetadataTree tree;
  tree.environmentCount = 2;
  for (const char* name : {"Shop", "Store"}) {
    tree.environments.push_back(
        {name, std::string(name) + " env", true, {Type("Pump"), Type("Gasket")}});
  }
  return tree;
}

std::string Written(const MetadataTree& iTree, int iIndent) {
  zeqimm::ScreenSettings settings;
  JsonStream out(iIndent);
  BrowseJson document(out, "m.json", settings, "");
  document.Begin(iTree);
  for (const TreeEnvironment& environment : iTree.environments) {
    document.Environment(environment, environment.types.size());
    for (TreeType type : environment.types) document.Type(type);
    document.EndEnvironment();
  }
  document.Finish();
  return out.Take();
}

struct MarkCase {
  const char* what;
  std::size_t environment, type;
  int extension;  // -1: the type itself
  bool query, filter;
};

TEST(BrowseJsonTest, CopiedMarksGiveTheBytesOfATreeReadWithThem) {
  const MarkCase cases[] = {
      {"a type's query mark, in one environment only", 0, 1, -1, true, false},
      {"both uses of a type", 1, 0, -1, true, true},
      {"an extension's filter mark", 1, 1, 0, false, true},
      {"the last type of the last environment", 1, 1, -1, false, true},
  };
  for (const MarkCase& mark : cases) {
    SCOPED_TRACE(mark.what);
    MetadataTree marked = Tree();
    TreeType& type = marked.environments[mark.environment].types[mark.type];
    if (mark.extension < 0) {
      type.orderQuery = mark.query;
      type.orderFilter = mark.filter;
    } else {
      TreeExtension& extension = type.extensions[static_cast<std::size_t>(mark.extension)];
      extension.orderQuery = mark.query;
      extension.orderFilter = mark.filter;
    }
    // The fresh process writes its document indented, its types in another
    // order.
    MetadataTree fresh = marked;
    for (TreeEnvironment& environment : fresh.environments) {
      std::swap(environment.types[0], environment.types[1]);
    }
    std::string copied;
    ASSERT_TRUE(BrowseJson::CopyOrderMarks(Written(Tree(), -1), Written(fresh, 2), copied));
    EXPECT_EQ(copied, Written(marked, -1));
  }
}

TEST(BrowseJsonTest, NoMarksOrAnUnreadableDocumentLeaveTheDocumentAsItIs) {
  std::string document = Written(Tree(), -1);
  for (const std::string& marks :
       {Written(Tree(), 2), std::string("{\"environments\": ["), std::string("not json")}) {
    std::string copied = "untouched";
    EXPECT_FALSE(BrowseJson::CopyOrderMarks(document, marks, copied)) << marks.substr(0, 20);
    EXPECT_EQ(copied, "untouched");
  }
}

}  // namespace
