// Renames the local and top-level names of the game's script (emcc's glue and the page's
// libraries) to the shortest free ones: emcc without Closure only takes out its whitespace, and
// the long names are a sixth of what a first visit downloads of it. Properties keep their names
// (the page, the tests and the wasm's imports reach everything through them), quoted ones stay
// quoted (the packed files' list stays JSON), and `Module`, which the page sets before the
// script runs, keeps its name. The renamer is the one emcc ships (its
// copy of terser, which has no compressor), so nothing is installed for it.
//
//     node cmake/WebMangleNames.js TERSER_JS SCRIPT   (rewrites SCRIPT in place)
'use strict';
const fs = require('fs');
const vm = require('vm');

const [terserFile, script] = process.argv.slice(2);
if (!terserFile || !script) {
    process.stderr.write('usage: node WebMangleNames.js TERSER_JS SCRIPT\n');
    process.exit(2);
}
// emcc's copy exports only the syntax tree's classes; its parser and printer are reached from
// inside the file.
const terser = {exports: {}};
vm.createContext(terser);
vm.runInContext(fs.readFileSync(terserFile, 'utf8') +
    '\n;this.parse = parse; this.OutputStream = OutputStream;', terser, {filename: terserFile});
const ast = terser.parse(fs.readFileSync(script, 'utf8'));
ast.figure_out_scope({});
ast.compute_char_frequency({});
ast.mangle_names({toplevel: true, reserved: ['Module']});
const out = terser.OutputStream({beautify: false, keep_quoted_props: true});
ast.print(out);
fs.writeFileSync(script, out.get());
