/*
 * Keeps one shared set of services and answers lookups from it, falling back to a RealDriver and
 * to a help engine that accepts only Quit. A scope copies the current set, overlays its non-empty
 * members and puts the copy back at its end, so ending scopes out of order would bring back stale
 * services.
 */
#include "platform/PlatformServices.h"

#include "platform/HelpEngine.h"
#include "platform/InteractionDriver.h"
#include "platform/RealDriver.h"

#include <utility>

namespace stochord {

namespace {

PlatformServices& servicesInForce()
{
    static PlatformServices services;
    return services;
}

class NoHelp : public HelpEngine {
public:
    bool Handle(const HelpRequest& request) override { return request.command == HelpCommand::Quit; }
};

} // namespace

ScopedPlatformServices::ScopedPlatformServices(PlatformServices services) : previous_(servicesInForce())
{
    PlatformServices& current = servicesInForce();
    if (services.driver != nullptr)
        current.driver = services.driver;
    // The copy in previous_ still shares the earlier engine, which keeps it alive until it is
    // restored.
    if (services.help)
        current.help = std::move(services.help);
}

ScopedPlatformServices::~ScopedPlatformServices()
{
    servicesInForce() = std::move(previous_);
}

InteractionDriver& interactionDriver()
{
    static RealDriver realDriver;
    InteractionDriver* driver = servicesInForce().driver;
    return driver != nullptr ? *driver : realDriver;
}

HelpEngine& helpEngine()
{
    static NoHelp noHelp;
    HelpEngine* engine = servicesInForce().help.get();
    return engine != nullptr ? *engine : noHelp;
}

} // namespace stochord
