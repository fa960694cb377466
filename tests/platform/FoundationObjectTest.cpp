// Reference counting, class registration and casts of the base object.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#include "ZEQBaseUnknown.h"
#include "ZEQMetaClass.h"

namespace {

// A three-class chain registered the way every class of the platform's
// libraries registers: a static description created on first use under the
// guard, with the base's description obtained while the guard is held.
#define TEST_CLASS_REGISTRATION(Class, Base)                                                   \
 public:                                                                                       \
  static ZEQMetaClass* MetaObject() {                                                          \
    static ZEQMetaClass* s_pMeta = nullptr;                                                    \
    if (s_pMeta == nullptr) {                                                                  \
      qfn::internal::om_guard guard;                                                           \
      if (s_pMeta == nullptr) {                                                                \
        s_pMeta = qfn::internal::fct_RetrieveMetaObject(#Class, ZEQTypeOfClass_Implementation, \
                                                        Base::MetaObject(), "ZEQNull",         \
                                                        "TestFramework", sizeof(Class));       \
      }                                                                                        \
    }                                                                                          \
    return s_pMeta;                                                                            \
  }                                                                                            \
  ZEQMetaClass* GetMetaObject() const override { return MetaObject(); }

// Root of the test chain. The optional flag lets a test see the destructor run without touching
// the object afterwards.
class Animal : public ZEQBaseUnknown {
  TEST_CLASS_REGISTRATION(Animal, ZEQBaseUnknown)

 public:
  // The flag stays the caller's and must outlive the object, because the destructor writes to it.
  // Null means nobody is watching.
  explicit Animal(bool* ioDestroyed = nullptr) : _pDestroyed(ioDestroyed) {}

 protected:
  // Being protected, it cannot be reached by a delete from a test; objects end through their last
  // Release.
  ~Animal() override {
    if (_pDestroyed) *_pDestroyed = true;
  }

 private:
  bool* _pDestroyed;
};

class Dog : public Animal {
  TEST_CLASS_REGISTRATION(Dog, Animal)
};

// If nothing is registered yet, Puppy::MetaObject() takes the guard, asks Dog for its description,
// and Dog asks Animal, each taking the guard again on the same thread. Puppy's own description is
// made last, once its base exists.
class Puppy : public Dog {
  TEST_CLASS_REGISTRATION(Puppy, Dog)
};

TEST(FoundationObject, LastReleaseDestroysAndLiveCountReturns) {
  // Differences from this value are checked rather than absolute counts, so objects alive
  // elsewhere do not matter.
  const long start = ZEQBaseUnknown::LiveObjectCount();
  bool destroyed = false;
  Animal* animal = new Animal(&destroyed);
  EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), start + 1);

  // A new object already holds its creator's reference, so the first AddRef returns 2.
  EXPECT_EQ(animal->AddRef(), 2u);
  EXPECT_EQ(animal->Release(), 1u);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), start + 1);

  // From here on the pointer is dangling; only the flag and the live count may be looked at.
  EXPECT_EQ(animal->Release(), 0u);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), start);
}

TEST(FoundationObject, QueryInterfaceAndQueryMacQIAddAReference) {
  const long start = ZEQBaseUnknown::LiveObjectCount();
  Dog* dog = new Dog();

  void* found = nullptr;
  ASSERT_EQ(dog->QueryInterface(IID_ZEQBaseUnknown, &found), S_OK);
  EXPECT_EQ(found, static_cast<ZEQBaseUnknown*>(dog));
  EXPECT_EQ(dog->Release(), 1u);  // the reference QueryInterface added

  const IID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // Starts from a non-null value, so the null found afterwards proves that a failed query clears
  // the caller's pointer.
  found = dog;
  EXPECT_EQ(dog->QueryInterface(unknown, &found), E_NOINTERFACE);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(dog->QueryInterface(IID_ZEQBaseUnknown, nullptr), E_INVALIDARG);

  ZEQBaseUnknown* viaQI = qfn::internal::QueryMacQI(dog, IID_ZEQBaseUnknown);
  ASSERT_EQ(viaQI, dog);
  // Release returning 1 shows that QueryMacQI had added a reference, which its caller has to give
  // back.
  EXPECT_EQ(viaQI->Release(), 1u);
  EXPECT_EQ(qfn::internal::QueryMacQI(dog, unknown), nullptr);
  EXPECT_EQ(qfn::internal::QueryMacQI(nullptr, IID_ZEQBaseUnknown), nullptr);
  // GetImpl adds no reference: the single Release that follows is enough to bring the live count
  // back to its start.
  EXPECT_EQ(dog->GetImpl(), dog);

  dog->Release();
  EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), start);
}

TEST(FoundationObject, BaseDescription) {
  ZEQMetaClass* meta = ZEQBaseUnknown::MetaObject();
  ASSERT_NE(meta, nullptr);
  EXPECT_STREQ(meta->IsA(), "ZEQBaseUnknown");
  // The base object is the root, so a walk up the chain ends at a null base here.
  EXPECT_EQ(meta->GetBase(), nullptr);
  EXPECT_STREQ(ZEQBaseUnknown::ClassName(), "ZEQBaseUnknown");
  // A known name is answered with its existing description, and the other arguments are not used
  // to make a second one.
  EXPECT_EQ(qfn::internal::fct_RetrieveMetaObject("ZEQBaseUnknown", 0, nullptr, "", "", 0), meta);
}

TEST(FoundationObject, ChainRegistersEachClassOnceWithItsBase) {
  ZEQMetaClass* puppy = Puppy::MetaObject();  // registers Dog and Animal on the way
  ASSERT_NE(puppy, nullptr);
  EXPECT_STREQ(puppy->IsA(), "Puppy");
  // Descriptions are compared by address, which holds only while each class has exactly one.
  ASSERT_EQ(puppy->GetBase(), Dog::MetaObject());
  ASSERT_EQ(Dog::MetaObject()->GetBase(), Animal::MetaObject());
  EXPECT_EQ(Animal::MetaObject()->GetBase(), ZEQBaseUnknown::MetaObject());
  EXPECT_STREQ(puppy->GetFramework(), "TestFramework");
  EXPECT_EQ(puppy->GetSize(), sizeof(Puppy));

  // The first registration of a name wins; later ones get the same object.
  EXPECT_EQ(qfn::internal::fct_RetrieveMetaObject("Puppy", 0, nullptr, "x", "y", 1), puppy);
  // Without a name there is nothing to register, so the result is null and not a new description.
  EXPECT_EQ(qfn::internal::fct_RetrieveMetaObject(nullptr, 0, nullptr, "", "", 0), nullptr);
  EXPECT_EQ(qfn::internal::fct_RetrieveMetaObject("", 0, nullptr, "", "", 0), nullptr);
}

TEST(FoundationObject, ClassIdComesFromTheNameAlone) {
  // A description built apart from the registry, with other arguments, has
  // the same identifier: it depends on nothing but the name.
  ZEQMetaClass apart("Puppy", 0, nullptr, "", "", 0);
  EXPECT_EQ(apart.GetClassId(), Puppy::MetaObject()->GetClassId());
  // Equal names give equal identifiers and these two different names give different ones, so the
  // identifier can stand for the class.
  EXPECT_FALSE(Puppy::MetaObject()->GetClassId() == Dog::MetaObject()->GetClassId());
  const GUID zero{};
  EXPECT_FALSE(apart.GetClassId() == zero);
}

TEST(FoundationObject, IsAKindOfFollowsTheChain) {
  Puppy* puppy = new Puppy();
  Dog* dog = new Dog();
  // Asked through the base pointer, IsA still names the class the object was created as, because
  // GetMetaObject is virtual.
  ZEQBaseUnknown* asBase = puppy;
  EXPECT_STREQ(asBase->IsA(), "Puppy");

  struct Case {
    ZEQBaseUnknown* object;
    const char* name;
    int expected;
  };
  // The relation runs upwards only: a Puppy is a Dog and an Animal, but a Dog is not a Puppy. A
  // null name matches nothing.
  const Case cases[] = {
      {puppy, "Puppy", 1}, {puppy, "Dog", 1},   {puppy, "Animal", 1}, {puppy, "ZEQBaseUnknown", 1},
      {puppy, "Cat", 0},   {puppy, nullptr, 0}, {dog, "Puppy", 0},    {dog, "Animal", 1},
      {dog, "Pupp", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.object->IsAKindOf(c.name), c.expected)
        << c.object->IsA() << " kind of " << (c.name ? c.name : "null");
  }
  puppy->Release();
  dog->Release();
}

TEST(FoundationObject, DynamicCastGivesTheObjectOnlyWhenOfTheClass) {
  Puppy* puppy = new Puppy();
  Dog* dog = new Dog();

  struct Case {
    const ZEQMetaClass* target;
    ZEQBaseUnknown* object;
    const char* name;
    ZEQBaseUnknown* expected;
  };
  // The class may be given as a description, a name or both, and whatever is given has to match. A
  // Puppy passes as Dog by either route, a Dog fails as Puppy by either, and with neither given
  // the answer is null.
  const Case cases[] = {
      {nullptr, puppy, "Dog", puppy},
      {nullptr, dog, "Puppy", nullptr},
      {Dog::MetaObject(), puppy, nullptr, puppy},
      {Puppy::MetaObject(), dog, nullptr, nullptr},
      {Dog::MetaObject(), puppy, "Dog", puppy},
      // A description and a name that disagree never let an object through.
      {Dog::MetaObject(), puppy, "Cat", nullptr},
      {nullptr, nullptr, "Dog", nullptr},
      {nullptr, puppy, nullptr, nullptr},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(ZEQSysDynamicCast(c.target, c.object, c.name), c.expected) << "case " << i;
  }
  puppy->Release();
  dog->Release();
}

// Registering a class takes the guard and then its base's registration takes
// it again: the guard must let the same thread in. A deadlock is reported
// instead of hanging the run.
TEST(FoundationObject, GuardLetsARegistrationObtainItsBase) {
  // The thread is detached and may still be blocked when the wait below gives up, so it shares
  // ownership of the promise instead of referring to a local variable.
  auto registered = std::make_shared<std::promise<ZEQMetaClass*>>();
  std::future<ZEQMetaClass*> result = registered->get_future();
  std::thread([registered] {
    // Two guards are nested explicitly, because Puppy may already be registered by an earlier
    // test, in which case MetaObject returns without taking the guard at all.
    qfn::internal::om_guard outer;
    qfn::internal::om_guard inner;
    registered->set_value(Puppy::MetaObject());
  }).detach();
  if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "nested om_guard deadlocked";
    // The blocked thread would still hold the guard, and later registrations would wait for it
    // forever. _Exit ends the process at once, without running destructors.
    std::_Exit(1);
  }
  EXPECT_STREQ(result.get()->IsA(), "Puppy");
}

TEST(FoundationObject, GuardKeepsOtherThreadsOut) {
  std::atomic<bool> done{false};
  std::thread other;
  {
    qfn::internal::om_guard held;
    other = std::thread([&done] {
      // Calls the registry directly, with no guard around it, so the waiting seen here is done by
      // the registration itself.
      qfn::internal::fct_RetrieveMetaObject("GuardedClass", 1, nullptr, "", "", 0);
      done = true;
    });
    // Gives the other thread time to reach the guard. If it starts late, done is still false, so a
    // slow machine cannot make the check below fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done) << "a registration ran while another thread held the guard";
  }
  // Joined only after the block has released the guard; joining inside it would wait for a thread
  // that is itself waiting for the guard.
  other.join();
  EXPECT_TRUE(done);
}

}  // namespace

// The platform's own inert objects are not counted, so a process with nothing
// alive reports zero.
TEST(FoundationObjectTest, LiveObjectCountStartsAtZero) {
  // An absolute count, unlike the differences used above: an object left unreleased by an earlier
  // test in the same process makes this fail.
  EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), 0);
}
