// Which browser engine the tests drive: MERROW_ENGINE=chromium (the default), firefox or webkit.
// Blink, Gecko and WebKit are the engines phones run: every browser on an iPhone is WebKit.
export const ENGINES = ['chromium', 'firefox', 'webkit'];

export const ENGINE = process.env.MERROW_ENGINE || 'chromium';
if (!ENGINES.includes(ENGINE)) {
    throw new Error(`MERROW_ENGINE must be one of ${ENGINES.join(', ')}, not '${ENGINE}'`);
}

// What the engine's driver cannot do as a phone would, said in the names of the tests it affects.
export const INPUT_NOTE = {
    chromium: '',
    firefox: '',
    webkit: ' [webkit: by mouse, its driver has no touch]',
}[ENGINE];

