#include "dialogs/GenerateHook.h"

#include <utility>

namespace stochord {

namespace {

GenerateHandler& installedHandler()
{
    static GenerateHandler handler;
    return handler;
}

} // namespace

void setGenerateHandler(GenerateHandler handler)
{
    installedHandler() = std::move(handler);
}

void runGenerate(TWindow& trackView)
{
    // A copy: the handler may replace itself while it runs.
    const GenerateHandler handler = installedHandler();
    if (handler) {
        handler(trackView);
    }
}

} // namespace stochord
