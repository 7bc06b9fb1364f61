// The real configurator started on a virtual display and closed from its window's frame.
#include "tests/support/StartUp.h"

namespace {

INSTANTIATE_TEST_SUITE_P(, StartUp,
                         ::testing::Values(TProgram{"relset47x", "Программа задания режимов работы прибора"}),
                         [](const auto& info) { return std::string(info.param.exe); });

}  // namespace
