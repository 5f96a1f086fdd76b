#!/usr/bin/env python3
"""Measures whole runs of the game binary for scripts/bench: the start to the first frame
against a minimal SDL program (with and without a sound device), peak memory, the CPU time of a
still menu and a still game screen, the replay of a ten-minute game headless, the frame
work of a scripted game drawn by the software renderer, and the frame pacing (intervals, CPU
time of an idle menu, the first against the last minute of a long game). Window runs happen
under an Xvfb server of its own. Prints nothing but progress; writes rows for the bench table.

    measure_runs.py BUILD_DIR OUT_JSON

BENCH_RUNS_PARTS (a comma-separated list of headless, startup, floor, idle_menu, still,
software_game, long_game) runs only those parts; unset runs them all.
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1])
OUT = sys.argv[2]
GAME = os.path.join(BUILD, "merrow")
MEASURE = os.path.join(BUILD, "bench", "measure")
LAUNCH = os.path.join(MEASURE, "measure_launch")
FLOOR = os.path.join(MEASURE, "measure_floor")
PLAYSCRIPT = os.path.join(MEASURE, "measure_playscript")

RUNS = int(os.environ.get("BENCH_RUNS", "7"))
WINDOW_RUNS = int(os.environ.get("BENCH_WINDOW_RUNS", "3"))
# Ten real minutes in a window is too long for every bench run; the long window games run this
# many minutes (set BENCH_WINDOW_MINUTES=10 for the full length).
WINDOW_MINUTES = float(os.environ.get("BENCH_WINDOW_MINUTES", "2"))
PARTS = ("headless", "startup", "floor", "idle_menu", "still", "software_game", "long_game")
WANTED = [p for p in os.environ.get("BENCH_RUNS_PARTS", "").replace(" ", "").split(",") if p]
if any(p not in PARTS for p in WANTED):
    sys.exit(f"measure_runs: BENCH_RUNS_PARTS takes some of {','.join(PARTS)}")


def wanted(part):
    return not WANTED or part in WANTED


SEED, CLOCK, LANG = "1", "2026-11-10T10:00:00", "en_US"
FRAME_BUDGET_US = 1e6 / 60

work = tempfile.mkdtemp(prefix="merrow-bench-")
rows = []


def log(text):
    print(text, file=sys.stderr, flush=True)


def row(name, value, unit, **counters):
    rows.append({"name": name, "value": value, "unit": unit, "counters": counters})


def paced_intervals(s, first=0, last=None):
    """The frame intervals from index `first` up to `last` that the pacing set: those ending a
    still scene's sleep (or starting a frame already due after it) are left out."""
    still = set(s.get("stillIntervals", []))
    iv = s["frameIntervalMicros"]
    end = len(iv) if last is None else last
    return [x for i, x in enumerate(iv) if max(first, 0) <= i < end and i not in still]


def pct(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100 * (len(s) - 1))))]


def fresh_dir(name):
    path = os.path.join(work, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def launch(args, env, sample=None):
    cmd = [LAUNCH] + (["--sample", str(sample[0]), str(sample[1])] if sample else []) + ["--"]
    out = subprocess.run(cmd + args, env=env, capture_output=True, text=True, check=False)
    lines = [l for l in out.stdout.splitlines() if l.startswith("{\"execMonotonicNs\"")]
    if not lines:
        raise RuntimeError(f"measure_launch gave nothing for {args}: {out.stderr}")
    result = json.loads(lines[-1])
    if result["exitCode"] != 0:
        raise RuntimeError(f"{args[0]} ended with {result['exitCode']}: {out.stderr[-2000:]}")
    return result


def game_args(data, stats, *extra):
    return [GAME, "--seed", SEED, "--clock", CLOCK, "--lang", LANG, "--data-dir", data,
            "--stats", stats] + list(extra)


def play_script(minutes, name):
    script = os.path.join(work, name + ".txt")
    expect = os.path.join(work, name + ".expect.jsonl")
    subprocess.run([PLAYSCRIPT, "--minutes", str(minutes), "--seed", SEED, "--out", script,
                    "--expect", expect], check=True)
    return script, expect


def start_xvfb():
    read, write = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "720x1100x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    if not number.strip():
        proc.kill()
        raise RuntimeError("Xvfb reported no display")
    return proc, ":" + number.decode().strip()


def headless(env):
    log("measuring: a ten-minute game replayed headless")
    script, expect = play_script(10, "game10")
    walls, peaks, firsts, lasts = [], [], [], []
    same = True
    for i in range(RUNS):
        data = fresh_dir("replay")
        stats = os.path.join(work, "replay.json")
        trace = os.path.join(work, "replay.jsonl")
        r = launch(game_args(data, stats, "--headless", "--size", "540x960", "--script", script,
                             "--trace", trace), env)
        s = json.load(open(stats))
        walls.append(r["wallMs"])
        peaks.append(s["peakResidentKiB"] / 1024)
        # Means, since a headless frame takes a few whole microseconds.
        work_us = s["frameWorkMicros"]
        firsts.append(statistics.mean(work_us[900:4500]))
        lasts.append(statistics.mean(work_us[-3600:]))
        same = same and same_game(trace, expect)
    frames = len(work_us)
    row("run/headless_replay_10min", statistics.median(walls), "ms", target="<1000 ms",
        frames=frames, replay_matches_play="yes" if same else "NO", runs=RUNS)
    row("run/headless_replay_10min_peak_rss", statistics.median(peaks), "MiB", target="<60 MiB",
        runs=RUNS)
    first, last = statistics.median(firsts), statistics.median(lasts)
    row("run/headless_frame_work_mean_last_vs_first_minute", last, "us", first_minute_us=first,
        last_over_first=last / first if first else 0, target="no growth (ratio ~1)", runs=RUNS)


def startup(env):
    log("measuring: start to first presented frame, game and floor, with and without sound")
    # SDL's dummy driver stands in for a sound device where the machine has none. Pictures
    # rasterised once are kept in the user's cache folder; the first start at a window size
    # (an empty cache, made afresh for each run here) rasterises them.
    cold = os.path.join(work, "cold-cache")
    sounds = (("", env), ("_with_sound_device", dict(env, SDL_AUDIODRIVER="dummy")),
              ("_empty_picture_cache", dict(env, XDG_CACHE_HOME=cold)))
    game = {label: [] for label, _ in sounds}
    floors = {"opengl": [], "software": []}
    renderer = "?"
    for i in range(RUNS + 1):
        times = {}
        for kind, extra in (("opengl", []), ("software", ["--software"])):
            fs = os.path.join(work, "floor.json")
            f = launch([FLOOR, "--stats", fs] + extra, env)
            times[kind] = (json.load(open(fs))["firstPresentMonotonicNs"] - f["execMonotonicNs"]) / 1e6
        starts = {}
        for label, senv in sounds:
            shutil.rmtree(cold, ignore_errors=True)
            gs = os.path.join(work, "start.json")
            g = launch(game_args(fresh_dir("start"), gs, "--frames", "1"), senv)
            s = json.load(open(gs))
            renderer = s["renderer"]
            starts[label] = (s["firstPresentMonotonicNs"] - g["execMonotonicNs"]) / 1e6
        if i == 0:
            continue  # the first of each warms the file cache (and the picture cache)
        for kind, t in times.items():
            floors[kind].append(t)
        for label, t in starts.items():
            game[label].append(t)
    fgl, fsw = statistics.median(floors["opengl"]), statistics.median(floors["software"])
    same = fsw if renderer == "software" else fgl
    for label, _ in sounds:
        g = statistics.median(game[label])
        # Each run's own ratio to the floor measured beside it, then the median of those.
        ratios = [t / f for t, f in zip(game[label], floors["software" if renderer == "software"
                                                             else "opengl"])]
        row("window/start_to_first_present" + label, g, "ms", target="<300 ms",
            renderer=renderer, floor_same_renderer_ms=same, ratio_to_floor=g / same,
            median_run_ratio=statistics.median(ratios), ratio_target="<=1.5",
            floor_opengl_ms=fgl, ratio_to_opengl_floor=g / fgl, runs=RUNS)


# A still game screen: the guide played, then nothing touched; the clock on the screen still
# counts the seconds (one small redraw a second).
STILL_GAME = """frames 30
click MenuPanel.OnStart
seconds 1
drag 3 4 3 3
seconds 1.2
drag 2 3 3 3 4 3
seconds 1.2
drag 1 3 2 3 3 3 4 3
seconds 1.2
drag 2 3 3 3 4 3 5 3 6 3
seconds 60
"""


def idle_still(env):
    log("measuring: CPU of a still menu and a still game screen (10 s each)")
    script = os.path.join(work, "still.txt")
    with open(script, "w") as f:
        f.write(STILL_GAME)
    # The menu's banner arrives after about 5 s; the game screen is still from about 9 s.
    for label, extra, sample in (("menu", [], (8, 18)), ("game_screen", ["--script", script],
                                                         (15, 25))):
        procs, drawn = [], []
        for i in range(WINDOW_RUNS):
            stats = os.path.join(work, "still.json")
            r = launch(game_args(fresh_dir("still"), stats, *extra), env, sample=sample)
            procs.append(100 * r["sampleProcessCpuMs"] / r["sampleWallMs"])
            s = json.load(open(stats))
            w = s["frameWorkMicros"][int(sample[0] * 60):int(sample[1] * 60)]
            drawn.append(sum(1 for x in w if x > 1000))
        row(f"window/still_{label}_cpu", statistics.median(procs), "% of a core",
            target="<=0.5 %" if label == "game_screen" else "as low", renderer=s["renderer"],
            frames_over_1ms_in_10s=statistics.median(drawn), runs=WINDOW_RUNS,
            note="process CPU time over 10 s")


# The default window (SDL's software renderer where there is no GPU) and OpenGL chosen through
# SDL's own setting, which paces by vsync where the driver offers it.
RENDERERS = (("default", []), ("opengl", ["SDL_RENDER_DRIVER=opengl"]))


def with_env(env, assignments):
    out = dict(env)
    for a in assignments:
        k, _, v = a.partition("=")
        out[k] = v
    return out


def idle_menu(env):
    log("measuring: the idle menu (pacing, CPU time)")
    for label, assignments in RENDERERS:
        mains, procs, medians, p99s, counts = [], [], [], [], []
        for i in range(WINDOW_RUNS):
            stats = os.path.join(work, "idle.json")
            r = launch(game_args(fresh_dir("idle"), stats), with_env(env, assignments),
                       sample=(2, 6))
            s = json.load(open(stats))
            # The frames the pacing set: the menu coming in, the banner arriving (a still menu
            # sleeps between them, and its frames are no longer a clock).
            intervals = paced_intervals(s, 1) or [0]
            counts.append(len(intervals))
            mains.append(100 * r["sampleMainThreadCpuMs"] / r["sampleWallMs"])
            procs.append(100 * r["sampleProcessCpuMs"] / r["sampleWallMs"])
            medians.append(statistics.median(intervals) / 1000)
            p99s.append(pct(intervals, 99) / 1000)
            paced = "vsync" if s["vsync"] else "sleep"
        row(f"window/idle_menu_{label}_frame_interval", statistics.median(medians), "ms",
            p99_ms=statistics.median(p99s), target="16.7 ms (60 fps)", renderer=s["renderer"],
            paced_by=paced, paced_intervals=statistics.median(counts),
            main_thread_cpu_pct=statistics.median(mains),
            process_cpu_pct=statistics.median(procs), cpu_target="well below 100%",
            runs=WINDOW_RUNS)


def software_game(env):
    log("measuring: a 30 s scripted game with the software renderer")
    script, _ = play_script(0.5, "game30s")
    medians, p99s, maxes, over, intervals_med = [], [], [], [], []
    for i in range(WINDOW_RUNS):
        stats = os.path.join(work, "sw.json")
        launch(game_args(fresh_dir("sw"), stats, "--software", "--script", script), env)
        s = json.load(open(stats))
        w = s["frameWorkMicros"][1:]  # the first frame is the start-up's
        medians.append(statistics.median(w) / 1000)
        p99s.append(pct(w, 99) / 1000)
        maxes.append(max(w) / 1000)
        over.append(sum(1 for x in w if x > FRAME_BUDGET_US))
        intervals_med.append(statistics.median(paced_intervals(s)) / 1000)
        first_frame = s["frameWorkMicros"][0] / 1000
    row("window/software_game_30s_frame_work", statistics.median(medians), "ms",
        p99_ms=statistics.median(p99s), max_ms=statistics.median(maxes),
        worst_run_max_ms=max(maxes), frames_over_16_7ms=statistics.median(over),
        first_frame_ms=first_frame, target="max <16.7 ms", frames=len(w),
        interval_median_ms=statistics.median(intervals_med), runs=WINDOW_RUNS)


def same_game(trace, expect):
    got = [json.loads(l) for l in open(trace)]
    want = [json.loads(l) for l in open(expect)]
    return len(got) == len(want) and all(
        g["board"] == w["board"] and g["score"] == w["score"] for g, w in zip(got, want))


def long_game(env, floor_peaks):
    script, expect = play_script(WINDOW_MINUTES, "gamelong")
    for label, assignments in RENDERERS:
        log(f"measuring: a {WINDOW_MINUTES:g}-minute game in a window ({label})")
        stats = os.path.join(work, "long.json")
        trace = os.path.join(work, "long.jsonl")
        launch(game_args(fresh_dir("long"), stats, "--script", script, "--trace", trace),
               with_env(env, assignments))
        s = json.load(open(stats))
        w, iv = s["frameWorkMicros"], paced_intervals(s)
        # The first minute of play after the guide (its first 15 s), against the last.
        first_w, last_w = statistics.median(w[900:4500]), statistics.median(w[-3600:])
        first_i = statistics.median(paced_intervals(s, 900, 4500))
        last_i = statistics.median(paced_intervals(s, len(s["frameIntervalMicros"]) - 3600))
        late = 100 * sum(1 for x in iv if x > 20000) / len(iv)
        name = f"window/game_{WINDOW_MINUTES:g}min_{label}"
        row(name + "_peak_rss", s["peakResidentKiB"] / 1024, "MiB", target="<120 MiB (10 min)",
            floor_program_mib=floor_peaks[s["renderer"]] if s["renderer"] in floor_peaks else 0,
            renderer=s["renderer"],
            paced_by="vsync" if s["vsync"] else "sleep",
            same_game_as_headless="yes" if same_game(trace, expect) else "NO")
        row(name + "_frame_interval", statistics.median(iv) / 1000, "ms", p99_ms=pct(iv, 99) / 1000,
            intervals_over_20ms_pct=late, first_minute_ms=first_i / 1000,
            still_intervals=len(s.get("stillIntervals", [])),
            last_minute_ms=last_i / 1000, target="16.7 ms")
        row(name + "_frame_work_last_vs_first_minute", last_w / 1000, "ms",
            first_minute_ms=first_w / 1000, last_over_first=last_w / first_w if first_w else 0,
            note="includes the vsync wait" if s["vsync"] else "work only",
            target="no growth (ratio ~1)")
        if s["vsync"]:
            continue  # its frame work includes the wait for vsync
        # Every frame after the first (the start-up's), the panels' first openings included.
        rest = w[1:]
        over = [i + 1 for i, x in enumerate(rest) if x > FRAME_BUDGET_US]
        row(name + "_worst_frame", max(rest) / 1000, "ms", renderer=s["renderer"],
            frames_over_16_7ms=len(over), frames=len(rest),
            over_at_frames=",".join(str(i) for i in over[:8]) or "none",
            target="0 frames over 16.7 ms")


def floor_memory(env):
    peaks = {}
    for kind, extra in (("opengl", []), ("software", ["--software"])):
        runs = []
        for i in range(3):
            fs = os.path.join(work, "floor.json")
            launch([FLOOR, "--stats", fs] + extra, env)
            runs.append(json.load(open(fs))["peakResidentKiB"] / 1024)
        peaks[kind] = statistics.median(runs)
    return peaks


def main():
    home = fresh_dir("home")
    env = dict(os.environ, HOME=home, XDG_PICTURES_DIR=os.path.join(home, "Pictures"))
    env.pop("DISPLAY", None)
    if wanted("headless"):
        headless(env)
    if not any(wanted(p) for p in PARTS[1:]):
        pass  # no window measurement asked for
    elif not shutil.which("Xvfb"):
        log("no Xvfb: the window measurements are left out")
    else:
        xvfb, display = start_xvfb()
        try:
            wenv = dict(env, DISPLAY=display)
            if wanted("startup"):
                startup(wenv)
            peaks = {}
            if wanted("floor") or wanted("long_game"):
                peaks = floor_memory(wenv)
            if wanted("floor"):
                row("window/floor_program_peak_rss", peaks["opengl"], "MiB",
                    software_mib=peaks["software"], note="SDL window, one present")
            if wanted("idle_menu"):
                idle_menu(wenv)
            if wanted("still"):
                idle_still(wenv)
            if wanted("software_game"):
                software_game(wenv)
            if wanted("long_game"):
                long_game(wenv, peaks)
        finally:
            xvfb.terminate()
            xvfb.wait()
    json.dump(rows, open(OUT, "w"), indent=1)
    shutil.rmtree(work, ignore_errors=True)


main()
