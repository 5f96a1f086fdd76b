// One tab plays at a time: the game's record lives in one storage item that each tab rewrites
// whole, so a second tab playing beside the first would write back what the first had changed.
// The tab that holds the lock (Web Locks, until the page is left) plays; another tab, or the
// installed app beside a tab, waits behind a card that says so, with a button to play there.
// That button asks the playing tab to give the game up: it saves, stops and lets the lock go,
// and only then does the asking tab start, reading what the other one wrote (a tab that had
// played before starts afresh by reloading). Where Web Locks are missing, the playing tab
// writes a heartbeat to storage and the others watch it through the storage event.
window.merrowTabs = (function () {
    'use strict';
    var LOCK = 'merrow.game';
    var ASK = 'merrow.tab.ask';
    var BEAT = 'merrow.tab';
    var PREFS = 'merrow.prefs';
    var BEAT_MS = 1000;
    var STALE_MS = 3500;
    var id = Math.random().toString(36).slice(2) + '-' + Date.now().toString(36);
    var locks = !!(navigator.locks && navigator.locks.request);
    var state = 'waiting';  // then 'owner', or 'stopped' once it gave the game up
    var ran = false;
    var start = null;
    var release = null;
    var beat = 0;
    var channel = null;
    var box = null;
    var waiting = false;

    function showCard(on) {
        if (!box && on) {
            box = document.createElement('div');
            box.id = 'merrow-tabs';
            box.className = 'merrow-page-card';
            box.setAttribute('role', 'dialog');
            var inner = document.createElement('div');
            var text = document.createElement('p');
            text.textContent = window.merrowText('txtPageOtherWindow');
            var button = document.createElement('button');
            button.type = 'button';
            button.textContent = window.merrowText('txtPagePlayHere');
            button.addEventListener('click', function () {
                button.disabled = true;
                playHere();
            });
            inner.appendChild(text);
            inner.appendChild(button);
            box.appendChild(inner);
            document.body.appendChild(box);
        }
        if (box) {
            box.hidden = !on;
            box.querySelector('button').disabled = false;
        }
    }

    function own() {
        if (ran) {
            // What this page holds in memory is older than what the other tab saved.
            window.location.reload();
            return;
        }
        ran = true;
        state = 'owner';
        showCard(false);
        if (start) start();
    }

    // `save` is false when another tab has taken the game already: what this one holds is older
    // and must not be written over it.
    function stop(save) {
        if (state !== 'owner') return;
        state = 'stopped';
        var m = window.Module;
        if (m && m.merrowStop) {
            m.merrowStop(save);
        } else if (m) {
            // Not started yet: it starts stopped, and writes nothing.
            (m.merrowAwayFrom = m.merrowAwayFrom || {}).stopped = true;
            m.merrowStopped = true;
        }
        if (beat) {
            clearInterval(beat);
            beat = 0;
            if (save) {
                try { localStorage.removeItem(BEAT); } catch (e) { /* nothing held */ }
            }
        }
        showCard(true);
        if (release) {
            release();
            release = null;
        }
    }

    function ask() {
        if (channel) channel.postMessage({ask: id});
        try {
            localStorage.setItem(ASK, id + ' ' + Date.now());
        } catch (e) {
            // storage refused: the channel alone carries the request
        }
    }

    function request(ifAvailable) {
        navigator.locks.request(LOCK, ifAvailable ? {ifAvailable: true} : {}, function (lock) {
            if (!lock) {
                wait();
                // A reload finds its own earlier page still holding the lock for a moment.
                setTimeout(function () {
                    if (state === 'waiting') showCard(true);
                }, 300);
                return null;
            }
            waiting = false;
            own();
            return new Promise(function (resolve) { release = resolve; });
        }).catch(function (e) {
            console.warn('merrow: Web Locks refused (' + e + '); this tab plays without ' +
                'guarding against another');
            own();
        });
    }

    // A page that leaves lets the lock go as it goes: WebKit loads a page again and again while
    // the page it replaces (a reload) still holds the lock. The game is saved first, inside the
    // event, so that a tab that takes the lock next reads what this one held.
    function leave() {
        if (state !== 'owner' || !release) return;
        var m = window.Module;
        if (m && m.merrowAway && m.merrowAwayFrom) {
            m.merrowAwayFrom.hidden = true;
            m.merrowAway();
        }
        release();
        release = null;
    }

    // Back from the back-forward cache: the lock is taken again, unless another tab took the
    // game meanwhile, whose record is newer than what this page holds.
    function comeBack() {
        if (state !== 'owner' || release) return;
        navigator.locks.request(LOCK, {ifAvailable: true}, function (lock) {
            if (!lock) {
                stop(false);
                return null;
            }
            return new Promise(function (resolve) { release = resolve; });
        }).catch(function () {});
    }

    function readBeat() {
        try {
            return JSON.parse(localStorage.getItem(BEAT) || 'null');
        } catch (e) {
            return null;
        }
    }

    function free(b) {
        return !b || typeof b.id !== 'string' || b.id === id || !(Date.now() - b.time < STALE_MS);
    }

    function takeBeat() {
        var write = function () {
            try {
                localStorage.setItem(BEAT, JSON.stringify({id: id, time: Date.now()}));
            } catch (e) {
                // storage refused: nothing to guard, nothing to lose
            }
        };
        write();
        beat = setInterval(write, BEAT_MS);
        waiting = false;
        own();
    }

    // Waits for the game: a tab that never played takes it as soon as it is free (the other
    // tab closed, or reloading); a tab that gave it up waits only when its player asks again.
    function wait() {
        if (waiting) return;
        waiting = true;
        if (locks) {
            request(false);
            return;
        }
        var poll = setInterval(function () {
            if (free(readBeat())) {
                clearInterval(poll);
                takeBeat();
            }
        }, 250);
    }

    function playHere() {
        ask();
        wait();
    }

    function listen() {
        try {
            channel = new BroadcastChannel('merrow.tabs');
            channel.onmessage = function (e) {
                if (e.data && e.data.ask && e.data.ask !== id) stop(true);
            };
        } catch (e) {
            // the storage event alone
        }
        window.addEventListener('storage', function (e) {
            if (state !== 'owner') return;
            if (e.key === ASK && e.newValue && e.newValue.split(' ')[0] !== id) {
                stop(true);
            } else if (e.key === PREFS || (e.key === BEAT && !free(readBeat()))) {
                // Another tab plays already (a heartbeat that went stale in the background).
                stop(false);
            }
        });
    }

    return {
        // Holds back the game's start until this tab may play.
        gate: function (module) {
            listen();
            if (locks) {
                request(true);
                window.addEventListener('pagehide', leave);
                window.addEventListener('pageshow', function (e) {
                    if (e.persisted) comeBack();
                });
            } else {
                console.log('merrow: this browser has no Web Locks; a heartbeat in storage ' +
                    'keeps the game to one tab');
                if (free(readBeat())) {
                    takeBeat();
                } else {
                    showCard(true);
                    wait();
                }
                // A reload must not find its own heartbeat still fresh.
                window.addEventListener('pagehide', function () {
                    if (state === 'owner') {
                        try { localStorage.removeItem(BEAT); } catch (e) { /* none held */ }
                    }
                });
            }
            module.preRun.push(function () {
                if (state === 'owner') return;
                module.addRunDependency('merrow-tab');
                start = function () {
                    start = null;
                    module.removeRunDependency('merrow-tab');
                };
            });
        },
    };
})();
