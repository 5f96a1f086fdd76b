// measure_floor: the least a windowed SDL program does before its first frame shows: start SDL's
// video, open a window of the game's size, make a renderer the way the game does (accelerated
// with vsync, or software with --software), clear and present once. It writes the same figures
// as the game's --stats (the monotonic time of that present and the peak resident memory), so
// scripts/bench can measure both the same way and quote the game against this floor.
//
//   measure_floor --stats FILE [--software]

#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

int64_t MonotonicNanos() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long PeakResidentKiB() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string stats;
    bool software = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--stats" && i + 1 < argc) {
            stats = argv[++i];
        } else if (a == "--software") {
            software = true;
        }
    }
    if (software) {
        // As the game does: the software frame shown through the window system, not through GL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "measure_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1,
                                    software ? SDL_RENDERER_SOFTWARE
                                             : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "measure_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_PumpEvents();
    SDL_SetRenderDrawColor(renderer, 0x1B, 0x1E, 0x2B, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    int64_t presented = MonotonicNanos();
    long peak = PeakResidentKiB();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    if (!stats.empty()) {
        std::ofstream out(stats, std::ios::trunc);
        out << "{\"firstPresentMonotonicNs\":" << presented << ",\"peakResidentKiB\":" << peak
            << "}\n";
    }
    return 0;
}
