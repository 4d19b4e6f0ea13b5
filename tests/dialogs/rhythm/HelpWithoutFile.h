#pragma once

#include "platform/TWindow.h"
#include "tests/support/ScriptedDriver.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace stochord::test {

// Opens the dialog with no help file on the machine, presses Help and then
// Cancel, and expects the missing-file box. Returns the dialog's address as
// a number (the dialog is gone by then) for comparing with the owner the box
// recorded.
template <typename Dialog> std::uintptr_t pressHelpWithoutHelpFile(ScriptedDriver& driver, int dialogId)
{
    constexpr int kCancelButton = 2;
    constexpr int kHelpButton = 998;
    driver.SetHelpAvailable(false);
    driver.ExpectDialog(dialogId, [](DialogProbe& probe) {
        probe.Click(kHelpButton);
        EXPECT_TRUE(probe.IsOpen());
        probe.Click(kCancelButton);
    });
    driver.ExpectMessageBox("Help File Not Found");
    std::uintptr_t owner = 0;
    {
        Dialog dialog(nullptr, dialogId);
        owner = reinterpret_cast<std::uintptr_t>(static_cast<const TWindow*>(&dialog));
        dialog.Execute();
    }
    return owner;
}

} // namespace stochord::test
