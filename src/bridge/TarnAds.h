#pragma once
// The ad and analytics bridge to the native host: one synchronous call with a message code and
// a text, and callbacks that come back as "type,text".

#include <string>
#include <string_view>

#include "engine/Component.h"

namespace com::tarn {

class TarnAds : public engine::Component {
public:
    static constexpr int TA_INIT = 100;
    static constexpr int TA_SHOW_BANNER = 101;
    static constexpr int TA_HIDE_BANNER = 102;
    static constexpr int TA_SET_BANNER_PEC = 103;
    static constexpr int TA_IS_NGS_CACHE = 104;
    static constexpr int TA_SHOW_NGS = 105;
    static constexpr int TA_IS_AV_CACHE = 106;
    static constexpr int TA_SHOW_AV = 107;
    static constexpr int TA_ADD_UM_EVENT = 109;
    static constexpr int TA_START_UM_LEVEL = 110;
    static constexpr int TA_FAIL_UM_LEVEL = 111;
    static constexpr int TA_END_UM_LEVEL = 112;
    static constexpr int TA_GET_UM_OLPARAMS = 113;
    static constexpr int TA_ADD_UM_CALEVENT = 114;
    static constexpr int TA_LEAVE_GAME = 115;
    static constexpr int TA_SHOW_NATIVE = 116;
    static constexpr int TA_HIDE_NATIVE = 117;
    static constexpr int TA_GET_FIREBASE_OLPARAMS = 200;

    static constexpr int TA_IG_NGS = 0;
    static constexpr int TA_IG_RV = 1;

    static constexpr const char* TA_META_UmengID = "TA_UmengID";
    static constexpr const char* TA_META_ApplovinID = "AppLovinSdkKey";
    static constexpr const char* TarnExtra = "TarnExtra";

    // Sends one message to the host and returns its answer.
    static std::string invokeAds(int type, std::string_view msg);

    virtual void AdsCallback(int type, const std::string& msg) = 0;
    // The entry point the host calls: "type,text".
    void invokeAdsCallback(std::string_view msg);

protected:
    bool ReceiveMessage(std::string_view method, std::string_view text) override;
};

}  // namespace com::tarn
