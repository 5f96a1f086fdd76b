// Host callback texts "type,text": the decoder on any bytes, then delivery to the scene's two
// bridge objects, straight and through the host's queue and a frame, as a phone host sends
// them. A handler must get exactly what the decoder reads, and nothing for a text it refuses.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/GameState.h"
#include "bridge/BridgeCallback.h"
#include "bridge/TarnAdsInstance.h"
#include "bridge/TarnNativeInstance.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

using com::tarn::TarnAdsInstance;
using com::tarn::TarnNativeInstance;
using Got = std::vector<std::pair<int, std::string>>;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "CallbackFuzz: %s\n", what);
        std::abort();
    }
}

// A scene of the two bridges, each with a handler that keeps what it is given; made once.
struct Bridges {
    std::unique_ptr<engine::Engine> engine;
    TarnNativeInstance* native = nullptr;
    TarnAdsInstance* ads = nullptr;
    Got nativeGot;
    Got adsGot;

    Bridges() {
        app::ResetGameState();
        engine = std::make_unique<engine::Engine>();
        engine->log.SetSink([](std::string_view) {});
        engine::SceneObject& root = engine->scene.Root();
        native = &root.CreateChild("TarnNative").AddComponent<TarnNativeInstance>();
        ads = &root.CreateChild("TarnAds").AddComponent<TarnAdsInstance>();
        native->mCallBack.Add(
            this, 0, [this](int t, const std::string& m) { nativeGot.emplace_back(t, m); });
        ads->mCallBack.Add(this, 0,
                           [this](int t, const std::string& m) { adsGot.emplace_back(t, m); });
        engine->scene.Load();
    }
};

Bridges& TheBridges() {
    static Bridges b;
    return b;
}

// What the decoder promises, computed the slow way: the type is the text before the first
// comma, which, less surrounding spaces and one leading plus, is a decimal 32-bit number.
std::optional<std::pair<int, std::string>> Expected(std::string_view msg) {
    size_t comma = msg.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    std::string head(msg.substr(0, comma));
    size_t b = head.find_first_not_of(' ');
    if (b == std::string::npos) {
        return std::nullopt;
    }
    head = head.substr(b, head.find_last_not_of(' ') - b + 1);
    if (head[0] == '+') {
        head.erase(0, 1);
    }
    if (head.empty()) {
        return std::nullopt;
    }
    bool negative = head[0] == '-';
    std::string digits = negative ? head.substr(1) : head;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > int64_t{1} << 32) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<int>(value), std::string(msg.substr(comma + 1)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view msg(reinterpret_cast<const char*>(data), size);

    int type = 0;
    std::string text;
    bool ok = com::tarn::DecodeCallback(msg, type, text);
    auto expected = Expected(msg);
    Check(ok == expected.has_value(), "the decoder takes or refuses the wrong texts");
    if (ok) {
        Check(type == expected->first && text == expected->second, "the decoder reads wrong");
        // What it read, written back plainly, reads the same.
        int again = 0;
        std::string againText;
        Check(com::tarn::DecodeCallback(std::to_string(type) + "," + text, again, againText) &&
                  again == type && againText == text,
              "a decoded callback does not decode again");
    }

    Bridges& b = TheBridges();
    b.nativeGot.clear();
    b.adsGot.clear();
    b.native->invokeNativeCallback(msg);
    b.ads->invokeAdsCallback(msg);
    Got want;
    if (ok) {
        want.emplace_back(type, text);
    }
    Check(b.nativeGot == want && b.adsGot == want, "a direct delivery differs from the decoder");

    // The way a host sends them: queued, delivered before the next frame's steps, by name.
    b.nativeGot.clear();
    b.adsGot.clear();
    std::string copy(msg);
    b.engine->host().PostCallback({"TarnNative", "invokeNativeCallback", copy});
    b.engine->host().PostCallback({"TarnAds", "invokeAdsCallback", copy});
    b.engine->host().PostCallback({"TarnNative", "invokeAdsCallback", copy});
    b.engine->Frame(1.0f / 60.0f, nullptr);
    Check(b.nativeGot == want && b.adsGot == want, "a queued delivery differs from the decoder");
    return 0;
}
