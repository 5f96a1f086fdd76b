// A phone's first visit through a shaped link, for scripts/bench: the game's web folder and two
// floor pages made here (an empty canvas drawn once with WebGL, and with Canvas 2D), each served
// through one local proxy that limits the bandwidth and adds a round trip to every response, so
// that the page and its service worker share the link as they do on a phone (a browser's own
// throttling gives the worker a link of its own and hides a second download). Measured in
// headless chromium as a 390 x 844 phone at dpr 3:
//
// - the bytes and requests of the first visit, the service worker's install included;
// - the first frame, cold (a new profile), with no shaping, at Slow 4G and at Fast 3G;
// - the warm visit at Slow 4G (the same profile again, the worker serving);
// - the CPU of the page's processes (renderer and GPU) over BENCH_WEB_CPU_SECONDS (20) on the
//   still menu, on the still game screen (a game open, nobody touching: its clock ticks once a
//   second), and while a game is played by touch. Beside the game's still screen, two floor
//   pages that change a clock-sized patch once a second: on a canvas of the game's canvas's
//   size, and on a small canvas of its own over a still one (the least a page pays for a
//   change a second).
//
// The play rows pair the game with each peer page: BENCH_WEB_PLAY_PAIRS (3) pairs, each a game
// played and then each peer played (every other pair the other way round), so that both sides
// of a pair meet the same load of a shared machine. Each page's median is reported, and for a
// peer the median of the pairs' ratios of the game's CPU to its own.
//
// Peer pages (other small web games) are measured beside them when BENCH_WEB_PEERS names
// folders, comma-separated, each served as it is. BENCH_WEB_VISIT_PARTS ("visits,cpu"): which
// measurements run ("play": the play rows alone, which "cpu" holds with the still ones). Prints
// the table of the medians and writes its rows for scripts/bench.
//
//     node bench/web/first_visit.js WEB_DIR OUT_JSON
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import {findPair, settled} from '../../tests/web/lib/board.js';
import {playGuide, tapPlay} from '../../tests/web/lib/flows.js';
import {openPhone, sleep} from '../../tests/web/lib/phone.js';
import {serve} from '../../tests/web/lib/server.js';

import {pageCpuSeconds} from './page_cpu.js';

const [webDir, outFile] = process.argv.slice(2);
const RUNS = Number(process.env.BENCH_WEB_VISITS || 3);
const CPU_SECONDS = Number(process.env.BENCH_WEB_CPU_SECONDS || 20);
const PEERS = (process.env.BENCH_WEB_PEERS || '').split(',').filter(Boolean);
const PLAY_PAIRS = Number(process.env.BENCH_WEB_PLAY_PAIRS || 3);
if (!Number.isInteger(PLAY_PAIRS) || PLAY_PAIRS < 1) {
    process.stderr.write(`first_visit: BENCH_WEB_PLAY_PAIRS is '${process.env.BENCH_WEB_PLAY_PAIRS}'; ` +
        'it is a count of pairs, 1 or more\n');
    process.exit(2);
}
const PARTS = new Set((process.env.BENCH_WEB_VISIT_PARTS || 'visits,cpu').split(','));
for (const part of PARTS) {
    if (part !== 'visits' && part !== 'cpu' && part !== 'play') {
        process.stderr.write(`first_visit: BENCH_WEB_VISIT_PARTS names '${part}'; its parts are visits, cpu and play\n`);
        process.exit(2);
    }
}
const KIB = 1024;
// The links: DevTools' presets, as bandwidth down and round-trip time.
const LINKS = {
    'Slow 4G': {bitsPerSecond: 1.6e6, rttMs: 150},
    'Fast 3G': {bitsPerSecond: 1.44e6, rttMs: 563},
};
const CLOCK = '2026-06-15T10:00:00';
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'merrow-first-visit-'));
const rows = [];

function log(text) {
    process.stderr.write(text + '\n');
}

function median(values) {
    const s = [...values].sort((a, b) => a - b);
    const m = s.length >> 1;
    return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

function round(v, digits = 3) {
    return Number(v.toFixed(digits));
}

// The floor pages: the least a page can do to show a frame, with the game's paper colour.
function floorPage(kind) {
    const dir = path.join(work, `floor-${kind}`);
    fs.mkdirSync(dir);
    const draw = kind === 'webgl' ?
        'var g = c.getContext("webgl"); g.clearColor(0.98, 0.96, 0.92, 1); g.clear(g.COLOR_BUFFER_BIT);' :
        'var g = c.getContext("2d"); g.fillStyle = "#FBF6EA"; g.fillRect(0, 0, c.width, c.height);';
    fs.writeFileSync(path.join(dir, 'index.html'), `<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>html,body{margin:0;height:100%}canvas{display:block;width:100vw;height:100vh}</style>
</head><body><canvas id="c"></canvas><script>
var c = document.getElementById('c');
c.width = innerWidth * devicePixelRatio; c.height = innerHeight * devicePixelRatio;
requestAnimationFrame(function () { ${draw} window.merrowFirstFrame = performance.now(); });
</script></body></html>
`);
    return dir;
}

// The floor pages of a change a second: a still canvas (of ?w x ?h pixels, else the device's)
// and a clock-sized patch of 40 x 20 CSS pixels filled anew each second, as the game's clock
// ticks: on that canvas (`kind` "canvas"), or on a small canvas of its own over it ("patch").
function floorTickPage(kind) {
    const dir = path.join(work, `floor-tick-${kind}`);
    fs.mkdirSync(dir);
    const patch = kind === 'patch' ?
        'var p = document.getElementById("p"); p.width = 40 * devicePixelRatio; ' +
        'p.height = 20 * devicePixelRatio; var t = p.getContext("2d"); var x = 0, y = 0;' :
        'var t = g; var x = 100 * k, y = 100 * k;';
    fs.writeFileSync(path.join(dir, 'index.html'), `<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>html,body{margin:0;height:100%}#c{display:block;width:100vw;height:100vh}
#p{position:fixed;left:100px;top:100px;width:40px;height:20px}</style>
</head><body><canvas id="c"></canvas>${kind === 'patch' ? '<canvas id="p"></canvas>' : ''}<script>
var c = document.getElementById('c');
var q = new URLSearchParams(location.search);
c.width = Number(q.get('w')) || innerWidth * devicePixelRatio;
c.height = Number(q.get('h')) || innerHeight * devicePixelRatio;
var g = c.getContext("2d", {alpha: false});
// Pixels of the patch's canvas a CSS pixel.
var k = ${kind === 'patch' ? 'devicePixelRatio' : 'c.width / innerWidth'};
${patch}
var n = 0;
function tick() {
    if (n === 0) { g.fillStyle = "#FBF6EA"; g.fillRect(0, 0, c.width, c.height); }
    t.fillStyle = n % 2 ? "#5A4A3A" : "#FBF6EA";
    t.fillRect(x, y, 40 * k, 20 * k);
    if (n++ === 0) window.merrowFirstFrame = performance.now();
    setTimeout(function () { requestAnimationFrame(tick); }, 1000);
}
requestAnimationFrame(tick);
</script></body></html>
`);
    return dir;
}

// One link shared by every connection through the proxy: each response waits a round trip, then
// its bytes go out in turn with the others' at the link's rate.
function shapedProxy(origin, link) {
    const streams = [];
    let bytes = 0;
    let requests = 0;
    const tickMs = 5;
    const perTick = link ? link.bitsPerSecond / 8 * tickMs / 1000 : Infinity;
    const timer = setInterval(() => {
        let budget = perTick;
        while (budget > 0 && streams.length) {
            const s = streams[0];
            if (!s.chunks.length) {
                if (s.ended) {
                    s.res.end();
                    streams.shift();
                    continue;
                }
                // Waiting for its origin: the others go first.
                streams.push(streams.shift());
                if (streams.every((x) => !x.chunks.length && !x.ended)) {
                    break;
                }
                continue;
            }
            const chunk = s.chunks[0];
            const n = Math.min(chunk.length, Math.ceil(budget));
            s.res.write(chunk.subarray(0, n));
            bytes += n;
            budget -= n;
            if (n === chunk.length) {
                s.chunks.shift();
            } else {
                s.chunks[0] = chunk.subarray(n);
            }
            // Round robin, a slice at a time, as connections share a link.
            streams.push(streams.shift());
        }
    }, tickMs);
    const server = http.createServer((req, res) => {
        requests++;
        const up = http.request({host: '127.0.0.1', port: origin, path: req.url, method: req.method,
            headers: req.headers}, (o) => {
            setTimeout(() => {
                res.writeHead(o.statusCode, o.headers);
                const s = {res, chunks: [], ended: false};
                streams.push(s);
                o.on('data', (c) => s.chunks.push(c));
                o.on('end', () => {
                    s.ended = true;
                });
            }, link ? link.rttMs : 0);
        });
        up.on('error', () => res.destroy());
        req.pipe(up);
    });
    return new Promise((resolve) => {
        server.listen(0, '127.0.0.1', () => resolve({
            url: `http://127.0.0.1:${server.address().port}/`,
            counted: () => ({bytes, requests}),
            close: () => new Promise((done) => {
                clearInterval(timer);
                server.closeAllConnections();
                server.close(() => done());
            }),
        }));
    });
}

// A visit of `url` in the phone: milliseconds from the navigation to the first frame. The game
// marks its first whole frame; a page that marks none (a peer, a floor) is taken at its first
// contentful paint. The game's own paint does not stand for its frame: a frame whose pictures
// are still decoding paints before it.
async function firstFrame(phone, url, marksFrame = false) {
    await phone.page.goto(url, {waitUntil: 'load', timeout: 120000});
    const paint = (marked) => {
        if (marked) {
            return typeof window.merrowFirstFrame === 'number' ? window.merrowFirstFrame : false;
        }
        const p = performance.getEntriesByName('first-contentful-paint')[0];
        return p ? p.startTime : false;
    };
    await phone.page.waitForFunction(paint, {timeout: 120000, polling: 20}, marksFrame);
    return phone.page.evaluate(paint, marksFrame);
}

// Cold visits through a link (none: unshaped), each in a new profile, and for a page with a
// service worker the warm visit after it; with the bytes and requests of the first.
async function visits(name, dir, link, {query = '', warm = false, marksFrame = false} = {}) {
    const origin = await serve(dir);
    const proxy = await shapedProxy(Number(new URL(origin.url).port), link);
    const cold = [];
    const warmTimes = [];
    const counted = [];
    try {
        for (let i = 0; i < RUNS; i++) {
            const phone = await openPhone('chromium', path.join(work, `${name}-${link ? link.rttMs : 0}-${i}`));
            try {
                const before = proxy.counted();
                cold.push(await firstFrame(phone, proxy.url + query, marksFrame));
                if (warm) {
                    // The first visit is over once the worker holds the build.
                    await phone.page.evaluate(() => navigator.serviceWorker &&
                        navigator.serviceWorker.ready);
                    await sleep(1500);
                }
                const after = proxy.counted();
                counted.push({bytes: after.bytes - before.bytes,
                    requests: after.requests - before.requests});
                if (warm) {
                    await phone.page.goto('about:blank');
                    warmTimes.push(await firstFrame(phone, proxy.url + query, marksFrame));
                }
            } finally {
                await phone.close();
            }
        }
    } finally {
        await proxy.close();
        await origin.close();
    }
    return {
        cold: median(cold),
        warm: warmTimes.length ? median(warmTimes) : null,
        bytes: median(counted.map((c) => c.bytes)),
        requests: median(counted.map((c) => c.requests)),
    };
}

// The page's CPU (all, and its GPU process's), as shares of one core over CPU_SECONDS: after
// `how.start` (by default the page as it loads, left to itself) while `how.run` goes on (by
// default nothing). Also the size of the page's canvas then.
async function cpuShare(dir, query, how = {}) {
    const origin = await serve(dir);
    const phone = await openPhone('chromium', path.join(work, `cpu-${rows.length}-${Date.now()}`));
    try {
        await firstFrame(phone, origin.url + query);
        if (how.start) {
            await how.start(phone);
        }
        if (!how.run) {
            // Past the start's own work: the sounds made, the hidden panels' texts written
            // ahead, the menu come in, the sound at rest.
            await sleep(10000);
        }
        const t0 = Date.now();
        const c0 = pageCpuSeconds(phone.browser);
        if (how.run) {
            await how.run(phone, t0 + CPU_SECONDS * 1000);
        } else {
            await sleep(CPU_SECONDS * 1000);
        }
        const c1 = pageCpuSeconds(phone.browser);
        const seconds = (Date.now() - t0) / 1000;
        const canvas = await phone.page.evaluate(() => {
            const c = document.querySelector('canvas');
            return c ? {w: c.width, h: c.height} : null;
        });
        return {all: (c1.total - c0.total) / seconds, gpu: (c1.gpu - c0.gpu) / seconds, canvas};
    } finally {
        await phone.close();
        await origin.close();
    }
}

// A game opened and left: its clock ticks once a second.
const STILL_GAME = {
    async start(phone) {
        await tapPlay(phone);
        await playGuide(phone);
    },
};

// The game played by touch: merges one after another, a new game when the board runs out.
const PLAY_MERROW = {
    async start(phone) {
        await tapPlay(phone);
        await playGuide(phone);
    },
    async run(phone, end) {
        while (Date.now() < end) {
            const d = await phone.dump();
            if (d.panels.includes('RevivePanel')) {
                await sleep(600);
                await phone.tapControl('RevivePanel.OnClose');
            } else if (d.panels.includes('PassPanel')) {
                await sleep(1500);
                await phone.tapControl('PassPanel.OnGoOn');
            } else if (d.status === 'RUN' && settled(d) && findPair(d)) {
                await phone.drag(findPair(d));
                await sleep(250);
            } else {
                await sleep(50);
            }
        }
    },
};

// A peer (a game of the arrow keys) played as fast as a player would: a move every 150 ms.
const PLAY_PEER = {
    async start() {},
    async run(phone, end) {
        const keys = ['ArrowLeft', 'ArrowDown', 'ArrowRight', 'ArrowUp'];
        for (let i = 0; Date.now() < end; i++) {
            await phone.page.keyboard.press(keys[i % keys.length]);
            await sleep(150);
        }
    },
};

// The game's canvas as the still game screen had it: the floor of a change a second draws on
// one of that size.
let gameCanvas = null;
const pages = [
    {name: 'Merrow', dir: webDir, query: () => `?clock=${CLOCK}`, warm: true, marksFrame: true,
        play: PLAY_MERROW, stillGame: STILL_GAME},
    ...PEERS.map((dir) => ({name: path.basename(dir), dir, query: () => '', warm: false,
        play: PLAY_PEER})),
    {name: 'floor WebGL', dir: floorPage('webgl'), query: () => '', warm: false},
    {name: 'floor 2D', dir: floorPage('2d'), query: () => '', warm: false},
    // Pages of a change a second: their CPU stands beside the still game screen's.
    {name: 'floor 2D, a patch a second', dir: floorTickPage('canvas'), ticks: true,
        query: () => (gameCanvas ? `?w=${gameCanvas.w}&h=${gameCanvas.h}` : '')},
    {name: 'floor 2D, a patch canvas a second', dir: floorTickPage('patch'), ticks: true,
        query: () => (gameCanvas ? `?w=${gameCanvas.w}&h=${gameCanvas.h}` : '')},
];
const table = {};

// The play rows in pairs: each pair plays the game and every peer in turn, in the other order at
// every other pair, so that a load that comes and goes falls on both sides alike. Each page gets
// its median (`playing`) and its shares by pair; a peer also the median of the pairs' ratios of
// the game's share to its own (`playRatio`).
async function playPairs(players) {
    const shares = Object.fromEntries(players.map((p) => [p.name, []]));
    for (let i = 0; i < PLAY_PAIRS; i++) {
        const order = i % 2 ? [...players].reverse() : players;
        for (const p of order) {
            log(`${p.name}: CPU while playing, pair ${i + 1}/${PLAY_PAIRS}`);
            shares[p.name].push(await cpuShare(p.dir, p.query(), p.play));
        }
        log(`pair ${i + 1}: ${players.map((p) =>
            `${p.name} ${(shares[p.name][i].all * 100).toFixed(0)} %`).join(', ')}`);
    }
    const game = shares[players[0].name];
    for (const p of players) {
        const m = table[p.name];
        const s = shares[p.name];
        m.playing = {all: median(s.map((c) => c.all)), gpu: median(s.map((c) => c.gpu))};
        m.playPairs = s.map((c) => c.all);
        if (p !== players[0]) {
            m.playRatio = median(game.map((c, i) => c.all / s[i].all));
        }
    }
}

try {
    for (const p of pages) {
        const query = p.query();
        const m = {bytes: null, requests: null, direct: null, slow: null, fast: null, warm: null,
            still: null, stillGame: null, playing: null};
        if (PARTS.has('visits') && !p.ticks) {
            log(`${p.name}: first visits`);
            const direct = await visits(p.name, p.dir, null, {...p, query});
            const slow = await visits(p.name, p.dir, LINKS['Slow 4G'], {...p, query});
            const fast = await visits(p.name, p.dir, LINKS['Fast 3G'], {...p, query});
            Object.assign(m, {bytes: direct.bytes, requests: direct.requests, direct: direct.cold,
                slow: slow.cold, fast: fast.cold, warm: slow.warm});
        }
        if (PARTS.has('cpu')) {
            log(`${p.name}: CPU`);
            if (p.ticks) {
                m.stillGame = await cpuShare(p.dir, query);
            } else {
                m.still = await cpuShare(p.dir, query);
            }
            if (p.stillGame) {
                m.stillGame = await cpuShare(p.dir, query, p.stillGame);
                gameCanvas = m.stillGame.canvas;
            }
        }
        table[p.name] = m;
        log(`${p.name}: ${JSON.stringify(m)}`);
    }
    if (PARTS.has('cpu') || PARTS.has('play')) {
        await playPairs(pages.filter((p) => p.play));
    }
} finally {
    fs.rmSync(work, {recursive: true, force: true});
}

const floor = table['floor WebGL'];
const tickFloor = table['floor 2D, a patch a second'];
for (const [name, m] of Object.entries(table)) {
    const counters = {};
    if (m.direct !== null) {
        Object.assign(counters, {requests: m.requests, direct_ms: round(m.direct, 1),
            direct_ratio: round(m.direct / floor.direct), slow4g_ms: round(m.slow, 1),
            slow4g_ratio: round(m.slow / floor.slow), fast3g_ms: round(m.fast, 1),
            fast3g_ratio: round(m.fast / floor.fast)});
    }
    if (m.warm !== null) {
        counters.warm_slow4g_ms = round(m.warm, 1);
        counters.warm_ratio = round(m.warm / floor.slow);
    }
    if (m.still !== null) {
        counters.still_cpu_pct = round(m.still.all * 100, 2);
        counters.still_gpu_pct = round(m.still.gpu * 100, 2);
    }
    if (m.stillGame !== null) {
        counters.still_game_cpu_pct = round(m.stillGame.all * 100, 2);
        counters.still_game_gpu_pct = round(m.stillGame.gpu * 100, 2);
        if (tickFloor && tickFloor.stillGame) {
            counters.still_game_ratio = round(m.stillGame.all / tickFloor.stillGame.all);
        }
    }
    if (m.playing !== null) {
        counters.playing_cpu_pct = round(m.playing.all * 100, 1);
        counters.playing_gpu_pct = round(m.playing.gpu * 100, 1);
        counters.playing_pairs = m.playPairs.length;
        counters.playing_cpu_min_pct = round(Math.min(...m.playPairs) * 100, 1);
        counters.playing_cpu_max_pct = round(Math.max(...m.playPairs) * 100, 1);
        if (m.playRatio !== undefined) {
            counters.playing_ratio = round(m.playRatio);
            counters.playing_target_ratio = 1.5;
        }
    }
    if (m.bytes !== null) {
        rows.push({name: `first visit through a shaped link: ${name}, bytes`,
            value: m.bytes / KIB, unit: 'KiB', counters});
    } else if (m.still !== null || m.stillGame !== null) {
        const share = m.still !== null ? m.still : m.stillGame;
        rows.push({name: `still page CPU: ${name}`, value: share.all * 100, unit: '%', counters});
    } else if (m.playing !== null) {
        // The play rows alone (BENCH_WEB_VISIT_PARTS=play).
        rows.push({name: `play CPU: ${name}`, value: m.playing.all * 100, unit: '%', counters});
    }
}
fs.writeFileSync(outFile, JSON.stringify(rows, null, 1));

// The table of the medians.
const names = Object.keys(table);
const cell = (f) => names.map((n) => f(table[n])).join(' | ');
const ms = (v) => (v === null ? '' : v >= 1000 ? `${(v / 1000).toFixed(2)} s` : `${v.toFixed(0)} ms`);
const cpu = (c, digits = 1) => (c === null ? '' :
    `${(c.all * 100).toFixed(digits)} % (GPU ${(c.gpu * 100).toFixed(digits)} %)`);
const lines = [
    `| first visit, cold | ${names.join(' | ')} |`,
    `|---|${names.map(() => '---').join('|')}|`,
    `| bytes of the whole first visit, with the service worker | ${cell((m) => (m.bytes === null ? '' : `${(m.bytes / KIB).toFixed(1)} KiB`))} |`,
    `| requests | ${cell((m) => (m.requests === null ? '' : String(m.requests)))} |`,
    `| first frame, no throttling | ${cell((m) => ms(m.direct))} |`,
    `| first frame, Slow 4G (1.6 Mbit/s, 150 ms) | ${cell((m) => ms(m.slow))} |`,
    `| first frame, Fast 3G (1.44 Mbit/s, 563 ms) | ${cell((m) => ms(m.fast))} |`,
    `| warm visit, Slow 4G | ${cell((m) => ms(m.warm))} |`,
    `| CPU, still menu (% of a core) | ${cell((m) => cpu(m.still))} |`,
    `| CPU, still game screen, its clock ticking (a change a second) | ${cell((m) => cpu(m.stillGame))} |`,
    `| CPU while playing (% of a core), median of ${PLAY_PAIRS} | ${cell((m) => (m.playing === null ? '' : `${(m.playing.all * 100).toFixed(0)} % (GPU ${(m.playing.gpu * 100).toFixed(0)} %)`))} |`,
    `| Merrow's CPU while playing over this page's, median of the pairs' ratios | ${cell((m) => (m.playRatio === undefined ? '' : `${m.playRatio.toFixed(2)}x`))} |`,
];
process.stdout.write(lines.join('\n') + '\n');
