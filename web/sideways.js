// A phone held sideways: the game's screens are portrait, and in a landscape viewport this
// short they would shrink to a strip of unreadable text. The page asks the player to turn the
// phone and keeps the game paused meanwhile, as when the player leaves it. Tablets and desktops,
// whose short side is larger, keep the portrait screen between bars. An installed app asks the
// browser to keep it upright, where the browser lets it.
window.merrowSideways = (function () {
    'use strict';
    var QUERY = '(orientation: landscape) and (max-height: 499.98px)';
    var box = null;

    function show(on) {
        if (!box && on) {
            box = document.createElement('div');
            box.id = 'merrow-sideways';
            box.className = 'merrow-page-card';
            var inner = document.createElement('div');
            var text = document.createElement('p');
            text.textContent = window.merrowText('txtPageTurnPhone');
            inner.appendChild(text);
            box.appendChild(inner);
            document.body.appendChild(box);
        }
        if (box) box.hidden = !on;
        var m = window.Module;
        if (m) {
            (m.merrowAwayFrom = m.merrowAwayFrom || {}).sideways = on;
            if (m.merrowAway) m.merrowAway();
        }
    }

    function lockUpright() {
        var installed = window.matchMedia &&
            (matchMedia('(display-mode: standalone)').matches ||
             matchMedia('(display-mode: fullscreen)').matches);
        if (installed && screen.orientation && screen.orientation.lock) {
            screen.orientation.lock('portrait').catch(function () {
                // the browser keeps the choice to itself: the card asks instead
            });
        }
    }

    return {
        sideways: function () {
            return !!(window.matchMedia && matchMedia(QUERY).matches);
        },
        watch: function () {
            if (!window.matchMedia) return;
            var query = matchMedia(QUERY);
            var update = function () { show(query.matches); };
            if (query.addEventListener) {
                query.addEventListener('change', update);
            } else if (query.addListener) {
                query.addListener(update);
            }
            update();
            lockUpright();
        },
    };
})();
