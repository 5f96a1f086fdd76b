#pragma once
// The templates of the two board pieces, "prefabs/dot" and "prefabs/line": the object trees the
// board instantiates when its pools are empty.

namespace engine {
class Resources;
}

void RegisterPieceTemplates(engine::Resources& resources);
