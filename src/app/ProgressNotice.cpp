/*
 * Shows a message box at most once per object, when Check first finds the store not keeping
 * changes; the flag is set before the box opens, so a further Check returns at once.
 */
#include "app/ProgressNotice.h"

#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "services/Localization.h"
#include "services/TextKeys.h"

namespace app {

void ProgressNotice::Check(engine::Engine& engine) {
    if (shown_ || engine.prefs().KeepsChanges()) {
        return;
    }
    shown_ = true;
    const Localization& texts = Localization::getInstance();
    engine.shell().ShowMessage(
        texts.getLocalString(TextKey::txtTitle, "Merrow"),
        texts.getLocalString(kTextKey, "Your progress cannot be saved on this computer now."));
}

}  // namespace app
