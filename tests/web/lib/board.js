// The board as the dump gives it (levels column by column, -1 for an empty cell) and the moves
// a player would make on it.

// The six neighbours of a cell; odd columns stand half a row higher, so a sideways step from
// one lands a row up.
const ARROWS = [[0, 1], [1, 0], [1, -1], [0, -1], [-1, -1], [-1, 0]];

export function neighbours(x, y, cols, rows) {
    const out = [];
    for (const [dx, dy] of ARROWS) {
        const nx = x + dx;
        const ny = x % 2 !== 0 && dx !== 0 ? y + dy + 1 : y + dy;
        if (nx >= 0 && nx < cols && ny >= 0 && ny < rows) {
            out.push([nx, ny]);
        }
    }
    return out;
}

export function level(dump, x, y) {
    return dump.board.levels[x * dump.board.rows + y];
}

// Two neighbouring dots of one level: a merge that is always allowed. Null when there is none.
export function findPair(dump) {
    const {cols, rows} = dump.board;
    for (let x = 0; x < cols; x++) {
        for (let y = 0; y < rows; y++) {
            const l = level(dump, x, y);
            if (l < 0) {
                continue;
            }
            for (const [nx, ny] of neighbours(x, y, cols, rows)) {
                if (level(dump, nx, ny) === l) {
                    return [[x, y], [nx, ny]];
                }
            }
        }
    }
    return null;
}

// The dots of a guide step in the order the hand shows them.
export function guideChain(step, cols, rows) {
    const a = Math.floor(cols / 2);
    const b = Math.floor(rows / 2);
    switch (step) {
    case 0: {
        const c = cols % 2 !== 0 ? a : a - 1;
        return [[c, b + 1], [c, b]];
    }
    case 1:
        return [[a - 1, b], [a, b], [a + 1, b]];
    case 2: {
        const s = cols > 5 ? 1 : 0;
        return [[s, b], [s + 1, b], [s + 2, b], [s + 3, b]];
    }
    case 3:
        return [[cols - 5, b], [cols - 4, b], [cols - 3, b], [cols - 2, b], [cols - 1, b]];
    default:
        return null;
    }
}

// Every cell holds a dot and (where the game says so) none is still falling: the board has
// settled after a fill and takes a touch.
export function settled(dump) {
    const {cols, rows, levels} = dump.board;
    return levels.length === cols * rows && cols * rows > 0 && levels.every((l) => l >= 0) &&
        dump.settling !== true;
}
