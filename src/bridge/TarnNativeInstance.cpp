/*
 * Until ResetState clears a per-thread flag, instances created after the first destroy their own
 * object; callbacks go to mCallBack.
 */
#include "bridge/TarnNativeInstance.h"

#include "engine/SceneObject.h"

namespace com::tarn {

void TarnNativeInstance::Created() {
    if (alreadyCreate) {
        Object().Destroy();
        return;
    }
    alreadyCreate = true;
}

void TarnNativeInstance::NativeCallback(int type, const std::string& msg) {
    if (!mCallBack.Empty()) {
        mCallBack(type, msg);
    }
}

}  // namespace com::tarn
