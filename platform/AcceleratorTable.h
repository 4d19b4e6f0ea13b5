#pragma once

#include "resources/MenuTemplate.h"

#include <Qt>

#include <vector>

namespace stochord {

// Turns key strokes into command numbers. Character entries match the control
// character a Ctrl+letter produces, so they act with or without Shift (but
// not with Alt); virtual-key entries match F1..F12, and arrow-key entries
// the arrow keys, with exactly the Alt state they name.
class AcceleratorTable {
public:
    AcceleratorTable() = default;
    explicit AcceleratorTable(const res::AcceleratorTable& table);

    // The command of the first matching entry, or 0.
    int Translate(int qtKey, Qt::KeyboardModifiers modifiers) const;
    bool IsEmpty() const { return entries_.empty(); }

private:
    std::vector<res::AcceleratorTemplate> entries_;
};

} // namespace stochord
