#pragma once

class QAccessibleInterface;

namespace stochord {

class WeightsPanel;

// The weights panel as a screen reader reads it: a list named by the panel's
// title ("Weights: Bass"), one line for each number its tooltips give.
QAccessibleInterface* weightsPanelAccessible(WeightsPanel* panel);

// The weights panel's keyboard went to another line, or the panel took the focus.
void announcePanelLine(WeightsPanel& panel);

} // namespace stochord
