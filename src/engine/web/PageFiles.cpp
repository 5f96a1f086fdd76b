#include "engine/web/PageFiles.h"

#include <emscripten.h>

#include <utility>

#include "engine/MemoryFiles.h"
#include "engine/web/WebPage.h"

extern "C" {
// page.js
int merrow_js_file_size(const char* key);
void merrow_js_file_take(const char* key, char* into);
void merrow_js_late_taken();
}

namespace engine::web {

namespace {

// The page's Module keys of its data files.
constexpr const char* kData = "merrowData";
constexpr const char* kLateData = "merrowLateData";

std::function<void(const std::vector<std::string>&)>& LatePlaced() {
    static std::function<void(const std::vector<std::string>&)> placed;
    return placed;
}

// One of the page's data files added to the files in memory; the paths of the files it held.
std::vector<std::string> Take(const char* key, const char* fileName) {
    int size = merrow_js_file_size(key);
    if (size < 0) {
        return {};
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    merrow_js_file_take(key, bytes.data());
    std::string error;
    std::vector<std::string> paths = MemoryFiles::Shared().AddPackage(std::move(bytes), error);
    if (!error.empty()) {
        ConsoleWarning(std::string("merrow: ") + fileName + " is damaged: " + error);
    }
    return paths;
}

}  // namespace

void TakePageFiles(std::function<void(const std::vector<std::string>& paths)> latePlaced) {
    if (merrow_js_file_size(kData) < 0) {
        ConsoleWarning("merrow: the page holds no merrow.data; the game's files are missing");
    }
    Take(kData, "merrow.data");
    Take(kLateData, "merrow-late.data");
    LatePlaced() = std::move(latePlaced);
    merrow_js_late_taken();
}

}  // namespace engine::web

// The page's late file arrived after the start (page.js).
extern "C" EMSCRIPTEN_KEEPALIVE void merrow_page_late_files() {
    std::vector<std::string> paths = engine::web::Take(engine::web::kLateData, "merrow-late.data");
    if (!paths.empty() && engine::web::LatePlaced()) {
        engine::web::LatePlaced()(paths);
    }
}
