// What the headless widgetset's message boxes showed.
#pragma once
#include <string>
#include <vector>

#include "platform/vcl/Headless.h"

// The texts of the boxes shown since the script was last cleared, in order.
inline std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const TShownBox& box : Headless().Scripted.Boxes) texts.push_back(box.Text);
    return texts;
}
