#pragma once

#include "platform/PlatformServices.h"
#include "tests/support/ScriptedDriver.h"

#include <gtest/gtest.h>

namespace stochord::test {

// A test that runs real widgets offscreen with the scripted driver in force.
// Script with `driver`; the steps left over fail the test at its end.
class GuiTest : public ::testing::Test {
protected:
    void TearDown() override { driver.Verify(); }

    ScriptedDriver driver;

private:
    ScopedPlatformServices services_{PlatformServices{&driver, nullptr}};
};

} // namespace stochord::test
