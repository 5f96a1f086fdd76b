#pragma once
// The scene's one native services bridge component: forwards host callbacks to the handlers
// that wait for them (the menu's notification permission).

#include <string>

#include "bridge/TarnNative.h"
#include "engine/CallbackList.h"

namespace com::tarn {

class TarnNativeInstance : public TarnNative {
public:
    using InvokeNativeCallback = engine::CallbackList<int, const std::string&>;

    InvokeNativeCallback mCallBack;
    static constinit inline thread_local bool alreadyCreate = false;

    void NativeCallback(int type, const std::string& msg) override;
    static void ResetState() { alreadyCreate = false; }

protected:
    void Created() override;
};

}  // namespace com::tarn
