#include "tests/dialogs/rhythm/LoadPictures.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the initialiser in the enclosing namespace, so it
// has to be called from the global one.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace stochord::test {

void loadPictures()
{
    static const bool loaded = (initResources(), true);
    (void)loaded;
}

} // namespace stochord::test
