#pragma once
// The game's files as the page fetched them (merrow.data, merrow-late.data), taken into the files
// in memory (MemoryFiles): the browser build has no file system. The late file comes before the
// start on a visit the service worker serves, and otherwise once the first frame is out, over the
// stand-ins of its pictures.

#include <functional>
#include <string>
#include <vector>

namespace engine::web {

// Takes the data files the page holds into MemoryFiles::Shared(); one missing or damaged is said
// on the console, and the game goes on without the files it lacks, as without a picture that
// does not load. `latePlaced` is called with the paths of the late file's files when it arrives
// after this.
void TakePageFiles(std::function<void(const std::vector<std::string>& paths)> latePlaced);

}  // namespace engine::web
