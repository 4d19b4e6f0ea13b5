/*
 * Copies the entries of an accelerator resource and matches key strokes against them in order, so
 * the first match wins when two entries would fit. An empty table or an unmatched stroke gives 0.
 */
#include "platform/AcceleratorTable.h"

namespace stochord {

AcceleratorTable::AcceleratorTable(const res::AcceleratorTable& table) : entries_(table.entries) {}

int AcceleratorTable::Translate(int qtKey, Qt::KeyboardModifiers modifiers) const
{
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    constexpr int arrowKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    for (const auto& entry : entries_) {
        if (entry.kind == res::AcceleratorKind::Character ||
            entry.kind == res::AcceleratorKind::ShiftedCharacter) {
            // Ctrl+letter produces character 1..26 whatever Shift says; Alt changes it.
            const bool shiftMatches = entry.kind == res::AcceleratorKind::Character || shift;
            // Key 19 stands for Ctrl+S, since Key_A + 18 is Key_S. The ShiftedCharacter kind also
            // needs Shift held down.
            if (entry.key >= 1 && entry.key <= 26 && control && !alt && shiftMatches &&
                qtKey == Qt::Key_A + entry.key - 1) {
                return entry.command;
            }
        } else if (entry.kind == res::AcceleratorKind::ArrowKey) {
            // The range test runs before the lookup, so a key outside it never indexes arrowKeys.
            if (entry.key >= res::kArrowLeft && entry.key <= res::kArrowDown &&
                qtKey == arrowKeys[entry.key - res::kArrowLeft] && !control && !shift && alt == entry.alt) {
                return entry.command;
            }
        } else if (entry.key >= 1 && entry.key <= 24 && qtKey == Qt::Key_F1 + entry.key - 1 && !control &&
                   !shift && alt == entry.alt) {
            // Entries of the remaining kinds count from F1, so key 5 is F5.
            return entry.command;
        }
    }
    return 0;
}

} // namespace stochord
