#pragma once

#include "tests/support/ScriptedDriver.h"

#include <gtest/gtest.h>

namespace stochord::test {

// A test that runs real widgets offscreen with the scripted driver in force.
// Script with `driver`; the steps left over fail the test at its end.
class GuiTest : public ::testing::Test {
protected:
    GuiTest() { setInteractionDriver(&driver); }
    ~GuiTest() override { setInteractionDriver(nullptr); }
    void TearDown() override { driver.Verify(); }

    ScriptedDriver driver;
};

} // namespace stochord::test
