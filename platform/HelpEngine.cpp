#include "platform/HelpEngine.h"

#include "platform/InteractionDriver.h"

namespace stochord {

namespace {

class NoHelp : public HelpEngine {
public:
    bool Handle(const HelpRequest& request) override { return request.command == HelpCommand::Quit; }
};

std::unique_ptr<HelpEngine>& installedEngine()
{
    static std::unique_ptr<HelpEngine> engine = std::make_unique<NoHelp>();
    return engine;
}

} // namespace

void setHelpEngine(std::unique_ptr<HelpEngine> engine)
{
    installedEngine() = engine ? std::move(engine) : std::make_unique<NoHelp>();
}

HelpEngine& helpEngine()
{
    return *installedEngine();
}

bool RequestHelp(TWindow* owner, std::string_view file, HelpCommand command, int number)
{
    HelpRequest request;
    request.owner = owner;
    request.file = std::string(file);
    request.command = command;
    request.number = number;
    return interactionDriver().RunHelp(request);
}

} // namespace stochord
