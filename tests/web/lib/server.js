// A static file server for the built web folder on a free port of 127.0.0.1, as any web server
// would serve it: the right types (the wasm must be application/wasm to compile while it loads),
// revalidation on every request (answered 304 when the browser's copy is current), nothing
// outside the folder, and a file's brotli or gzip copy beside it (FILE.br, FILE.gz) to a browser
// that takes it, unless the copy is older than the file. It counts what it served, so a test can
// tell a start from the service worker's cache from one over the network; `sent` lists the
// files it answered with their bytes (not a 304).
//
// It also stands in for what a browser's driver may lack: `offline` drops every connection (the
// network gone), `lost` names files whose connections drop (a file that does not arrive); with
// `record` the page it serves reports its console to the `console` listeners, and `inject`
// holds scripts that run in the page before its own (the worker's stamped hash of the page
// follows them). /__aside.html is an empty page of the same origin. `missing` lists the files
// asked for that it does not have (answered 404).
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
};

// The page's console lines and uncaught errors, each sent to the server as it happens, in the
// form puppeteer gives them ("[warn] text").
const RECORDER = `(function () {
    var send = function (line) {
        try { navigator.sendBeacon('/__console', line); } catch (e) {}
    };
    ['log', 'info', 'warn', 'error', 'debug'].forEach(function (type) {
        var own = console[type];
        console[type] = function () {
            send('[' + type + '] ' + Array.prototype.map.call(arguments, String).join(' '));
            return own.apply(console, arguments);
        };
    });
    window.addEventListener('error', function (e) { send('[pageerror] ' + e.message); });
    window.addEventListener('unhandledrejection', function (e) {
        send('[pageerror] ' + ((e.reason && e.reason.message) || String(e.reason)));
    });
})();`;

function withScripts(file, scripts) {
    return fs.readFileSync(file, 'utf8').replace('<head>',
        '<head>' + scripts.map((s) => `<script>${s}</script>`).join(''));
}

const ASIDE_PAGE = '<!doctype html><meta charset="utf-8"><title>aside</title>';

export async function serve(dir) {
    const root = fs.realpathSync(dir);
    const state = {
        served: [],
        sent: [],
        refused: [],
        missing: [],
        offline: false,
        lost: new Set(),
        record: false,
        console: new Set(),
        inject: [],
    };
    const send = (res, status, type, body) => {
        res.writeHead(status, {'Content-Type': type, 'Content-Length': Buffer.byteLength(body),
            'Cache-Control': 'no-cache'});
        res.end(body);
    };
    const server = http.createServer((req, res) => {
        let pathname;
        try {
            pathname = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
        } catch {
            res.writeHead(400).end();
            return;
        }
        if (pathname === '/__console' && req.method === 'POST') {
            let body = '';
            req.setEncoding('utf8');
            req.on('data', (d) => {
                body += d;
            });
            req.on('end', () => {
                for (const listener of state.console) {
                    listener(body);
                }
                res.writeHead(204).end();
            });
            return;
        }
        if (pathname.endsWith('/')) {
            pathname += 'index.html';
        }
        if (state.offline || state.lost.has(pathname.slice(1))) {
            state.refused.push(pathname);
            req.socket.destroy();
            return;
        }
        if (pathname === '/__aside.html') {
            send(res, 200, TYPES['.html'], ASIDE_PAGE);
            return;
        }
        const file = path.resolve(root, '.' + pathname);
        if (file !== root && !file.startsWith(root + path.sep)) {
            res.writeHead(403).end();
            return;
        }
        fs.stat(file, (err, st) => {
            if (err || !st.isFile() || (req.method !== 'GET' && req.method !== 'HEAD')) {
                if (err || !st.isFile()) {
                    state.missing.push(pathname);
                }
                res.writeHead(err || !st.isFile() ? 404 : 405).end();
                return;
            }
            state.served.push(pathname);
            const type = TYPES[path.extname(file)] || 'application/octet-stream';
            const scripts = [...(state.record ? [RECORDER] : []), ...state.inject];
            if (pathname === '/index.html' && scripts.length) {
                send(res, 200, type, req.method === 'HEAD' ? '' : withScripts(file, scripts));
                return;
            }
            // The worker checks each file against the hash the build stamped: the page served
            // with scripts added is checked against its own, as the build would have stamped it.
            if (pathname === '/sw.js' && scripts.length) {
                const page = crypto.createHash('sha256')
                    .update(withScripts(path.join(root, 'index.html'), scripts)).digest('base64');
                const worker = fs.readFileSync(file, 'utf8').replace(
                    /("index\.html": ")sha256-[^"]*"/, `$1sha256-${page}"`);
                send(res, 200, type, req.method === 'HEAD' ? '' : worker);
                return;
            }
            const accepted = String(req.headers['accept-encoding'] || '');
            let body = file;
            let size = st.size;
            const headers = {
                'Content-Type': type,
                'Cache-Control': 'no-cache',
                'Vary': 'Accept-Encoding',
            };
            for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
                if (!new RegExp(`\\b${encoding}\\b`).test(accepted)) {
                    continue;
                }
                const copy = fs.statSync(file + suffix, {throwIfNoEntry: false});
                if (copy && copy.isFile() && copy.mtimeMs >= st.mtimeMs) {
                    body = file + suffix;
                    size = copy.size;
                    headers['Content-Encoding'] = encoding;
                    break;
                }
            }
            // A validator, so that a revalidation (the service worker's install, a reload) of a
            // file the browser holds costs no body.
            headers['ETag'] = `"${st.size}-${Math.round(st.mtimeMs)}-${headers['Content-Encoding'] || 'identity'}"`;
            if (req.headers['if-none-match'] === headers['ETag']) {
                res.writeHead(304, headers).end();
                return;
            }
            headers['Content-Length'] = size;
            state.sent.push(pathname);
            res.writeHead(200, headers);
            if (req.method === 'HEAD') {
                res.end();
                return;
            }
            fs.createReadStream(body).pipe(res);
        });
    });
    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(0, '127.0.0.1', resolve);
    });
    const {port} = server.address();
    return Object.assign(state, {
        url: `http://127.0.0.1:${port}/`,
        // How many times the page's network asked for `name` (refused or served).
        count: (name) => [...state.served, ...state.refused].filter((p) => p === '/' + name).length,
        close: () => new Promise((resolve) => {
            server.closeAllConnections();
            server.close(() => resolve());
        }),
    });
}
