#pragma once
// A component that notes each time the application is paused (true) or resumed (false).

#include <vector>

#include "engine/Component.h"

namespace test {

class PauseProbe : public engine::Component {
public:
    explicit PauseProbe(std::vector<bool>& paused) : paused_(paused) {}

protected:
    void ApplicationPaused(bool paused) override { paused_.push_back(paused); }

private:
    std::vector<bool>& paused_;
};

}  // namespace test
