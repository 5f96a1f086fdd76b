/*
 * Sends requests to the host and logs each answer; in the other direction ReceiveMessage picks out
 * the callback by name, and its decoded text ends in the subclass's NativeCallback.
 */
#include "bridge/TarnNative.h"

#include "bridge/BridgeCallback.h"
#include "engine/Engine.h"

namespace com::tarn {

std::string TarnNative::invokeNative(int type, std::string_view msg) {
    engine::Engine& e = engine::Engine::Current();
    std::string ret = e.host().Invoke("_invokeNative", type, msg);
    e.log.Write("invokeNative done! ret : " + ret);
    return ret;
}

void TarnNative::invokeNativeCallback(std::string_view msg) {
    int type = 0;
    std::string text;
    // "3,a,b" gives type 3 and text "a,b"; "abc" has no comma and never reaches NativeCallback.
    if (!DecodeCallback(msg, type, text)) {
        engine::Engine::Current().log.Write(
            "merrow: dropped a native callback that is not 'type,text'");
        return;
    }
    NativeCallback(type, text);
}

bool TarnNative::ReceiveMessage(std::string_view method, std::string_view text) {
    if (method != "invokeNativeCallback") {
        return false;
    }
    invokeNativeCallback(text);
    return true;
}

}  // namespace com::tarn
