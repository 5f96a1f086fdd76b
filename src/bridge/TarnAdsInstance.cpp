#include "bridge/TarnAdsInstance.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace com::tarn {

void TarnAdsInstance::Created() {
    // The first instance stays the only one; a later one removes itself.
    if (alreadyCreate) {
        Object().Destroy();
        return;
    }
    alreadyCreate = true;
    if (!engine::Engine::Current().platform.IsIOS()) {
        adData.isReview = true;
    }
}

bool TarnAdsInstance::ShowNGS(bool isForce) {
    (void)isForce;
    return false;
}

void TarnAdsInstance::AdsCallback(int type, const std::string& msg) {
    if (!mCallBack.Empty()) {
        mCallBack(type, msg);
    }
}

}  // namespace com::tarn
