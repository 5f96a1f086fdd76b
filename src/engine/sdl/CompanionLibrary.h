#pragma once
// One of SDL's companion libraries (SDL_image, SDL_mixer) loaded at run time rather than at
// start-up, so the dynamic loader does not put it on the path to the first frame. Loaded once
// and kept for the rest of the run: what it makes lives in it.

#include <SDL.h>

#include <string>
#include <type_traits>

namespace engine::sdl {

class CompanionLibrary {
public:
    // `stem` as SDL names its libraries: "SDL2_image", "SDL2_mixer".
    explicit CompanionLibrary(const std::string& stem)
        : lib_(SDL_LoadObject(FileName(stem).c_str())) {}

    bool Loaded() const { return lib_ != nullptr; }

    // Sets `fn` to the library's `symbol`; false (and `fn` null) when it has none.
    template <class Fn>
    bool Get(Fn& fn, const char* symbol) const {
        static_assert(std::is_pointer_v<Fn>);
        fn = lib_ ? reinterpret_cast<Fn>(SDL_LoadFunction(lib_, symbol)) : nullptr;
        return fn != nullptr;
    }

private:
    static std::string FileName(const std::string& stem) {
#if defined(_WIN32)
        return stem + ".dll";
#elif defined(__APPLE__)
        return "lib" + stem + "-2.0.0.dylib";
#else
        return "lib" + stem + "-2.0.so.0";
#endif
    }

    void* lib_;
};

}  // namespace engine::sdl
