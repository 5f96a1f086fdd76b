// The game's sound on a phone. A phone's browser lets an audio context run only once the player
// has activated the page, which a touch does when it ends (touchend, pointerup, click), not when
// it starts; and iOS suspends the context while the page is in the background. The browsers driven
// here do not all apply that rule, so the page gets one: its audio contexts start suspended and
// resume only inside the handler of an activating event.
import assert from 'node:assert/strict';

import {tapPlay} from './lib/flows.js';
import {CLOCK, errorLines, webTest} from './lib/harness.js';
import {sleep} from './lib/phone.js';

function activationRule() {
    const Real = window.AudioContext;
    const resume = Real.prototype.resume;
    const suspend = Real.prototype.suspend;
    let active = 0;
    for (const type of ['touchend', 'pointerup', 'click', 'keydown']) {
        // First of all listeners, and over once the event has been handled.
        window.addEventListener(type, () => {
            active++;
            setTimeout(() => active--, 0);
        }, true);
    }
    const made = [];
    // As a phone's browser does: the promise waits until the context may start.
    Real.prototype.resume = function () {
        return active ? resume.call(this) : new Promise(() => {});
    };
    function RuledAudioContext(...args) {
        const context = new Real(...args);
        suspend.call(context);
        made.push(context);
        return context;
    }
    RuledAudioContext.prototype = Real.prototype;
    window.AudioContext = RuledAudioContext;
    window.merrowTestAudio = {
        states: () => made.map((c) => c.state),
        // What iOS does to a page in the background.
        suspend: () => Promise.all(made.map((c) => suspend.call(c))),
    };
}

async function audioStates(phone) {
    return phone.evaluate(() => window.merrowTestAudio.states());
}

async function waitRunning(phone, what) {
    await phone.waitForFunction(() => window.merrowTestAudio.states()[0] === 'running',
        {timeout: 3000, polling: 50}).catch(() => {});
    assert.deepEqual(await audioStates(phone), ['running'], what);
}

webTest('sound starts at the first tap, and again after the background, under the phone\'s rule',
    async (t) => {
        const phone = await t.open({beforeLoad: activationRule});
        await phone.goto(t.url());
        await phone.waitForFunction(() => window.merrowTestAudio.states().length > 0,
            {timeout: 10000});
        await sleep(300);
        assert.deepEqual(await audioStates(phone), ['suspended'],
            'the context waits for the player (the rule holds in this browser)');

        // A tap on the menu where no button is.
        const {w, h} = await phone.canvasSize();
        await phone.tap(w / 2, h * 0.06);
        await waitRunning(phone, 'the first tap starts the sound');

        // Back from the background the context is suspended; the next tap wakes it.
        await phone.hide();
        await phone.evaluate(() => window.merrowTestAudio.suspend());
        await phone.show();
        await sleep(300);
        await phone.tap(w / 2, h * 0.06);
        await waitRunning(phone, 'a tap after the background starts the sound again');

        // And the game plays on with it.
        await tapPlay(phone);
        assert.deepEqual(await audioStates(phone), ['running']);
        assert.deepEqual(errorLines(phone), []);
    });

// A running context keeps the page's audio thread busy in silence: on a still screen it rests,
// and the next tap wakes it before its sound plays.
webTest('a context quiet for a few seconds rests, and the next tap wakes it', async (t) => {
    const phone = await t.open({beforeLoad: activationRule});
    await phone.goto(t.url(`clock=${CLOCK}`));
    const {w, h} = await phone.canvasSize();
    await phone.tap(w / 2, h * 0.06);
    await waitRunning(phone, 'the first tap starts the sound');
    await phone.waitForFunction(() => window.merrowTestAudio.states()[0] === 'suspended',
        {timeout: 9000, polling: 100}).catch(() => {});
    assert.deepEqual(await audioStates(phone), ['suspended'], 'the quiet context rests');

    await tapPlay(phone);
    await waitRunning(phone, 'the tap on Play wakes it');
    assert.deepEqual(errorLines(phone), []);
});

// The page makes the game's clips itself (the synthesis that writes the desktop's WAV files)
// after the first frame, and plays them through WebAudio once a touch has let the page start its
// audio.
webTest('the clips are made in the page and a tap\'s sound plays through WebAudio', async (t) => {
    const phone = await t.open({beforeLoad: () => {
        window.merrowMade = [];
        window.merrowHeard = [];
        const PageBuffer = window.AudioBuffer;
        window.AudioBuffer = function (options) {
            window.merrowMade.push(options.length / options.sampleRate);
            return new PageBuffer(options);
        };
        window.AudioBuffer.prototype = PageBuffer.prototype;
        const start = AudioBufferSourceNode.prototype.start;
        AudioBufferSourceNode.prototype.start = function (...args) {
            this.merrowHeard = {seconds: this.buffer.duration, state: this.context.state};
            window.merrowHeard.push(this.merrowHeard);
            window.merrowHeardContext = this.context;
            return start.apply(this, args);
        };
        const stop = AudioBufferSourceNode.prototype.stop;
        AudioBufferSourceNode.prototype.stop = function (...args) {
            if (this.merrowHeard) {
                this.merrowHeard.stopped = true;
            }
            return stop.apply(this, args);
        };
    }});
    await phone.goto(t.url(`clock=${CLOCK}`));
    const made = await phone.waitForFunction(() => window.merrowMade.length >= 21 &&
        window.merrowMade, {timeout: 15000, polling: 100});
    const rounded = made.map((s) => Math.round(s * 1000) / 1000);
    // The table's clips: the button's pop, the others, and a chain note for each of 14 steps.
    assert.equal(rounded.length, 21, `clips made: ${rounded}`);
    assert.ok(rounded.includes(0.08), 'the button\'s clip');
    assert.equal(rounded.filter((s) => s === 0.3).length, 14, 'the chain notes');
    assert.deepEqual(await phone.evaluate(() => window.merrowHeard), [],
        'nothing plays before a touch');

    // Play's button sounds its pop (the game's record of it is read by the dumps tapPlay polls).
    // A context that was still starting at the tap (Gecko's takes most of a second) plays it
    // once it runs, unless the page stopped it.
    await tapPlay(phone);
    const running = await phone.waitForFunction(() => window.merrowHeardContext &&
        window.merrowHeardContext.state === 'running', {timeout: 3000}).catch(() => false);
    const heard = await phone.evaluate(() => window.merrowHeard);
    assert.ok(running, `the context runs: ${JSON.stringify(heard)}`);
    assert.ok(heard.some((h) => Math.abs(h.seconds - 0.08) < 0.002 && !h.stopped &&
        ['running', 'suspended'].includes(h.state)), `WebAudio played it: ${JSON.stringify(heard)}`);
    assert.deepEqual(errorLines(phone), []);
});
