// Environment lookup, the assertion report and handles.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ZEQBaseUnknown.h"
#include "ZEQDWZAssert.h"
#include "ZEQGetEnv.h"
#include "ZEQStandIn.h"
#include "ZEQVar.h"

namespace {

// One fault rule on iOperation (the journal's name for it).
ZEQFault Fault(const char* iOperation, ZEQFault::Action iAction, int iNth) {
  // Builds a rule for the call numbered iNth, counting from 1: in the journal test below, a rule
  // with 1 hits the first lookup, a rule with 2 the second, and the third goes through.
  ZEQFault fault;
  fault.operation = iOperation;
  fault.action = iAction;
  fault.hr = E_FAIL;
  fault.nth = iNth;
  return fault;
}

TEST(FoundationEnv, GetEnvGivesTheValueOrNull) {
  setenv("ZEQ_TEST_DEFINED", "value", 1);
  setenv("ZEQ_TEST_EMPTY", "", 1);
  // Removes a value the test process may have inherited, so that the null expected below depends
  // on this test alone.
  unsetenv("ZEQ_TEST_UNDEFINED");
  EXPECT_STREQ(ZEQGetEnv("ZEQ_TEST_DEFINED"), "value");
  EXPECT_STREQ(ZEQGetEnv("ZEQ_TEST_EMPTY"), "");  // defined, so not null
  EXPECT_EQ(ZEQGetEnv("ZEQ_TEST_UNDEFINED"), nullptr);
  EXPECT_EQ(ZEQGetEnv(nullptr), nullptr);
  EXPECT_EQ(ZEQGetEnv(""), nullptr);
}

TEST(FoundationEnv, GetEnvIsJournalledAndFaultable) {
  setenv("ZEQ_TEST_DEFINED", "value", 1);
  // Call numbers and the journal belong to the whole process, so they are cleared first; otherwise
  // earlier lookups would shift which call each rule hits.
  ZEQStandIn::Reset();
  ZEQStandIn::SetJournal(true);
  ZEQStandIn::AddFault(Fault("ZEQGetEnv", ZEQFault::Action::Fail, 1));
  ZEQStandIn::AddFault(Fault("ZEQGetEnv", ZEQFault::Action::Empty, 2));
  EXPECT_EQ(ZEQGetEnv("ZEQ_TEST_DEFINED"), nullptr);
  // For a lookup, Empty looks the same to the caller as Fail: both give null although the variable
  // is defined.
  EXPECT_EQ(ZEQGetEnv("ZEQ_TEST_DEFINED"), nullptr);
  EXPECT_STREQ(ZEQGetEnv("ZEQ_TEST_DEFINED"), "value");
  // Calls answered by a rule are counted too: two faulted lookups and one real one make 3.
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQGetEnv"), 3);
  EXPECT_EQ(ZEQStandIn::Journal().front(), "ZEQGetEnv(ZEQ_TEST_DEFINED)");
  // Takes the rules and the journal away again, since they would otherwise reach into the tests
  // that run next.
  ZEQStandIn::Reset();
}

TEST(FoundationAssert, SmartAbendRecordsWithoutPrintingAndReturns) {
  ZEQDWZAssert::ResetCount();
  testing::internal::CaptureStderr();
  ZEQDWZAssert::SmartAbend();
  ZEQDWZAssert::SmartAbend();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(ZEQDWZAssert::CallCount(), 2);
  // Repeated reports are not merged: two calls leave two equal entries.
  EXPECT_EQ(ZEQDWZAssert::Recorded(),
            std::vector<std::string>(2, "ZEQDWZAssert::SmartAbend raised"));
  ZEQDWZAssert::ResetCount();
  EXPECT_EQ(ZEQDWZAssert::CallCount(), 0);
  EXPECT_TRUE(ZEQDWZAssert::Recorded().empty());
}

class Widget : public ZEQBaseUnknown {
 public:
  // Reads the reference count through the return value of Release. With two references held,
  // AddRef makes it 3 and Release returns 2. The caller must hold a reference, or the Release here
  // would be the last one.
  ULONG Count() {
    AddRef();
    return Release();
  }
  // Tells the inert object from a real one by address: 0 from the null object, 42 from any other.
  int Answer() const { return this == &NullObject() ? 0 : 42; }
  static Widget& NullObject() {
    static Widget* s_pNull = new Widget();
    return *s_pNull;
  }
};

TEST(FoundationVar, HandlesOwnOneReference) {
  Widget::NullObject();  // created once, outside the count below
  const long start = ZEQBaseUnknown::LiveObjectCount();
  // The creator holds the first reference, so each count below is one more than the number of
  // handles on the widget.
  Widget* widget = new Widget();
  {
    ZEQVar<Widget> first(widget);  // a reference of its own
    EXPECT_EQ(widget->Count(), 2u);
    ZEQVar<Widget> copy = first;
    EXPECT_EQ(widget->Count(), 3u);
    ZEQVar<Widget>& same = copy;
    copy = same;  // self-assignment keeps the count
    EXPECT_EQ(widget->Count(), 3u);
    // A move hands over the reference without a new AddRef, so the count stays 3: the creator,
    // first and moved.
    ZEQVar<Widget> moved(std::move(copy));
    EXPECT_EQ(widget->Count(), 3u);
    EXPECT_TRUE(copy == nullptr);  // NOLINT(bugprone-use-after-move): the moved-from state
    EXPECT_TRUE(moved == widget);
    EXPECT_TRUE(moved == first);
    moved = nullptr;
    EXPECT_EQ(widget->Count(), 2u);
  }
  EXPECT_EQ(widget->Count(), 1u);

  ZEQVar<Widget> adopted;
  adopted.Attach(widget);  // takes over the creator's reference
  EXPECT_EQ(widget->Count(), 1u);
  // Detach gives the reference to the caller without releasing it, so the explicit Release below
  // is what destroys the widget.
  Widget* detached = adopted.Detach();
  EXPECT_EQ(detached, widget);
  EXPECT_FALSE(adopted);
  detached->Release();
  EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), start);
}

TEST(FoundationVar, NullHandleRaisesTheNullHandleError) {
  ZEQDWZAssert::ResetCount();
  ZEQVar<Widget> empty;
  testing::internal::CaptureStderr();
  // The arrow on an empty handle records one assertion and then goes on with Widget::NullObject(),
  // which is why the answer is 0 and not 42.
  EXPECT_EQ(empty->Answer(), 0);  // the inert null object answers
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ZEQDWZAssert::CallCount(), 1);
  EXPECT_TRUE(!empty);
  EXPECT_EQ(empty.GetImpl(), nullptr);
}

}  // namespace
