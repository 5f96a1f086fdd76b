/*
 * Calls ResetState on five services, the two bridges and the UI manager, one after another;
 * HeadlessGame runs this before it builds its engine and again after destroying it.
 */
#include "app/GameState.h"

#include "bridge/TarnAdsInstance.h"
#include "bridge/TarnNativeInstance.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"
#include "services/GameUser.h"
#include "services/InitScript.h"
#include "services/Localization.h"
#include "services/Storage.h"

namespace app {

void ResetGameState() {
    GameUser::ResetState();
    AudioSystem::ResetState();
    Localization::ResetState();
    InitScript::ResetState();
    Storage::ResetState();
    com::tarn::TarnAdsInstance::ResetState();
    com::tarn::TarnNativeInstance::ResetState();
    UIManager::ResetState();
}

}  // namespace app
