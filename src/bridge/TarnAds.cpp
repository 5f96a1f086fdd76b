/*
 * Passes messages between the game and the host: invokeAds returns the host's answer directly,
 * while incoming calls are matched by name in ReceiveMessage, decoded, and handed to the
 * subclass's AdsCallback.
 */
#include "bridge/TarnAds.h"

#include "bridge/BridgeCallback.h"
#include "engine/Engine.h"

namespace com::tarn {

std::string TarnAds::invokeAds(int type, std::string_view msg) {
    return engine::Engine::Current().host().Invoke("_invokeAds", type, msg);
}

void TarnAds::invokeAdsCallback(std::string_view msg) {
    int type = 0;
    std::string text;
    if (!DecodeCallback(msg, type, text)) {
        engine::Engine::Current().log.Write(
            "merrow: dropped an ads callback that is not 'type,text'");
        return;
    }
    AdsCallback(type, text);
}

bool TarnAds::ReceiveMessage(std::string_view method, std::string_view text) {
    if (method != "invokeAdsCallback") {
        return false;
    }
    invokeAdsCallback(text);
    // True means the name matched, even if the text was dropped.
    return true;
}

}  // namespace com::tarn
