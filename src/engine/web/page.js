// The page side of the browser build: what the engine's web back end (WebPage.cpp) calls, and
// the page's events it hands back through the exported merrow_page_* functions. Linked with
// --js-library; the page itself only provides the canvas and the Module object.

mergeInto(LibraryManager.library, {
  // A JavaScript string copied onto the wasm heap; the caller frees it.
  $merrowString__deps: ['malloc'],
  $merrowString: function (s) {
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  },

  // The message overlay: one element, made on first use, over the canvas; a tap or a key
  // closes it. The game goes on underneath.
  $merrowOverlay: function (title, text) {
    var box = document.getElementById('merrow-overlay');
    if (!box) {
      box = document.createElement('div');
      box.id = 'merrow-overlay';
      box.setAttribute('role', 'dialog');
      box.setAttribute('aria-modal', 'true');
      box.style.cssText =
        'position:fixed;inset:0;z-index:1000;display:flex;align-items:center;' +
        'justify-content:center;background:rgba(0,0,0,0.55);touch-action:none;' +
        'font-family:system-ui,sans-serif;outline:none;';
      var card = document.createElement('div');
      card.style.cssText =
        'background:#fff;color:#222;border-radius:16px;padding:20px 24px;min-width:240px;' +
        'max-width:80vw;max-height:80vh;overflow:auto;box-shadow:0 8px 32px rgba(0,0,0,0.4);';
      var h = document.createElement('h2');
      h.style.cssText = 'margin:0 0 12px 0;font-size:20px;';
      var p = document.createElement('div');
      p.style.cssText = 'white-space:pre-wrap;font-size:16px;line-height:1.5;' +
        'font-variant-numeric:tabular-nums;';
      card.appendChild(h);
      card.appendChild(p);
      box.appendChild(card);
      // The key that closes the box goes no further: the game's back key must not act on the
      // screen underneath as well.
      var close = function (e) {
        e.preventDefault();
        e.stopPropagation();
        box.style.display = 'none';
      };
      box.addEventListener('pointerup', close);
      box.addEventListener('keydown', close);
      box.tabIndex = -1;
      document.body.appendChild(box);
    }
    box.firstChild.childNodes[0].textContent = title;
    box.firstChild.childNodes[1].textContent = text;
    box.style.display = 'flex';
    box.focus();
  },

  // Whether a page overlay is open, and closes it: the back button closes it before it reaches
  // the game.
  $merrowCloseOverlay: function () {
    var box = document.getElementById('merrow-overlay');
    if (!box || box.style.display === 'none') return false;
    box.style.display = 'none';
    return true;
  },

  merrow_js_prepare_page__deps: ['$merrowString', '$merrowOverlay', '$merrowCloseOverlay',
                                 'free'],
  merrow_js_prepare_page: function (width, height) {
    var canvas = Module['canvas'] || document.getElementById('canvas');
    var root = document.documentElement;
    var body = document.body;
    // The page never scrolls, zooms or pulls to refresh while playing.
    root.style.height = '100%';
    root.style.overflow = 'hidden';
    root.style.overscrollBehavior = 'none';
    body.style.margin = '0';
    body.style.height = '100%';
    body.style.overflow = 'hidden';
    body.style.overscrollBehavior = 'none';
    var s = canvas.style;
    s.display = 'block';
    s.touchAction = 'none';
    s.userSelect = 'none';
    s.webkitUserSelect = 'none';
    s.webkitTapHighlightColor = 'transparent';
    s.outline = 'none';
    if (width > 0 && height > 0) {
      s.position = 'relative';
      s.width = width + 'px';
      s.height = height + 'px';
      s.margin = '0 auto';
    } else {
      // The canvas follows the viewport within its safe area (page.css), clear of a phone's
      // status bar, notch and home indicator; the game keeps its portrait board inside it.
      canvas.classList.add('merrow-fill');
    }
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
    document.addEventListener('touchmove', function (e) {
      if (e.target === canvas) e.preventDefault();
    }, { passive: false });

    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(function (granted) {
        if (!granted) {
          console.log('merrow: persistent storage not granted; the browser may clear the ' +
                      'saved game when it runs out of room');
        }
      }, function () {});
    }

    // Hidden is the application going to the background: the game is saved at once, inside
    // the event, because a hidden page may be closed without another frame. The page held
    // sideways on a phone (sideways.js) and the game given up to another tab (tabs.js) are away
    // the same way.
    // A page that stays in sight (sideways, or given up) also stops its frames, so that the
    // game's clock stands still as in the background.
    var away = Module['merrowAwayFrom'] = Module['merrowAwayFrom'] || {};
    var told = false;
    var loopPaused = false;
    var update = function () {
      if (!Module['merrowStarted']) return;
      var nowAway = !!(away.hidden || away.sideways || away.stopped);
      if (nowAway !== told) {
        told = nowAway;
        _merrow_page_visibility(nowAway ? 1 : 0);
      }
      var still = !!(away.sideways || away.stopped);
      var loop = Module['merrowLoop'];
      if (still && !loopPaused && loop) {
        loopPaused = true;
        loop.pause();
      } else if (!still && loopPaused) {
        loopPaused = false;
        loop.resume();
      }
    };
    Module['merrowAway'] = update;
    var visibility = function (nowHidden) {
      away.hidden = nowHidden;
      update();
    };
    document.addEventListener('visibilitychange', function () {
      visibility(document.visibilityState === 'hidden');
    });
    window.addEventListener('pagehide', function () { visibility(true); });
    window.addEventListener('pageshow', function () {
      visibility(document.visibilityState === 'hidden');
    });
    away.hidden = document.visibilityState === 'hidden';

    // Another tab takes the game: this one saves what it holds unless the other has written
    // already, stops its frames and its sound, and writes nothing from then on.
    Module['merrowStop'] = function (save) {
      if (Module['merrowStopped']) return;
      if (!save) Module['merrowStopped'] = true;
      away.stopped = true;
      update();
      Module['merrowStopped'] = true;
      var audio = Module['merrowAudioContext'];
      if (audio && audio.state === 'running') audio.suspend().catch(function () {});
    };

    // The browser's back button or gesture is the back key: an entry of our own sits on top of
    // the page's, and going back from it comes back here as a back press. A reload keeps the
    // entry it is on. On the menu back leaves the page, as a web player expects: the game says
    // so, and the page steps back past its own entry instead of making it again. A page
    // overlay that is open takes the back itself and closes.
    // WebKit's back button skips an entry made without a user's gesture for good, even after
    // later taps: the entry is made at the player's first tap or key instead of at the start,
    // and one made again without a gesture (a back press long after the last tap) is made anew
    // at the next one, over a base entry of its own.
    var ours = function () { return history.state && history.state.merrow === 1; };
    var active = function () {
      return !navigator.userActivation || navigator.userActivation.isActive;
    };
    var weak = false;
    var push = function () {
      if (ours()) return;
      history.pushState({ merrow: 1 }, '');
      weak = !active();
    };
    var gesture = function () {
      if (!active()) return;
      if (!ours()) {
        push();
      } else if (weak) {
        history.replaceState({ merrowBase: 1 }, '');
        history.pushState({ merrow: 1 }, '');
        weak = false;
      }
    };
    try {
      if (!ours()) {
        history.replaceState({ merrowBase: 1 }, '');
        if (active()) push();
      }
      window.addEventListener('popstate', function () {
        if (ours()) return;
        if (!merrowCloseOverlay() && !Module['merrowStopped'] && _merrow_page_back()) {
          history.back();
          return;
        }
        push();
      });
      ['pointerdown', 'pointerup', 'touchend', 'click', 'keydown'].forEach(function (type) {
        window.addEventListener(type, gesture, true);
      });
    } catch (e) {
      console.log('merrow: the back button is not available here (' + e + ')');
    }

    Module['merrowOverlay'] = merrowOverlay;

    // The test hook: the state as the script command `dump` writes it.
    window.merrow = {
      dump: function () {
        var p = _merrow_page_dump();
        var text = UTF8ToString(p);
        _free(p);
        try {
          return JSON.parse(text);
        } catch (e) {
          return text;
        }
      },
    };
  },

  // One script command, on a page opened for tests only.
  merrow_js_offer_run__deps: ['$merrowString', 'free'],
  merrow_js_offer_run: function () {
    window.merrow.run = function (line) {
      var arg = merrowString(String(line));
      var p = _merrow_page_run(arg);
      _free(arg);
      var text = UTF8ToString(p);
      _free(p);
      return text;
    };
  },

  merrow_js_screen_size: function (width, height) {
    var s = window.screen || {};
    HEAP32[width >> 2] = Math.floor(s.width || 0);
    HEAP32[height >> 2] = Math.floor(s.height || 0);
  },

  merrow_js_query__deps: ['$merrowString'],
  merrow_js_query: function () {
    var pairs = [];
    try {
      new URLSearchParams(window.location.search).forEach(function (value, key) {
        pairs.push([key, value]);
      });
    } catch (e) {
    }
    return merrowString(JSON.stringify(pairs));
  },

  merrow_js_language__deps: ['$merrowString'],
  merrow_js_language: function () {
    return merrowString(navigator.language || '');
  },

  merrow_js_started: function () {
    Module['merrowStarted'] = true;
    Module['merrowAway']();
  },

  merrow_js_touch_screen: function () {
    return (navigator.maxTouchPoints > 0 ||
            (window.matchMedia && matchMedia('(pointer: coarse)').matches)) ? 1 : 0;
  },

  merrow_js_console: function (text, warning) {
    if (warning) {
      console.warn(UTF8ToString(text));
    } else {
      console.log(UTF8ToString(text));
    }
  },

  // 1 found, 0 missing, -1 storage off or refused (reading it throws then).
  merrow_js_storage_read__deps: ['$merrowString'],
  merrow_js_storage_read: function (key, status) {
    var value = null;
    try {
      value = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
      HEAP32[status >> 2] = -1;
      return 0;
    }
    if (value === null) {
      HEAP32[status >> 2] = 0;
      return 0;
    }
    HEAP32[status >> 2] = 1;
    return merrowString(value);
  },

  // setItem either stores the whole value or throws and leaves the item as it was. A tab that
  // gave the game up to another writes nothing more: what it holds is older.
  merrow_js_storage_write: function (key, value) {
    if (Module['merrowStopped']) return 1;
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  merrow_js_overlay__deps: ['$merrowOverlay'],
  merrow_js_overlay: function (title, text) {
    merrowOverlay(UTF8ToString(title), UTF8ToString(text));
  },

  // With noopener the browser returns no window even when it opened the tab, so only a throw
  // is known to fail.
  merrow_js_open_tab: function (url) {
    try {
      window.open(UTF8ToString(url), '_blank', 'noopener');
      return 1;
    } catch (e) {
      return 0;
    }
  },

  merrow_js_share__deps: ['$merrowOverlay'],
  merrow_js_share: function (text, png, size, name, savedTitle, pictureNotice, textNotice) {
    var t = UTF8ToString(text);
    var fileName = UTF8ToString(name);
    var title = UTF8ToString(savedTitle);
    var pictureSaved = UTF8ToString(pictureNotice);
    var textCopied = UTF8ToString(textNotice);
    var blob = size > 0 ? new Blob([HEAPU8.slice(png, png + size)], { type: 'image/png' }) : null;
    // Calls `done` with whether the text reached the clipboard.
    var copyText = function (done) {
      var byCommand = function () {
        var area = document.createElement('textarea');
        area.value = t;
        area.style.cssText = 'position:fixed;left:-1000px;top:0;opacity:0;';
        document.body.appendChild(area);
        area.select();
        var copied = false;
        try { copied = !!document.execCommand('copy'); } catch (e) {}
        area.remove();
        done(copied);
      };
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(t).then(function () { done(true); }, byCommand);
      } else {
        byCommand();
      }
    };
    var fallback = function () {
      if (blob) {
        var url = URL.createObjectURL(blob);
        var a = document.createElement('a');
        a.href = url;
        a.download = fileName;
        a.style.display = 'none';
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
      }
      // The player is told where each went: the picture to the downloads, the text to the
      // clipboard (when the browser let it).
      copyText(function (copied) {
        var lines = [];
        if (blob) lines.push(pictureSaved);
        if (copied && t) lines.push(textCopied);
        if (lines.length) merrowOverlay(title, lines.join('\n\n'));
      });
    };
    var data = { text: t };
    if (blob) {
      data.files = [new File([blob], fileName, { type: 'image/png' })];
    }
    var offered = false;
    try {
      offered = !!navigator.share && (!navigator.canShare || navigator.canShare(data));
    } catch (e) {
    }
    if (!offered) {
      fallback();
      return;
    }
    navigator.share(data).catch(function (e) {
      // The player closing the share sheet is no failure.
      if (!e || e.name !== 'AbortError') fallback();
    });
  },

  // The game's data files, which the page fetched (Module.merrowData, Module.merrowLateData:
  // ArrayBuffers): a file's size, or -1 when the page has none; then the file copied onto the
  // heap once, where the game keeps it, and let go of on the page.
  merrow_js_file_size: function (key) {
    var data = Module[UTF8ToString(key)];
    return data ? data.byteLength : -1;
  },

  merrow_js_file_take: function (key, into) {
    var name = UTF8ToString(key);
    HEAPU8.set(new Uint8Array(Module[name]), into);
    Module[name] = null;
  },

  // From now on the page hands a late file over at once (Module.merrowPlaceLate), the game
  // having started.
  merrow_js_late_taken: function () {
    Module['merrowPlaceLate'] = function () { _merrow_page_late_files(); };
  },

  // A named point of the start for the page's performance timeline ("merrow:" + name).
  merrow_js_mark: function (name) {
    if (window.performance && performance.mark) performance.mark('merrow:' + UTF8ToString(name));
  },

  merrow_js_first_frame: function () {
    window.merrowFirstFrame = performance.now();
    if (Module['onMerrowReady']) Module['onMerrowReady']();
  },
});
