// A list that several controls take without copying stays theirs alone once one of them changes it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/vcl/Classes.h"
#include "platform/vcl/SysUtils.h"

namespace {

using TList = std::vector<std::string>;

// Each case gives two lists the same read-only source. Changing the first must leave the second
// and the source unchanged and run the first list's OnChanged exactly once.
TEST(SharedItems, AChangeToOneHolderLeavesTheOthersAndTheSourceAsTheyWere) {
    struct TCase {
        const char* name;
        std::function<void(TStrings&)> change;
        TList changed;
    };
    const TCase cases[] = {
        {"Put", [](TStrings& s) { s.Put(1, "1 sec"); }, {"---", "1 sec", "1 сек"}},
        {"Add", [](TStrings& s) { s.Add("пост."); }, {"---", "0.5 сек", "1 сек", "пост."}},
        {"Insert", [](TStrings& s) { s.Insert(0, "x"); }, {"x", "---", "0.5 сек", "1 сек"}},
        {"Delete", [](TStrings& s) { s.Delete(0); }, {"0.5 сек", "1 сек"}},
        {"Clear", [](TStrings& s) { s.Clear(); }, {}},
        {"SetText", [](TStrings& s) { s.SetText("a\r\nb"); }, {"a", "b"}},
    };
    const TList original{"---", "0.5 сек", "1 сек"};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new source for every case, so one case's change cannot carry over to the next.
        auto source = std::make_shared<const TList>(original);
        TStringList first, second;
        first.Assign(source);
        second.Assign(source);
        int changes = 0;
        first.OnChanged = [&](int) { ++changes; };
        c.change(first);
        EXPECT_EQ(first.Items(), c.changed);
        EXPECT_EQ(second.Items(), original);
        EXPECT_EQ(*source, original);
        EXPECT_EQ(changes, 1);
    }
}

TEST(SharedItems, ALastOwnerStillReadsAndChangesItsList) {
    TStringList list;
    {
        // The source goes out of scope after Assign, leaving the list as the only holder of the
        // items.
        auto source = std::make_shared<const TList>(TList{"a", "b"});
        list.Assign(source);
    }
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOf("b"), 1);
    list.Put(0, "c");
    // Text puts CRLF after every line, the last one included.
    EXPECT_EQ(list.Text(), "c\r\nb\r\n");
    // Assigning a null pointer empties the list, after which index 0 is out of range and raises
    // EStringListError.
    list.Assign(std::shared_ptr<const TList>());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_THROW(list.Strings(0), EStringListError);
}

}  // namespace
