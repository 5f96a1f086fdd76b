// Measures the browser build for scripts/bench, in headless chromium as a phone over 127.0.0.1:
// the gzipped size of the whole web folder; navigation to the first drawn frame, cold (a new
// profile: no HTTP cache, no service worker) and warm (the same profile again, the files from
// the service worker); and a game played by touch for BENCH_WEB_SECONDS (60) with the interval
// between animation frames and the wasm heap. Prints progress only; writes rows for the table.
//
//     node bench/web/measure_web.js WEB_DIR OUT_JSON
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {findPair, settled} from '../../tests/web/lib/board.js';
import {playGuide, tapPlay} from '../../tests/web/lib/flows.js';
import {PHONE, openPhone, sleep} from '../../tests/web/lib/phone.js';
import {serve} from '../../tests/web/lib/server.js';

const [webDir, outFile] = process.argv.slice(2);
const RUNS = Number(process.env.BENCH_RUNS || 7);
const GAME_SECONDS = Number(process.env.BENCH_WEB_SECONDS || 60);
// BENCH_WEB_DPRS ("3,1"): the device pixel ratios the game is played at; BENCH_WEB_PARTS
// ("size,start,game"): which measurements run.
const DPRS = (process.env.BENCH_WEB_DPRS || `${PHONE.deviceScaleFactor},1`).split(',').map(Number);
const PARTS = new Set((process.env.BENCH_WEB_PARTS || 'size,start,game,engines').split(','));
// BENCH_WEB_ENGINES ("chromium firefox webkit"): the engines of the side-by-side rows (part
// "engines"): cold and warm first frame and a BENCH_WEB_ENGINE_SECONDS (20) game in each, with
// the ratio to chromium's. These machines draw WebGL on the CPU: the ratios say more than the
// times.
const ENGINES = (process.env.BENCH_WEB_ENGINES || 'chromium firefox webkit').split(/[\s,]+/)
    .filter(Boolean);
const ENGINE_SECONDS = Number(process.env.BENCH_WEB_ENGINE_SECONDS || 20);
const MB = 1024 * 1024;
const rows = [];
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'merrow-web-bench-'));

function log(text) {
    process.stderr.write(text + '\n');
}

function row(name, value, unit, counters) {
    rows.push({name, value, unit, counters});
}

function median(values) {
    const s = [...values].sort((a, b) => a - b);
    const m = s.length >> 1;
    return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

function pct(values, p) {
    const s = [...values].sort((a, b) => a - b);
    return s[Math.min(s.length - 1, Math.round(p / 100 * (s.length - 1)))];
}

function round(v, digits = 3) {
    return Number(v.toFixed(digits));
}

// Each file as a server would send it compressed, and the files of the game alone.
function folderSize() {
    let raw = 0;
    let gz = 0;
    let wasmGz = 0;
    const walk = (dir) => {
        for (const e of fs.readdirSync(dir, {withFileTypes: true})) {
            const p = path.join(dir, e.name);
            if (e.isDirectory()) {
                walk(p);
                continue;
            }
            // The folder's own compressed copies are what a server sends, not more files.
            if (/\.(br|gz)$/.test(e.name)) {
                continue;
            }
            const data = fs.readFileSync(p);
            const z = zlib.gzipSync(data, {level: 9}).length;
            raw += data.length;
            gz += z;
            if (e.name === 'merrow.wasm') {
                wasmGz = z;
            }
        }
    };
    walk(webDir);
    row('web folder, gzipped', gz / MB, 'MiB', {raw_MiB: round(raw / MB), wasm_gz_MiB: round(wasmGz / MB),
        target_MiB: 2, ratio: round(gz / (2 * MB))});
}

// The steps of the start, each timed from the point before it on the page's timeline (the
// points the page and the game mark with performance.mark("merrow:NAME")), in their order:
// merrow.js fetched and run; the wasm fetched, compiled and instantiated; the data file in and
// the runtime ready; into main(); the stored state read; the host made; the canvas and its
// size; the scene built; the scene loaded (texts); the first frame drawn; the first whole frame
// (its pictures decoded) out.
const STEPS = ['script', 'instantiated', 'runtime', 'main', 'store', 'host', 'window', 'scene',
    'load', 'first-draw', 'frame'];

// Milliseconds from the navigation's start to the game's first drawn frame.
// Also when the last of the game's files had arrived, which tells the network and the cache
// apart from the compile and the game's own start, and the time of each step of the start.
async function firstFrame(phone, url) {
    await phone.goto(url);
    const r = await phone.evaluate(() => ({
        frame: window.merrowFirstFrame,
        files: Math.max(0, ...performance.getEntriesByType('resource')
            .filter((r) => /merrow\.(js|wasm|data)$/.test(r.name)).map((r) => r.responseEnd)),
        marks: Object.fromEntries(performance.getEntriesByType('mark')
            .filter((m) => m.name.startsWith('merrow:')).map((m) => [m.name.slice(7), m.startTime])),
    }));
    r.marks.frame = r.frame;
    r.steps = {};
    let at = 0;
    for (const name of STEPS) {
        if (typeof r.marks[name] === 'number') {
            r.steps[name] = r.marks[name] - at;
            at = r.marks[name];
        }
    }
    return r;
}

// Each step's median time, to show where a start's time goes.
function stepsRow(name, runs) {
    const counters = {};
    for (const step of STEPS) {
        const times = runs.map((r) => r.steps[step]).filter((v) => typeof v === 'number');
        if (times.length) {
            counters[`${step}_ms`] = round(median(times), 1);
        }
    }
    row(name, median(runs.map((r) => r.frame)), 'ms', counters);
}

async function startUp(url, engine = 'chromium', rowPrefix = 'web') {
    const cold = [];
    const warm = [];
    const coldFiles = [];
    const warmFiles = [];
    const coldRuns = [];
    const warmRuns = [];
    for (let i = 0; i < RUNS; i++) {
        const phone = await openPhone(engine, path.join(work, `${engine}-start-${i}`), {server});
        try {
            const c = await firstFrame(phone, url);
            cold.push(c.frame);
            coldFiles.push(c.files);
            coldRuns.push(c);
            // The worker must hold the build before a warm start can come from it.
            await phone.evaluate(() => navigator.serviceWorker.ready.then(() => true));
            await phone.waitForFunction(() => navigator.serviceWorker.controller !== null);
            await phone.blank();
            const w = await firstFrame(phone, url);
            warm.push(w.frame);
            warmFiles.push(w.files);
            warmRuns.push(w);
        } finally {
            await phone.close();
        }
        log(`${engine} first frame ${i + 1}/${RUNS}: cold ${cold.at(-1).toFixed(0)} ms, warm ${warm.at(-1).toFixed(0)} ms`);
    }
    if (rowPrefix !== 'web') {
        return {cold: median(cold), warm: median(warm)};
    }
    row('web first frame, cold', median(cold), 'ms', {min: round(Math.min(...cold), 1),
        max: round(Math.max(...cold), 1), files_in_ms: round(median(coldFiles), 1), runs: RUNS,
        target_ms: 1000,
        ratio: round(median(cold) / 1000)});
    row('web first frame, warm', median(warm), 'ms', {min: round(Math.min(...warm), 1),
        max: round(Math.max(...warm), 1), files_in_ms: round(median(warmFiles), 1), runs: RUNS,
        target_ms: 300, ratio: round(median(warm) / 300)});
    stepsRow('web first frame, cold: steps', coldRuns);
    stepsRow('web first frame, warm: steps', warmRuns);
    return {cold: median(cold), warm: median(warm)};
}

// A real game by touch: one merge after another, the revive declined and a new game started
// whenever the board runs out, while the page records every animation frame's time stamp.
async function playedGame(url, dpr, engine = 'chromium', seconds = GAME_SECONDS) {
    const phone = await openPhone(engine, path.join(work, `${engine}-game-${dpr}`), {server});
    try {
        if (dpr !== PHONE.deviceScaleFactor) {
            await phone.page.setViewport({...PHONE, deviceScaleFactor: dpr});
        }
        await phone.goto(url);
        await tapPlay(phone);
        // WebKit's driver drags its mouse in steps the game may not take: its frames are still
        // those of a running game (the guide's hand moves), with fewer merges.
        await playGuide(phone).catch((e) => {
            if (engine !== 'webkit') {
                throw e;
            }
            log(`${engine}: the guide was not played through (${e.message.slice(0, 80)})`);
        });
        await phone.evaluate(() => {
            window.benchFrames = [];
            window.benchHeap = 0;
            const step = (t) => {
                window.benchFrames.push(t);
                window.benchHeap = Math.max(window.benchHeap, Module.HEAPU8.length);
                requestAnimationFrame(step);
            };
            requestAnimationFrame(step);
        });
        const end = Date.now() + seconds * 1000;
        let merges = 0;
        let games = 1;
        while (Date.now() < end) {
            const d = await phone.dump();
            if (d.panels.includes('RevivePanel')) {
                await sleep(600);
                await phone.tapControl('RevivePanel.OnClose');
                await sleep(300);
            } else if (d.panels.includes('PassPanel')) {
                await sleep(1500);
                await phone.tapControl('PassPanel.OnGoOn');
                games++;
                await sleep(800);
            } else if (d.status === 'RUN' && settled(d) && findPair(d)) {
                await phone.drag(findPair(d));
                merges++;
                await sleep(250);
            } else {
                await sleep(50);
            }
        }
        const {frames, heap, jsHeap} = await phone.evaluate(() => ({
            frames: window.benchFrames,
            heap: window.benchHeap,
            jsHeap: performance.memory ? performance.memory.usedJSHeapSize : 0,
        }));
        const intervals = frames.slice(1).map((t, i) => t - frames[i]);
        if (engine !== 'chromium' || seconds !== GAME_SECONDS) {
            return {interval: median(intervals), p99: pct(intervals, 99), frames: frames.length, merges};
        }
        const what = `web ${GAME_SECONDS} s game by touch, dpr ${dpr}`;
        row(`${what}: frame interval`, median(intervals), 'ms', {
            p99_ms: round(pct(intervals, 99)), max_ms: round(Math.max(...intervals)),
            over_20ms: intervals.filter((v) => v > 20).length,
            over_50ms: intervals.filter((v) => v > 50).length, frames: frames.length,
            seconds: GAME_SECONDS, merges, games, target_p99_ms: 20, target_max_ms: 50});
        row(`${what}: wasm heap`, heap / MB, 'MiB', {js_heap_MiB: round(jsHeap / MB),
            target_MiB: 64, ratio: round(heap / (64 * MB))});
        log(`game at dpr ${dpr}: ${frames.length} frames, ${merges} merges, ${games} games`);
        return {interval: median(intervals), p99: pct(intervals, 99), frames: frames.length, merges};
    } finally {
        await phone.close();
    }
}

// The engines side by side: each one's starts and a game, then one row an engine with its
// ratios to chromium's.
async function engineRows(url) {
    const measured = {};
    for (const engine of ENGINES) {
        log(`${engine}: first frames and a ${ENGINE_SECONDS} s game`);
        const start = await startUp(url, engine, engine);
        const game = await playedGame(url, PHONE.deviceScaleFactor, engine, ENGINE_SECONDS);
        measured[engine] = {...start, ...game};
    }
    const base = measured.chromium;
    for (const engine of ENGINES) {
        const m = measured[engine];
        const counters = {cold_ms: round(m.cold, 1), warm_ms: round(m.warm, 1),
            frame_interval_ms: round(m.interval), p99_ms: round(m.p99), frames: m.frames,
            merges: m.merges, seconds: ENGINE_SECONDS};
        if (base) {
            Object.assign(counters, {cold_ratio: round(m.cold / base.cold),
                warm_ratio: round(m.warm / base.warm),
                interval_ratio: round(m.interval / base.interval)});
        }
        row(`web engine ${engine}: cold first frame`, m.cold, 'ms', counters);
    }
}

const server = await serve(webDir);
try {
    if (PARTS.has('size')) {
        folderSize();
    }
    if (PARTS.has('start')) {
        log('first frames');
        await startUp(server.url);
    }
    // The phone's own pixels, then one CSS pixel a pixel: SwiftShader fills every pixel on the
    // CPU, so the second shows how much of a frame is the fill of 3 x 3 as many pixels.
    for (const dpr of PARTS.has('game') ? DPRS : []) {
        log(`a ${GAME_SECONDS} s game by touch at device pixel ratio ${dpr}`);
        await playedGame(server.url, dpr);
    }
    if (PARTS.has('engines')) {
        await engineRows(server.url);
    }
} finally {
    await server.close();
    fs.rmSync(work, {recursive: true, force: true});
}
fs.writeFileSync(outFile, JSON.stringify(rows, null, 1));
