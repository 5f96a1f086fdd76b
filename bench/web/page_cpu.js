// The CPU time of a browser's page processes (its renderers and its GPU process), summed over
// /proc from the browser's own process down, for the benches' CPU rows.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';

let ticksPerSecond = 0;

// The processes under `root` (a pid) whose command line says they are of `types`, and the user
// plus system time each has used, in seconds.
function processTimes(root, types) {
    if (!ticksPerSecond) {
        ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}).trim());
    }
    const parent = {};
    const seconds = {};
    for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
        try {
            const s = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
            // The command's name may hold spaces and brackets: the fields follow the last ')'.
            const f = s.slice(s.lastIndexOf(')') + 2).split(' ');
            parent[pid] = f[1];
            seconds[pid] = (Number(f[11]) + Number(f[12])) / ticksPerSecond;
        } catch {
            // gone meanwhile
        }
    }
    const found = [];
    for (const pid of Object.keys(seconds)) {
        let p = pid;
        while (p && p !== '0' && p !== String(root)) {
            p = parent[p];
        }
        if (p !== String(root)) {
            continue;
        }
        let cmd = '';
        try {
            cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
        } catch {
            continue;
        }
        const type = /--type=([a-z-]+)/.exec(cmd);
        if (type && types.includes(type[1])) {
            found.push({pid, type: type[1], seconds: seconds[pid]});
        }
    }
    return found;
}

// The CPU seconds of a puppeteer browser's page processes so far, in all and by process type.
export function pageCpuSeconds(browser) {
    const byType = {renderer: 0, 'gpu-process': 0};
    for (const p of processTimes(browser.process().pid, Object.keys(byType))) {
        byType[p.type] += p.seconds;
    }
    return {total: byType.renderer + byType['gpu-process'], renderer: byType.renderer,
        gpu: byType['gpu-process']};
}
