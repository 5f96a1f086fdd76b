/*
 * Brings the page's size changes and touches into the engine. Pump is the way in: it first asks
 * backend.js whether the layout has changed, letting Layout choose a pixel ratio and resize the
 * canvas, and then empties the event queue into Input. Resizing comes first, so the renderer
 * already has its new size when the input is handled.
 */
#include "engine/web/WebWindow.h"

#include <cmath>
#include <cstdlib>

#include "engine/Input.h"
#include "engine/PixelBudget.h"
#include "engine/web/WebPage.h"

extern "C" {
// backend.js
int merrow_gfx_take_events(float* out, int most);
int merrow_gfx_layout(double* out);
void merrow_gfx_set_size(int width, int height);
char* merrow_gfx_renderer(int* known);
}

namespace engine::web {

namespace {

// What backend.js queues, four floats an event: type, finger, x, y.
enum EventType { kDown = 1, kMove = 2, kUp = 3, kCancel = 4, kBack = 5 };

}  // namespace

void WebWindow::Layout(double cssWidth, double cssHeight, double deviceRatio) {
    int known = 0;
    char* name = merrow_gfx_renderer(&known);
    std::string renderer = name ? name : "";
    std::free(name);
    // Compared with the last name, so the line is printed when the renderer changes and not at
    // each resize.
    if (renderer != rendererName_ && SoftwareRendererName(renderer)) {
        ConsoleLine("merrow: " + renderer + " draws on the CPU; the canvas is drawn at most " +
                    std::to_string(static_cast<int>(kSoftwarePixelBudget)) + " pixels");
    }
    rendererName_ = renderer;
    // Until the page's probe has named the renderer, the canvas is drawn as on the CPU: cheap
    // either way, and sharp once a GPU is named.
    double budget = known ? DrawablePixelBudget(rendererName_) : kSoftwarePixelBudget;
    double ratio = BudgetedPixelRatio(deviceRatio, cssWidth, cssHeight, budget);
    // Rounded down, so that a budgeted drawable stays within its budget.
    int w = std::max(1, static_cast<int>(std::floor(cssWidth * ratio + 1e-6)));
    int h = std::max(1, static_cast<int>(std::floor(cssHeight * ratio + 1e-6)));
    // Canvas and renderer must be given the same size, because Begin clips its drawing area to the
    // renderer's.
    merrow_gfx_set_size(w, h);
    renderer_.SetOutputSize(w, h);
}

PageEvents WebWindow::Pump(Input& input) {
    PageEvents out;
    double layout[3] = {0, 0, 1};
    int changed = merrow_gfx_layout(layout);
    // 1 brings a new size in `layout`; 2 is reported as exposed and leaves the size alone.
    if (changed == 1) {
        Layout(layout[0], layout[1], layout[2]);
        out.resized = true;
    } else if (changed == 2) {
        out.exposed = true;
    }
    for (;;) {
        // Counted in events, not floats: each takes four places in the buffer.
        int most = static_cast<int>(events_.size() / 4);
        int n = merrow_gfx_take_events(events_.data(), most);
        for (int i = 0; i < n; ++i) {
            const float* e = &events_[static_cast<size_t>(i) * 4];
            int finger = static_cast<int>(e[1]);
            Vec2 p{e[2], e[3]};
            switch (static_cast<int>(e[0])) {
                case kDown:
                    // Finger 0 acts as the pointer, and the others go through the finger calls
                    // under their own numbers.
                    finger == 0 ? input.PointerDown(p) : input.FingerDown(finger, p);
                    break;
                case kMove:
                    finger == 0 ? input.PointerMove(p) : input.FingerMove(finger, p);
                    break;
                case kUp:
                    finger == 0 ? input.PointerUp(p) : input.FingerUp(finger, p);
                    break;
                case kCancel:
                    // For the other fingers a cancel is passed on as a lift.
                    finger == 0 ? input.PointerCancel() : input.FingerUp(finger, p);
                    break;
                case kBack:
                    input.BackKey();
                    break;
                default:
                    break;
            }
        }
        // A full buffer may have left events queued, so it asks again: with room for 64, a queue
        // of 74 takes two rounds, 64 and then 10.
        if (n < most) {
            break;
        }
    }
    return out;
}

}  // namespace engine::web
