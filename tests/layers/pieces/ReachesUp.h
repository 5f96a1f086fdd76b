#pragma once
// A piece that reaches up into the board: the layer check must name this include.
#include "core/Game.h"
