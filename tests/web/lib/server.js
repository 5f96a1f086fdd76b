// A static file server for the built web folder on a free port of 127.0.0.1, as any web server
// would serve it: the right types (the wasm must be application/wasm to compile while it loads),
// revalidation on every request (answered 304 when the browser's copy is current), nothing
// outside the folder, and a file's brotli or gzip copy beside it (FILE.br, FILE.gz) to a browser
// that takes it, unless the copy is older than the file. It counts what it served, so a test can
// tell a start from the service worker's cache from one over the network.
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

export async function serve(dir) {
    const root = fs.realpathSync(dir);
    const served = [];
    const server = http.createServer((req, res) => {
        let pathname;
        try {
            pathname = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
        } catch {
            res.writeHead(400).end();
            return;
        }
        if (pathname.endsWith('/')) {
            pathname += 'index.html';
        }
        const file = path.resolve(root, '.' + pathname);
        if (file !== root && !file.startsWith(root + path.sep)) {
            res.writeHead(403).end();
            return;
        }
        fs.stat(file, (err, st) => {
            if (err || !st.isFile() || (req.method !== 'GET' && req.method !== 'HEAD')) {
                res.writeHead(err || !st.isFile() ? 404 : 405).end();
                return;
            }
            served.push(pathname);
            const accepted = String(req.headers['accept-encoding'] || '');
            let body = file;
            let size = st.size;
            const headers = {
                'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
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
    return {
        url: `http://127.0.0.1:${port}/`,
        served,
        close: () => new Promise((resolve) => {
            server.closeAllConnections();
            server.close(() => resolve());
        }),
    };
}
