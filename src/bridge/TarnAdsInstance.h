#pragma once
// The scene's one ad and analytics bridge component: owns the tunable parameters, forwards host
// callbacks to the handlers that wait for them, and offers the interstitial hook the screens
// call at their natural pauses (it shows nothing).

#include <string>

#include "bridge/AdData.h"
#include "bridge/TarnAds.h"
#include "engine/CallbackList.h"

namespace com::tarn {

class TarnAdsInstance : public TarnAds {
public:
    using InvokeAdsCallback = engine::CallbackList<int, const std::string&>;

    InvokeAdsCallback mCallBack;
    static constinit inline thread_local bool alreadyCreate = false;
    AdData adData;

    // The interstitial hook: nothing is shown, so it reports false.
    bool ShowNGS(bool isForce);
    void AdsCallback(int type, const std::string& msg) override;
    static void ResetState() { alreadyCreate = false; }

protected:
    void Created() override;
};

}  // namespace com::tarn
