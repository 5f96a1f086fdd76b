#include "input/KeyBoardListener.h"

#include "engine/Engine.h"

void KeyBoardListener::Update(float) {
    // The handlers called are those subscribed when the press is seen.
    if (engine::Engine::Current().input.GetBackKeyDown() && !onBackKeyEvent.Empty()) {
        onBackKeyEvent();
    }
}
