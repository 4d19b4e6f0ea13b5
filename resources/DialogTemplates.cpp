/*
 * Gathers the dialogs from their builders into one table and finds them in it by resource number.
 */
#include "resources/DialogTemplate.h"
#include "resources/DialogTemplateParts.h"

#include <algorithm>

namespace stochord::res {

const std::vector<DialogTemplate>& allDialogTemplates()
{
    // Built on the first call and kept, so the builders run once. Nothing can change the vector
    // afterwards, which keeps the pointers from findDialogTemplate valid.
    static const std::vector<DialogTemplate> all{
        detail::aboutDialog(),
        detail::trackViewDialog(),
        detail::randomTrackDialog(),
        detail::rhythmDialog(),
        detail::moreAboutDialog(),
        detail::playDialog(),
        detail::conditionalTrackDialog(),
        detail::conditionalRhythmDialog(),
        detail::noteEditDialog(),
        detail::transitionGridDialog(),
        detail::soundOutputDialog(),
        detail::takeHistoryDialog(),
        detail::fileOpenDialog(),
        detail::fileSaveAsDialog(),
    };
    return all;
}

const DialogTemplate* findDialogTemplate(int id)
{
    const auto& all = allDialogTemplates();
    // A plain search from the front: if two dialogs shared an id, the earlier would be found.
    const auto it =
        std::find_if(all.begin(), all.end(), [id](const DialogTemplate& d) { return d.id == id; });
    return it == all.end() ? nullptr : &*it;
}

} // namespace stochord::res
