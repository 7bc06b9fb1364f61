// A form finds its components by name as the class library does: without regard to letter case, and
// as they are now, after components were added, renamed or freed.
#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

struct FormNames : ::testing::Test {
    TForm* form = nullptr;
    void SetUp() override { form = new TForm(Application); }
    void TearDown() override { Application->Reset(); }
    TControl* Make(const std::string& name) {
        auto* c = new TCheckBox(form);
        c->SetName(name);
        c->SetParent(form);
        return c;
    }
};

TEST_F(FormNames, NamesAreFoundAsTheyAreNow) {
    TControl* loop = Make("iz148");
    TControl* time = Make("TimeZmk3");
    struct Case { const char* name; TControl* expected; };
    for (Case c : std::vector<Case>{{"iz148", loop}, {"IZ148", loop}, {"timezmk3", time}, {"iz14", nullptr},
                                    {"", nullptr}, {"TimeZmk", nullptr}})
        EXPECT_EQ(form->FindComponent(c.name), c.expected) << c.name;

    TControl* later = Make("TimeRzmk8");   // made after the form was first asked
    EXPECT_EQ(form->FindComponent("TimeRzmk8"), later);
    time->SetName("TimePeriod3");
    EXPECT_EQ(form->FindComponent("TimeZmk3"), nullptr);
    EXPECT_EQ(form->FindComponent("TimePeriod3"), time);
    form->DestroyComponent(loop);
    EXPECT_EQ(form->FindComponent("iz148"), nullptr);
    EXPECT_EQ(form->FindComponent("TimePeriod3"), time);
    TControl* again = Make("iz148");   // as many components as before, another one under the name
    EXPECT_EQ(form->FindComponent("iz148"), again);
    EXPECT_EQ(form->FindComponent("TIMERZMK8"), later);
}

}  // namespace
