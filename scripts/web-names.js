// Shortens the names of the browser build's scripts, with the renamer emcc ships (its copy of
// terser, which has no compressor), so that nothing is installed for it. emcc without Closure
// only takes the whitespace out of its glue, and long names are a sixth of what a first visit
// downloads of merrow.js. Properties keep their names (the page, the tests and the wasm's
// imports reach everything through them) and quoted ones stay quoted (the packed files' list
// stays JSON).
//
//     node scripts/web-names.js merrow.js     the game's script: its local and top-level names,
//         but `Module`, which the page sets before the script runs
//     node scripts/web-names.js --page index.html     the page's inline scripts: their local
//         names only, as they share their top-level ones with each other
// Each file is rewritten in place.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const args = process.argv.slice(2);
const page = args[0] === '--page';
const file = page ? args[1] : args[0];
if (!file || args.length !== (page ? 2 : 1)) {
    process.stderr.write('usage: node web-names.js [--page] FILE\n');
    process.exit(2);
}
const terserFile = path.join(
    childProcess.execFileSync('em-config', ['EMSCRIPTEN_ROOT'], {encoding: 'utf8'}).trim(),
    'third_party', 'terser', 'terser.js');
if (!fs.existsSync(terserFile)) {
    process.stderr.write(`web-names: emcc's copy of terser is not at ${terserFile}\n`);
    process.exit(1);
}
// emcc's copy exports only the syntax tree's classes; its parser and printer are reached from
// inside the file.
const terser = {exports: {}};
vm.createContext(terser);
vm.runInContext(fs.readFileSync(terserFile, 'utf8') +
    '\n;this.parse = parse; this.OutputStream = OutputStream;', terser, {filename: terserFile});

function shorten(code, toplevel) {
    const ast = terser.parse(code);
    ast.figure_out_scope({});
    ast.compute_char_frequency({});
    ast.mangle_names({toplevel, reserved: ['Module']});
    const out = terser.OutputStream({beautify: false, keep_quoted_props: true});
    ast.print(out);
    return out.get();
}

const text = fs.readFileSync(file, 'utf8');
fs.writeFileSync(file, page ?
    text.replace(/<script>([\s\S]*?)<\/script>/g, (m, code) => `<script>${shorten(code, false)}</script>`) :
    shorten(text, true));
