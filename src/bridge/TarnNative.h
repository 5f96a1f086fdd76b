#pragma once
// The native services bridge to the host: leaderboards, sharing, store and rating pages, local
// notifications, the device language. One synchronous call with a message code and a text, and
// callbacks that come back as "type,text".

#include <string>
#include <string_view>

#include "engine/Component.h"

namespace com::tarn {

class TarnNative : public engine::Component {
public:
    static constexpr int TN_INIT = 100;
    static constexpr int TN_GETITEMKEY = 101;
    static constexpr int TN_UPLOADSCORE = 102;
    static constexpr int TN_UPLOADARCHIVE = 103;
    static constexpr int TN_MOREGAME = 104;
    static constexpr int TN_SHOWRANK = 105;
    static constexpr int TN_SHOWRATE = 106;
    static constexpr int TN_SHOWSHARE = 107;
    static constexpr int TN_TWITTERSHARE = 108;
    static constexpr int TN_FBLIKE = 109;
    static constexpr int TN_TWITTERFOLLOW = 110;
    static constexpr int TN_GETIEMIKEY = 111;
    static constexpr int TN_VIBRATE = 116;
    static constexpr int TN_CLIPBOARD = 117;
    static constexpr int TN_GETSHARELINK = 118;
    static constexpr int TN_GETLANGUAGE = 119;
    static constexpr int TN_GETLEADERSCORE = 120;
    static constexpr int TN_SHOWACHIEVEMENT = 121;
    static constexpr int TN_MAILUS = 122;
    static constexpr int TN_ADD_LOCALNOTICE = 123;
    static constexpr int TN_REMOVE_LOCALNOTICE = 124;
    static constexpr int TN_REGISTER_PHONECALL = 125;
    static constexpr int TN_UNREGISTER_PHONECALL = 126;
    static constexpr int TN_ISOTHERAUDIO = 127;
    static constexpr int TN_LOGIN_GAMECENTER = 128;
    static constexpr int TN_OTHER_GAME = 129;
    static constexpr int TN_REQUEST_LOCALNOTICE = 130;
    static constexpr int TN_REQUEST_SERVICE_DATA = 132;
    static constexpr int TN_UPLOAD_SERVICE_DATA = 133;

    static constexpr int IG_GAMECENTER = 3;
    static constexpr int IG_GRANTEDNOTIFICATION = 4;
    static constexpr int IG_SERVICE_DATA = 6;
    static constexpr int IG_SERVICE_UPLOAD = 7;
    static constexpr int IG_PHONECALL = 125;

    static constexpr const char* TN_META_FBLIKE = "TN_FBLIKE";
    static constexpr const char* TN_META_TWFOLLOW = "TN_TWFOLLOW";
    static constexpr const char* TN_META_ShareLink = "TN_ShareLink";

    // Sends one message to the host and returns its answer; logs the answer.
    static std::string invokeNative(int type, std::string_view msg);

    virtual void NativeCallback(int type, const std::string& msg) = 0;
    // The entry point the host calls: "type,text".
    void invokeNativeCallback(std::string_view msg);

protected:
    bool ReceiveMessage(std::string_view method, std::string_view text) override;
};

}  // namespace com::tarn
