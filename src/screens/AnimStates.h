#pragma once
// The values of the "AnimState" parameter that the screens set and the scene setup builds
// animator states for, named once for both.

namespace AnimState {

inline constexpr const char* kParameter = "AnimState";

// A panel's switch animator.
inline constexpr int kPanelIn = 0;      // fades and slides the panel in
inline constexpr int kPanelOut = 1;     // fades it out
inline constexpr int kPanelReturn = 2;  // brings the pause panel back after the settings
inline constexpr int kPanelAway = 3;    // takes the pause panel away to the settings or the menu
// The rating overlay's animator: in and out as a panel's, then the thank-you pulse.
inline constexpr int kRateThanks = 2;
// The theme button's animator.
inline constexpr int kButtonShow = 0;
inline constexpr int kButtonHide = 1;
// The result title's animator.
inline constexpr int kTitleEntrance = 0;

}  // namespace AnimState
