/*
 * Runs each service's start-up step in turn behind a thread-local flag. Clearing that flag with
 * ResetState lets InitAll run again, but undoes none of the services' own state.
 */
#include "services/InitScript.h"

#include "BuildSettings.h"
#include "bridge/Payloads.h"
#include "bridge/TarnNative.h"
#include "engine/Engine.h"
#include "services/AudioSystem.h"
#include "services/GameUser.h"
#include "services/Localization.h"
#include "services/Storage.h"
#include "services/utils.h"

void InitScript::ResetState() {
    version = 2;
    isLoginGameCenter = false;
    alreadyInited = false;
}

void InitScript::InitAll() {
    if (alreadyInited) {
        return;
    }
    // Set before the steps run, so a call made from within one of them returns instead of starting
    // over.
    alreadyInited = true;
    engine::Engine& e = engine::Engine::Current();
    e.input.multiTouchEnabled = false;
    e.platform.targetFrameRate = 60;
    utils::UpdateRandomState(-1);
    // The store before anything that reads it; the language before TN_INIT reaches the host.
    Storage::Init(build::kStoreSalt);
    Localization::getInstance().Init();
    AudioSystem::Init();
    // Reads a signed entry, so the mixing key from Storage::Init must already be in place.
    GameUser::ReadFromLocal();
    if (e.platform.IsIOS()) {
        isLoginGameCenter = true;
    } else if (e.platform.IsAndroid()) {
        isLoginGameCenter = false;
        com::tarn::TarnNative::invokeNative(com::tarn::TarnNative::TN_INIT,
                                            com::tarn::payload::Init(build::kHostConfig));
    }
}
