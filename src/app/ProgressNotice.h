#pragma once
// Telling the player, once, in their language, that what they do now will not be kept: the
// store could not be opened or written (a full or read-only disk, a read-only data folder).
// A run without a window does not show it: the store has said so on stderr already.

#include "services/TextKeys.h"

namespace engine {
class Engine;
}

namespace app {

class ProgressNotice {
public:
    // Between frames: shows the message the first time the store is found not keeping changes.
    void Check(engine::Engine& engine);
    bool Shown() const { return shown_; }

    static constexpr const char* kTextKey = TextKey::txtProgressNotKept;

private:
    bool shown_ = false;
};

}  // namespace app
