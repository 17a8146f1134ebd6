#include "common/CowVector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Values = std::vector<int>;

// Three handles of one list; one of them is changed. The changed one reads the change and reads
// a list of its own; the other two read the list as it was, still one list between them.
TEST(TCowVector, AChangeToOneCopyReachesNoOther) {
  struct TWrite {
    const char* name;
    std::function<void(TCowVector<int>&)> write;
    Values after;
  };
  const std::vector<TWrite> writes = {
      {"push_back", [](TCowVector<int>& v) { v.push_back(4); }, {1, 2, 3, 4}},
      {"reserve, push_back",
       [](TCowVector<int>& v) {
         v.reserve(64);
         v.push_back(4);
       },
       {1, 2, 3, 4}},
      {"clear", [](TCowVector<int>& v) { v.clear(); }, {}},
      {"clear, push_back",
       [](TCowVector<int>& v) {
         v.clear();
         v.push_back(9);
       },
       {9}},
      {"assign", [](TCowVector<int>& v) { v = Values{7, 8}; }, {7, 8}},
  };
  for (const TWrite& w : writes) {
    for (int changed = 0; changed < 3; ++changed) {
      SCOPED_TRACE(std::string(w.name) + ", handle " + std::to_string(changed));
      TCowVector<int> original{1, 2, 3};
      TCowVector<int> copy = original;
      TCowVector<int> third;
      third = copy;
      TCowVector<int>* handles[] = {&original, &copy, &third};
      w.write(*handles[changed]);
      std::vector<TCowVector<int>*> others;
      for (int i = 0; i < 3; ++i)
        if (i != changed) others.push_back(handles[i]);
      EXPECT_EQ(handles[changed]->Get(), w.after);
      for (TCowVector<int>* other : others) {
        EXPECT_EQ(other->Get(), (Values{1, 2, 3}));
        EXPECT_FALSE(handles[changed]->SharesWith(*other));
      }
      EXPECT_TRUE(others[0]->SharesWith(*others[1]));
    }
  }
}

// Copies that were given equal lists share one again; unequal or empty lists stay as they are.
TEST(TCowVector, EqualListsAreSharedAgain) {
  const TCowVector<int> kept{1, 2, 3};
  struct TCase {
    Values values;
    bool shared;
  } cases[] = {{{1, 2, 3}, true}, {{1, 2}, false}, {{1, 2, 3, 4}, false}, {{3, 2, 1}, false}, {{}, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values));
    TCowVector<int> read(c.values);
    read.ShareIfEqual(kept);
    EXPECT_EQ(read.SharesWith(kept), c.shared);
    EXPECT_EQ(read.Get(), c.values);
    // Shared again, a change still stays with the one changed.
    read.push_back(5);
    EXPECT_EQ(kept.Get(), (Values{1, 2, 3}));
  }
  TCowVector<int> none;
  none.ShareIfEqual(TCowVector<int>());
  EXPECT_TRUE(none.empty());
}

}  // namespace
