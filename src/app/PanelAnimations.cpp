/*
 * Gives objects an Animator whose states are told apart by the value of one parameter,
 * AnimState::kParameter. Each clip works out the look from the time t and fixed numbers and sets
 * it outright, adding nothing to the last frame, so skipped frames do not change where it ends.
 * Panels share the Fade builder, while the thank-you, the theme button and the title have clips of
 * their own.
 */
#include "app/PanelAnimations.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "screens/AnimStates.h"

namespace app {

namespace {

using engine::Animator;
using engine::Ease;
using engine::Evaluate;
using engine::SceneObject;

constexpr float kIn = 0.3f;
constexpr float kOut = 0.25f;

// Eased share of a clip that has passed: 0.15 s of 0.3 s puts 0.5 into the curve. Time beyond the
// end counts as 1, and a length of zero or less is finished at once, which also avoids dividing by
// it.
float Progress(float t, float length, Ease ease) {
    return Evaluate(ease, length <= 0 ? 1 : std::clamp(t / length, 0.0f, 1.0f));
}

// One progress value drives alpha, height and scale together. Equal from and to values hold a
// quantity still, but the clip still writes it, so a y or scale set elsewhere on the same object
// is overwritten while it plays.
Animator::State Fade(int value, float length, float fromAlpha, float toAlpha, float fromY,
                     float toY, float fromScale, float toScale, Ease ease) {
    Animator::State s;
    s.name = "state" + std::to_string(value);
    s.parameter = AnimState::kParameter;
    s.value = value;
    s.length = length;
    // Captures by copy, since the clip runs after Fade has returned.
    s.clip = [=](SceneObject& o, float t) {
        float p = Progress(t, length, ease);
        o.alpha = fromAlpha + (toAlpha - fromAlpha) * p;
        o.anchoredPosition.y = fromY + (toY - fromY) * p;
        float sc = fromScale + (toScale - fromScale) * p;
        o.localScale = {sc, sc};
    };
    return s;
}

}  // namespace

Animator& AddPanelAnimator(SceneObject& panel, PanelEvents events) {
    auto& anim = panel.AddComponent<Animator>();
    // Rises from 36 below its place while fading in; the out state goes on upwards to 28 above it.
    Animator::State in = Fade(AnimState::kPanelIn, kIn, 0, 1, -36, 0, 1, 1, Ease::OutCubic);
    in.onPlayed = std::move(events.inPlayed);
    anim.AddState(std::move(in));
    anim.AddState(Fade(AnimState::kPanelOut, kOut, 1, 0, 0, 28, 1, 1, Ease::InQuad));
    // Coming back grows the panel from 0.94 to full size without a slide, which sets it apart from
    // a first opening.
    Animator::State in2 = Fade(AnimState::kPanelReturn, kIn, 0, 1, 0, 0, 0.94f, 1, Ease::OutCubic);
    in2.onPlayed = std::move(events.in2Played);
    anim.AddState(std::move(in2));
    anim.AddState(Fade(AnimState::kPanelAway, 0.22f, 1, 0, 0, 0, 1, 0.96f, Ease::InQuad));
    return anim;
}

Animator& AddRateAnimator(SceneObject& panel, SceneObject& card, std::function<void()> thanked) {
    auto& anim = panel.AddComponent<Animator>();
    anim.AddState(Fade(AnimState::kPanelIn, kIn, 0, 1, -36, 0, 1, 1, Ease::OutCubic));
    anim.AddState(Fade(AnimState::kPanelOut, kOut, 1, 0, 0, 28, 1, 1, Ease::InQuad));
    Animator::State thanks;
    thanks.name = "thanks";
    thanks.parameter = AnimState::kParameter;
    thanks.value = AnimState::kRateThanks;
    thanks.length = 0.6f;
    // The clip belongs to the panel's animator but scales the card, so the card must live as long
    // as that animator.
    SceneObject* cardPtr = &card;
    thanks.clip = [cardPtr](SceneObject& o, float t) {
        // Keeps the overlay fully visible even if the fade-in was cut short.
        o.alpha = 1;
        float p = std::clamp(t / 0.6f, 0.0f, 1.0f);
        // One soft pulse of the card: up to 1.06 and back.
        float s = 1 + 0.06f * (p < 0.5f ? Evaluate(Ease::OutSine, p * 2)
                                        : Evaluate(Ease::OutSine, (1 - p) * 2));
        cardPtr->localScale = {s, s};
    };
    thanks.onPlayed = std::move(thanked);
    anim.AddState(std::move(thanks));
    return anim;
}

Animator& AddThemeButtonAnimator(SceneObject& button) {
    auto& anim = button.AddComponent<Animator>();
    Animator::State show;
    show.name = "show";
    show.parameter = AnimState::kParameter;
    show.value = AnimState::kButtonShow;
    show.length = 0.25f;
    show.clip = [](SceneObject& o, float t) {
        // OutBack goes a little past 1 before it settles, so the button briefly grows beyond its
        // size.
        float s = Progress(t, 0.25f, Ease::OutBack);
        o.localScale = {s, s};
    };
    anim.AddState(std::move(show));
    Animator::State hide;
    hide.name = "hide";
    hide.parameter = AnimState::kParameter;
    hide.value = AnimState::kButtonHide;
    hide.length = 0.2f;
    hide.clip = [](SceneObject& o, float t) {
        // Runs from 1 down to 0; the clip only shrinks the button and does not deactivate it.
        float s = 1 - Progress(t, 0.2f, Ease::InQuad);
        o.localScale = {s, s};
    };
    anim.AddState(std::move(hide));
    return anim;
}

Animator& AddTitleAnimator(SceneObject& title) {
    auto& anim = title.AddComponent<Animator>();
    Animator::State entrance;
    entrance.name = "entrance";
    entrance.parameter = AnimState::kParameter;
    entrance.value = AnimState::kTitleEntrance;
    entrance.length = 0.45f;
    entrance.clip = [](SceneObject& o, float t) {
        float s = 0.4f + 0.6f * Progress(t, 0.45f, Ease::OutBack);
        o.localScale = {s, s};
        // Opaque after 0.15 s, a third of the clip, so most of the growth from 0.4 to 1 is seen.
        o.alpha = std::clamp(t / 0.15f, 0.0f, 1.0f);
    };
    anim.AddState(std::move(entrance));
    return anim;
}

}  // namespace app
