// The game's sound starts on a phone. A browser lets an audio context run only after the player
// has activated the page, and the activation comes with the end of a touch (touchend, pointerup,
// click) or a key, not with touchstart; the game cancels the touch events, so no mouse events
// follow a tap either. So every such event, for as long as the context is not running, asks it
// to resume, and starts a silent sound (WebKit unlocks its output only with a sound started
// inside the event). iOS suspends the context in the background: coming back asks again, and
// the next tap does if that was refused.
window.merrowSound = (function () {
    'use strict';
    var EVENTS = ['touchend', 'pointerup', 'click', 'keydown'];

    function context() {
        var m = window.Module;
        return (m && m.merrowAudioContext) || null;
    }

    function wake() {
        var ctx = context();
        if (!ctx || ctx.state === 'running' || ctx.state === 'closed' || window.Module.merrowStopped) {
            return;
        }
        try {
            var p = ctx.resume();
            if (p && p.catch) p.catch(function () { /* refused: the next event asks again */ });
            var silence = ctx.createBufferSource();
            silence.buffer = ctx.createBuffer(1, 1, ctx.sampleRate);
            silence.connect(ctx.destination);
            silence.start(0);
        } catch (e) {
            // a context that cannot start here: the game plays on without sound
        }
    }

    return {
        listen: function () {
            EVENTS.forEach(function (type) { document.addEventListener(type, wake, true); });
            document.addEventListener('visibilitychange', function () {
                if (document.visibilityState === 'visible') wake();
            });
            window.addEventListener('pageshow', wake);
        },
    };
})();
