// The browser's own drawing, text, pictures, input and frame loop for the engine's web back end
// (WebRenderer.cpp, WebWindow.cpp, WebLoop.cpp). Everything is drawn on the page's canvas with
// Canvas 2D: shapes as paths, pictures and texts as canvases of their own made once and copied.
// Linked with --js-library beside page.js.

mergeInto(LibraryManager.library, {
  // What the back end keeps on the page: the canvas and its context, the canvases made for
  // pictures and texts by handle (0 is none), the SVG pictures by path, the context texts are
  // measured with, and the input waiting for the next frame.
  $merrowGfx: {
    canvas: null,
    ctx: null,
    // Shapes drawn as pictures (see merrowShapePicture): by look and size, the picture, or
    // null for one asked for once so far; made at first use.
    shapes: null,
    surfaces: [null],
    freeHandles: [],
    svgs: {},
    measure: null,
    lineHeight: 0,
    ascent: 0,
    fontHint: '',
    events: [],
    resized: true,
    exposed: false,
    wake: null,
    renderer: undefined,
  },

  $merrowSurface: function (w, h) {
    var c;
    if (typeof OffscreenCanvas === 'function') {
      c = new OffscreenCanvas(w, h);
    } else {
      c = document.createElement('canvas');
      c.width = w;
      c.height = h;
    }
    return c;
  },

  $merrowKeep__deps: ['$merrowGfx'],
  $merrowKeep: function (surface) {
    var g = merrowGfx;
    var id = g.freeHandles.length ? g.freeHandles.pop() : g.surfaces.length;
    g.surfaces[id] = surface;
    return id;
  },

  $merrowCss: function (rgb) {
    return '#' + (0x1000000 | (rgb & 0xFFFFFF)).toString(16).slice(1);
  },

  // The canvas's 2D context, and the page's input turned into the engine's: the primary pointer
  // (mouse, first finger, pen) and further fingers, in the canvas's own pixels; Escape is the
  // back key. A coarse ratio of canvas to CSS pixels is read at each event, as the drawable
  // follows the page's size.
  merrow_gfx_open__deps: ['$merrowGfx'],
  merrow_gfx_open: function () {
    var g = merrowGfx;
    var canvas = Module['canvas'] || document.getElementById('canvas');
    var ctx = canvas.getContext('2d', {alpha: false});
    if (!ctx) return 0;
    g.canvas = canvas;
    g.ctx = ctx;
    // The page's WebGL probe names the browser's renderer when it answers, which may be after
    // the screen has gone still: the drawable is then sized again for its pixel budget.
    var named = Module['merrowRenderer'];
    try {
      Object.defineProperty(Module, 'merrowRenderer', {
        configurable: true,
        get: function () { return named; },
        set: function (v) {
          named = v;
          if (g.wake) g.wake();
        },
      });
    } catch (e) {
      // a page that fixed the property: its value is read at each size
    }
    g.measure = merrowSurface(1, 1).getContext('2d');
    var push = function (type, id, e) {
      var box = canvas.getBoundingClientRect();
      var sx = box.width > 0 ? canvas.width / box.width : 1;
      var sy = box.height > 0 ? canvas.height / box.height : 1;
      g.events.push(type, id, (e.clientX - box.left) * sx, (e.clientY - box.top) * sy);
      if (g.wake) g.wake();
    };
    var fingers = {};
    var down = function (e) {
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      try { canvas.setPointerCapture(e.pointerId); } catch (x) {}
      fingers[e.pointerId] = e.isPrimary ? 0 : e.pointerId + 1;
      push(1, fingers[e.pointerId], e);
    };
    var move = function (e) {
      if (e.pointerId in fingers) {
        push(2, fingers[e.pointerId], e);
      } else if (e.pointerType === 'mouse') {
        push(2, 0, e);
      }
    };
    var up = function (type) {
      return function (e) {
        if (!(e.pointerId in fingers)) return;
        push(type, fingers[e.pointerId], e);
        delete fingers[e.pointerId];
      };
    };
    canvas.addEventListener('pointerdown', down);
    canvas.addEventListener('pointermove', move);
    canvas.addEventListener('pointerup', up(3));
    canvas.addEventListener('pointercancel', up(4));
    window.addEventListener('keydown', function (e) {
      if (e.key === 'Escape' && !e.repeat) {
        g.events.push(5, 0, 0, 0);
        if (g.wake) g.wake();
      }
    });
    var resize = function () {
      g.resized = true;
      if (g.wake) g.wake();
    };
    window.addEventListener('resize', resize);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', resize);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'visible') {
        g.exposed = true;
        if (g.wake) g.wake();
      }
    });
    return 1;
  },

  // The input since the last call, four floats an event (type, finger, x, y), at most `most`
  // events; what does not fit waits for the next call.
  merrow_gfx_take_events__deps: ['$merrowGfx'],
  merrow_gfx_take_events: function (out, most) {
    var q = merrowGfx.events;
    var n = Math.min(most, q.length >> 2);
    for (var i = 0; i < n * 4; i++) HEAPF32[(out >> 2) + i] = q[i];
    q.splice(0, n * 4);
    return n;
  },

  // When the page's size changed (or on the first call): the canvas's CSS size and the
  // device's pixel ratio into out[0..2], and 1; otherwise 0. A page shown again after being
  // hidden returns 2 (its picture may have been dropped).
  merrow_gfx_layout__deps: ['$merrowGfx'],
  merrow_gfx_layout: function (out) {
    var g = merrowGfx;
    // The page's WebGL probe may name the renderer after the first frames: its pixel budget
    // then applies.
    var named = Module['merrowRenderer'];
    if (named !== g.renderer) {
      g.renderer = named;
      g.resized = true;
    }
    if (!g.resized) {
      if (!g.exposed) return 0;
      g.exposed = false;
      return 2;
    }
    g.resized = false;
    var box = g.canvas.getBoundingClientRect();
    HEAPF64[(out >> 3)] = box.width;
    HEAPF64[(out >> 3) + 1] = box.height;
    HEAPF64[(out >> 3) + 2] = (typeof devicePixelRatio === 'number' && devicePixelRatio) || 1;
    return 1;
  },

  // The renderer the page's WebGL probe found ("" when the browser hides it or has no WebGL);
  // *known is 0 while the probe has not answered. The caller frees the name.
  merrow_gfx_renderer__deps: ['$merrowGfx', '$merrowString'],
  merrow_gfx_renderer: function (known) {
    HEAP32[known >> 2] = typeof Module['merrowRenderer'] === 'string' ? 1 : 0;
    return merrowString(merrowGfx.renderer || '');
  },

  merrow_gfx_set_size__deps: ['$merrowGfx'],
  merrow_gfx_set_size: function (w, h) {
    var c = merrowGfx.canvas;
    if (c.width !== w) c.width = w;
    if (c.height !== h) c.height = h;
  },

  // A frame: drawn whole, or (clip) within an area only, the rest of the canvas keeping the
  // last frame's pixels.
  merrow_gfx_begin__deps: ['$merrowGfx', '$merrowCss'],
  merrow_gfx_begin: function (rgb, clip, x0, y0, x1, y1) {
    var ctx = merrowGfx.ctx;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = merrowCss(rgb);
    if (clip) {
      ctx.beginPath();
      ctx.rect(x0, y0, x1 - x0, y1 - y0);
      ctx.clip();
      ctx.fillRect(x0, y0, x1 - x0, y1 - y0);
    } else {
      ctx.fillRect(0, 0, merrowGfx.canvas.width, merrowGfx.canvas.height);
    }
  },

  merrow_gfx_end__deps: ['$merrowGfx'],
  merrow_gfx_end: function () {
    merrowGfx.ctx.restore();
  },

  // A shape at its place (centre, size, clockwise degrees): 0 rectangle, 1 rounded rectangle
  // (param: corner radius over the shorter side), 2 disc, 3 ring (param: line over the
  // shorter side), as the desktop's textures of them are. A curved shape at a size it keeps is
  // copied from a picture of it: software rasterisers draw a path at a high cost a call, and a
  // frame of pictures alone is drawn in few calls.
  merrow_gfx_shape__deps: ['$merrowGfx', '$merrowCss', '$merrowShapePath',
                           '$merrowShapePicture'],
  merrow_gfx_shape: function (kind, param, rgb, alpha, cx, cy, w, h, angle) {
    var ctx = merrowGfx.ctx;
    var rad = angle * Math.PI / 180;
    var c = Math.cos(rad), s = Math.sin(rad);
    ctx.globalAlpha = alpha;
    if (kind !== 0) {
      var picture = merrowShapePicture(kind, param, rgb, w, h);
      if (picture) {
        ctx.setTransform(c, s, -s, c, cx, cy);
        ctx.drawImage(picture.canvas, -picture.w / 2, -picture.h / 2, picture.w, picture.h);
        return;
      }
    }
    ctx.setTransform(c, s, -s, c, cx, cy);
    ctx.fillStyle = merrowCss(rgb);
    if (kind === 0) {
      ctx.fillRect(-w / 2, -h / 2, w, h);
      return;
    }
    merrowShapePath(ctx, kind, param, w, h);
    ctx.fill();
  },

  // The path of a curved shape of w x h centred on the origin.
  $merrowShapePath: function (ctx, kind, param, w, h) {
    var m = Math.min(w, h);
    ctx.beginPath();
    if (kind === 1) {
      var r = Math.max(0, Math.min(param * m, m / 2));
      var x = -w / 2, y = -h / 2;
      ctx.moveTo(x + r, y);
      ctx.arcTo(x + w, y, x + w, y + h, r);
      ctx.arcTo(x + w, y + h, x, y + h, r);
      ctx.arcTo(x, y + h, x, y, r);
      ctx.arcTo(x, y, x + w, y, r);
      ctx.closePath();
    } else if (kind === 2) {
      ctx.arc(0, 0, m / 2, 0, 2 * Math.PI);
    } else {
      var t = Math.min(Math.max(1, param * m), m / 2);
      ctx.arc(0, 0, m / 2, 0, 2 * Math.PI);
      ctx.arc(0, 0, m / 2 - t, 0, 2 * Math.PI, true);
    }
  },

  // A picture of a curved shape at this look and size (in whole pixels, a pixel of margin for
  // the edge's smoothing), once it is asked for a second time: a size that an animation passes
  // through once is drawn as a path, not made a picture for one frame. Null until then. The
  // least recently used go past a few hundred.
  $merrowShapePicture__deps: ['$merrowGfx', '$merrowSurface', '$merrowShapePath', '$merrowCss'],
  $merrowShapePicture: function (kind, param, rgb, w, h) {
    var shapes = merrowGfx.shapes || (merrowGfx.shapes = new Map());
    var key = kind + ',' + param + ',' + rgb + ',' + w + ',' + h;
    var entry = shapes.get(key);
    if (entry === undefined) {
      shapes.set(key, null);
    } else {
      shapes.delete(key);
      if (entry === null) {
        var pw = Math.ceil(w) + 2, ph = Math.ceil(h) + 2;
        var surface = merrowSurface(pw, ph);
        var g = surface.getContext('2d');
        g.translate(pw / 2, ph / 2);
        g.fillStyle = merrowCss(rgb);
        merrowShapePath(g, kind, param, w, h);
        g.fill();
        entry = {canvas: surface, w: pw, h: ph};
      }
      shapes.set(key, entry);
    }
    if (shapes.size > 512) shapes.delete(shapes.keys().next().value);
    return entry;
  },

  // A picture or a text made earlier, stretched to its place; `mirrored` flips it left to right
  // about its centre (a backdrop's copies meet their neighbours in a reflection of the same
  // edge).
  merrow_gfx_draw__deps: ['$merrowGfx'],
  merrow_gfx_draw: function (handle, alpha, cx, cy, w, h, angle, mirrored) {
    var g = merrowGfx;
    var surface = g.surfaces[handle];
    if (!surface) return;
    var ctx = g.ctx;
    if (angle === 0 && !mirrored) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
    } else {
      var rad = angle * Math.PI / 180;
      var c = Math.cos(rad), s = Math.sin(rad);
      var flip = mirrored ? -1 : 1;
      ctx.setTransform(flip * c, flip * s, -s, c, cx, cy);
      cx = 0;
      cy = 0;
    }
    ctx.globalAlpha = alpha;
    ctx.drawImage(surface, cx - w / 2, cy - h / 2, w, h);
  },

  merrow_gfx_release__deps: ['$merrowGfx'],
  merrow_gfx_release: function (handle) {
    var g = merrowGfx;
    if (handle > 0 && g.surfaces[handle]) {
      g.surfaces[handle] = null;
      g.freeHandles.push(handle);
    }
  },

  // An SVG picture of the game's files, decoded by the browser from its `size` bytes at `bytes`
  // on the heap: 1 ready, 0 still decoding (the decoding starts at the first ask, the only one
  // that reads the bytes), -1 it cannot be read (said once on the console). A frame that drew
  // one still decoding is not settled, so the frame loop runs until it arrives.
  //
  // A late picture's stand-in (its outer element and a marker, until the page has placed the
  // late file) decodes as a blank picture of its size; the surfaces made of it are noted, so
  // that they are drawn again with the picture once it is placed (merrow_gfx_svg_placed).
  // `done`, if given, is called once the state is known.
  $merrowSvgDecode: function (path, bytes, size, entry, done) {
    var fail = function (why) {
      entry.state = -1;
      console.warn('merrow: the picture ' + path + ' cannot be shown (' + why + '); drawn blank');
      if (done) done();
    };
    try {
      var view = HEAPU8.subarray(bytes, bytes + size);
      var standIn = size < 512 &&
          new TextDecoder().decode(view).indexOf('<!--merrow-late-->') >= 0;
      // (the Blob takes its copy at once: the heap may move once the call is over)
      var url = URL.createObjectURL(new Blob([view], {type: 'image/svg+xml'}));
      var img = new Image();
      img.src = url;
      img.decode().then(function () {
        URL.revokeObjectURL(url);
        entry.img = img;
        entry.state = 1;
        entry.drawn = standIn ? [] : null;
        if (done) done();
      }, function (e) {
        URL.revokeObjectURL(url);
        fail(e && e.message ? e.message : 'not a picture');
      });
    } catch (e) {
      fail(e && e.message ? e.message : String(e));
    }
  },

  merrow_gfx_svg__deps: ['$merrowGfx', '$merrowSvgDecode'],
  merrow_gfx_svg: function (pathPtr, bytes, size) {
    var g = merrowGfx;
    var path = UTF8ToString(pathPtr);
    var entry = g.svgs[path];
    if (entry) return entry.state;
    entry = g.svgs[path] = {state: 0, img: null, drawn: null};
    merrowSvgDecode(path, bytes, size, entry);
    return 0;
  },

  // Draws a decoded picture on a surface at w x h with its colours multiplied by `rgb`.
  $merrowSvgDraw__deps: ['$merrowCss'],
  $merrowSvgDraw: function (surface, img, w, h, rgb) {
    var g = surface.getContext('2d');
    g.clearRect(0, 0, w, h);
    g.drawImage(img, 0, 0, w, h);
    if ((rgb & 0xFFFFFF) !== 0xFFFFFF) {
      g.globalCompositeOperation = 'multiply';
      g.fillStyle = merrowCss(rgb);
      g.fillRect(0, 0, w, h);
      g.globalCompositeOperation = 'destination-in';
      g.drawImage(img, 0, 0, w, h);
      g.globalCompositeOperation = 'source-over';
    }
  },

  // A decoded SVG picture rasterised at w x h with its colours multiplied by `rgb`; the handle,
  // or 0.
  merrow_gfx_svg_raster__deps: ['$merrowGfx', '$merrowSurface', '$merrowKeep', '$merrowSvgDraw'],
  merrow_gfx_svg_raster: function (pathPtr, w, h, rgb) {
    var entry = merrowGfx.svgs[UTF8ToString(pathPtr)];
    if (!entry || entry.state !== 1) return 0;
    var surface = merrowSurface(w, h);
    merrowSvgDraw(surface, entry.img, w, h, rgb);
    if (entry.drawn) entry.drawn.push({surface: surface, w: w, h: h, rgb: rgb});
    return merrowKeep(surface);
  },

  // A late picture has been put over its stand-in (`size` bytes at `bytes`): one shown already
  // is decoded again and drawn over the surfaces made of its stand-in, then the whole canvas is
  // drawn again, as after the page was hidden.
  merrow_gfx_svg_placed__deps: ['$merrowGfx', '$merrowSvgDecode', '$merrowSvgDraw'],
  merrow_gfx_svg_placed: function (pathPtr, bytes, size) {
    var g = merrowGfx;
    var path = UTF8ToString(pathPtr);
    var old = g.svgs[path];
    if (!old || old.state === 0) {
      // Not asked yet, or its stand-in still decoding: asked again, it reads the picture.
      delete g.svgs[path];
      return;
    }
    if (!old.drawn) return;
    var entry = {state: 0, img: null, drawn: null};
    merrowSvgDecode(path, bytes, size, entry, function () {
      if (entry.state !== 1) return;
      old.img = entry.img;
      old.drawn.forEach(function (d) {
        // (a surface the game has let go of meanwhile is left alone)
        if (g.surfaces.indexOf(d.surface) > 0) merrowSvgDraw(d.surface, old.img, d.w, d.h, d.rgb);
      });
      old.drawn = null;
      g.exposed = true;
      if (g.wake) g.wake();
    });
  },

  // The CSS font of a text: the browser's own faces (the phone's system font, its CJK fonts in
  // the order the game's language prefers), a real bold where the system has one.
  $merrowFontName: function (pixels, bold, hint) {
    var cjk = {
      'ja': '"Hiragino Sans", "Hiragino Kaku Gothic ProN", "Noto Sans CJK JP", "Noto Sans JP", ' +
            '"Yu Gothic", Meiryo',
      'ko': '"Apple SD Gothic Neo", "Noto Sans CJK KR", "Noto Sans KR", "Malgun Gothic"',
      'zh-tw': '"PingFang TC", "Noto Sans CJK TC", "Noto Sans TC", "Microsoft JhengHei"',
      'zh-cn': '"PingFang SC", "Noto Sans CJK SC", "Noto Sans SC", "Microsoft YaHei"',
    }[hint] || '"PingFang SC", "Noto Sans CJK SC", "Hiragino Sans"';
    return (bold ? 'bold ' : '') + pixels + 'px system-ui, -apple-system, Roboto, ' +
        '"Noto Sans", "DejaVu Sans", ' + cjk + ', "WenQuanYi Micro Hei", sans-serif';
  },

  // The font texts are measured and written in from now on; sets the line height and ascent of
  // the size.
  merrow_text_font__deps: ['$merrowGfx', '$merrowFontName'],
  merrow_text_font: function (pixels, bold, hintPtr) {
    var g = merrowGfx;
    var hint = UTF8ToString(hintPtr);
    var font = merrowFontName(pixels, bold, hint);
    var m = g.measure;
    if (g.fontName !== font) {
      m.font = font;
      g.fontHint = hint;
      g.fontName = font;
      var probe = m.measureText('Hg\u4e2d');
      var asc = probe.fontBoundingBoxAscent;
      var desc = probe.fontBoundingBoxDescent;
      if (typeof asc !== 'number' || !(asc > 0)) {
        asc = pixels * 0.93;
        desc = pixels * 0.24;
      }
      g.ascent = asc;
      g.lineHeight = Math.max(1, Math.ceil(asc + desc));
    }
    return g.lineHeight;
  },

  merrow_text_measure__deps: ['$merrowGfx'],
  merrow_text_measure: function (ptr, length) {
    return Math.ceil(merrowGfx.measure.measureText(UTF8ToString(ptr, length)).width);
  },

  // How many characters of a text the browser's fonts have no glyph for. Each character is
  // written and compared with a character no font has, of as many hex digits: engines draw a
  // missing glyph as one empty box (Blink, WebKit) or as a box around the code's digits (Gecko),
  // so the two are alike in their ink's bounds and its frame, the box. Spaces draw nothing of
  // their own. Answers are kept by character.
  $merrowMissingGlyphs__deps: ['$merrowGfx', '$merrowSurface', '$merrowFontName'],
  $merrowMissingGlyphs: function (text, bold) {
    var g = merrowGfx;
    var S = 48;
    if (!g.glyphs) {
      g.glyphs = {};
      g.noGlyph = {};
      g.glyphCanvas = merrowSurface(S, S).getContext('2d', {willReadFrequently: true});
    }
    var c = g.glyphCanvas;
    // The ink of a character: its alpha, and the box that holds it.
    var ink = function (ch) {
      c.clearRect(0, 0, S, S);
      c.fillText(ch, 4, 36);
      var data = c.getImageData(0, 0, S, S).data;
      var box = {x0: S, y0: S, x1: -1, y1: -1};
      for (var y = 0; y < S; y++) {
        for (var x = 0; x < S; x++) {
          if (data[(y * S + x) * 4 + 3]) {
            box.x0 = Math.min(box.x0, x); box.x1 = Math.max(box.x1, x);
            box.y0 = Math.min(box.y0, y); box.y1 = Math.max(box.y1, y);
          }
        }
      }
      return {data: data, box: box};
    };
    // Within two pixels of the bounds, where a box's frame is drawn.
    var frame = function (box, x, y) {
      return x - box.x0 < 2 || box.x1 - x < 2 || y - box.y0 < 2 || box.y1 - y < 2;
    };
    var alike = function (a, none) {
      var b = a.box, n = none.box;
      if (n.x1 < 0 || b.x0 !== n.x0 || b.x1 !== n.x1 || b.y0 !== n.y0 || b.y1 !== n.y1) {
        return false;
      }
      for (var y = b.y0; y <= b.y1; y++) {
        for (var x = b.x0; x <= b.x1; x++) {
          var i = (y * S + x) * 4 + 3;
          if (frame(b, x, y) && a.data[i] !== none.data[i]) return false;
        }
      }
      return true;
    };
    // Characters no font has, by their number of hex digits (noncharacters and private use).
    var NONE = {4: 0xFFFF, 5: 0xFFFFD, 6: 0x10FFFD};
    var missing = [];
    var font = null;
    var chars = Array.from(text);
    for (var k = 0; k < chars.length; k++) {
      var ch = chars[k];
      var cp = ch.codePointAt(0);
      if (cp <= 0x20 || cp === 0x3000 || cp === 0xA0) continue;
      var key = (bold ? 'b' : 'r') + ch;
      if (!(key in g.glyphs)) {
        if (font === null) {
          font = merrowFontName(32, bold, g.fontHint);
          c.font = font;
          c.fillStyle = '#000';
        }
        var digits = Math.max(4, cp.toString(16).length);
        var noneKey = font + digits;
        if (!g.noGlyph[noneKey]) g.noGlyph[noneKey] = ink(String.fromCodePoint(NONE[digits]));
        g.glyphs[key] = alike(ink(ch), g.noGlyph[noneKey]);
      }
      if (g.glyphs[key]) missing.push(ch);
    }
    return missing;
  },

  merrow_text_missing__deps: ['$merrowMissingGlyphs'],
  merrow_text_missing: function (ptr, bold) {
    return merrowMissingGlyphs(UTF8ToString(ptr), bold).length;
  },

  // Lines (joined by "\n") written in the current font into a canvas of their own: each line
  // `lineHeight` below the last, placed by `align` (0 start, 1 centre, 2 end). The handle, or 0.
  // `into` (a handle, or 0) is a text's canvas of this size to write over: a text that changes
  // in place (a clock's second) then costs the page no new canvas and no garbage each time.
  merrow_text_render__deps: ['$merrowGfx', '$merrowSurface', '$merrowKeep', '$merrowCss'],
  merrow_text_render: function (ptr, width, height, rgb, align, into) {
    var g = merrowGfx;
    var lines = UTF8ToString(ptr).split('\n');
    var w = Math.max(1, width), h = Math.max(1, height);
    var surface = into > 0 ? g.surfaces[into] : null;
    var t;
    if (surface && surface.width === w && surface.height === h) {
      t = surface.getContext('2d');
      t.clearRect(0, 0, w, h);
    } else {
      // Kept in the page's memory: a text is small and written once a change, and a canvas
      // the GPU holds would cost its process a drawing pass of its own at each change.
      surface = merrowSurface(w, h);
      t = surface.getContext('2d', {willReadFrequently: true});
      into = 0;
    }
    t.font = g.fontName;
    t.fillStyle = merrowCss(rgb);
    t.textBaseline = 'alphabetic';
    t.textAlign = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
    var x = align === 0 ? 0 : align === 2 ? width : width / 2;
    for (var i = 0; i < lines.length; i++) {
      if (lines[i]) t.fillText(lines[i], x, i * g.lineHeight + g.ascent);
    }
    return into > 0 ? into : merrowKeep(surface);
  },

  // The frame on the canvas as PNG bytes on the heap (the caller frees them), their number at
  // `size`; 0 when the canvas cannot be read.
  merrow_gfx_png__deps: ['$merrowGfx', 'malloc'],
  merrow_gfx_png: function (size) {
    try {
      var url = merrowGfx.canvas.toDataURL('image/png');
      var text = atob(url.slice(url.indexOf(',') + 1));
      var p = _malloc(Math.max(1, text.length));
      if (!p) return 0;
      for (var i = 0; i < text.length; i++) HEAPU8[p + i] = text.charCodeAt(i);
      HEAP32[size >> 2] = text.length;
      return p;
    } catch (e) {
      return 0;
    }
  },

  // The frame loop: a frame at each animation frame while anything changes; when the game says
  // nothing will change for a while (merrow_loop_frame returns those seconds), no animation
  // frame is asked for until that time, an input event, the page shown again or a command of
  // the test hook. A page that is still thus draws, presents and wakes for nothing.
  merrow_loop_start__deps: ['$merrowGfx', '$merrowMissingGlyphs', 'merrow_loop_frame'],
  merrow_loop_start: function () {
    var g = merrowGfx;
    var raf = 0;
    var timer = 0;
    var paused = false;
    var tick = function () {
      raf = 0;
      var still = _merrow_loop_frame();
      // The frame itself may have paused the loop (the page's state told at its first frame).
      if (paused) return;
      if (still > 0) {
        if (still < 1e6) timer = setTimeout(function () { timer = 0; g.wake(); }, still * 1000);
      } else {
        raf = requestAnimationFrame(tick);
      }
    };
    g.wake = function () {
      if (timer) {
        clearTimeout(timer);
        timer = 0;
      }
      if (!raf && !paused) raf = requestAnimationFrame(tick);
    };
    // The page stops the frames of a game it keeps in sight but out of play (held sideways,
    // given up to another tab).
    Module['merrowLoop'] = {
      pause: function () {
        paused = true;
        if (raf) cancelAnimationFrame(raf);
        if (timer) clearTimeout(timer);
        raf = 0;
        timer = 0;
      },
      resume: function () {
        paused = false;
        g.wake();
      },
    };
    // The back button reaches the game through page.js, outside any frame.
    window.addEventListener('popstate', function () { g.wake(); });
    var hook = window.merrow;
    // For tests: the characters of a text the page's fonts cannot draw.
    if (hook) {
      hook.missingGlyphs = function (text, bold) {
        return merrowMissingGlyphs(String(text), !!bold);
      };
    }
    if (hook && hook.run) {
      var run = hook.run;
      hook.run = function (line) {
        var r = run(line);
        g.wake();
        return r;
      };
    }
    g.wake();
  },

  // Sound: the clips' samples kept as audio buffers, played through one audio context that is
  // made and resumed at the page's first touch, click or key (a browser starts sound only
  // from a user's gesture) and resumed again when the page is shown after being hidden.
  // A running context keeps the page's audio thread and the browser's audio service busy even
  // in silence, so it rests (is suspended) once nothing has sounded for `restMs`; the next
  // gesture or sound resumes it, which the page may do without a gesture once it has run.
  // `asked`: when the context was last asked to run; `startingMs`: how long it may take;
  // `quietFrom`: when the last sound ends (or the context began to run); `resting`: suspended
  // by us, not by the browser.
  $merrowAudio: {context: null, buffers: [], asked: null, startingMs: 1500, restMs: 5000,
                 quietFrom: 0, restTimer: 0, resting: false},

  // One timer at a time, armed while the context runs: when it fires it looks again until the
  // context has been quiet for `restMs`.
  $merrowAudioRest__deps: ['$merrowAudio'],
  $merrowAudioRest: function () {
    var a = merrowAudio;
    if (a.restTimer) return;
    var wait = Math.max(0, a.quietFrom + a.restMs - performance.now());
    a.restTimer = setTimeout(function () {
      a.restTimer = 0;
      var ctx = a.context;
      if (!ctx || ctx.state !== 'running') return;
      if (performance.now() < a.quietFrom + a.restMs) {
        merrowAudioRest();
        return;
      }
      a.resting = true;
      ctx.suspend().catch(function () {});
    }, wait);
  },

  merrow_audio_open__deps: ['$merrowAudio', '$merrowAudioRest'],
  merrow_audio_open: function () {
    var a = merrowAudio;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
      console.warn('merrow: this browser has no WebAudio; the game plays without sound');
      return;
    }
    // Whoever resumed it (a gesture, the page shown again, a sound), a running context rests
    // after its quiet time.
    var changed = function () {
      if (a.context.state !== 'running') return;
      a.resting = false;
      a.quietFrom = Math.max(a.quietFrom, performance.now());
      merrowAudioRest();
    };
    // Made now, it runs once a gesture lets it (page.js and sound.js resume it then).
    var unlock = function (gesture) {
      try {
        if (!a.context) {
          a.context = Module['merrowAudioContext'] = new Context();
          a.context.addEventListener('statechange', changed);
          changed();
        }
        if (a.context.state !== 'running') {
          if (gesture) a.asked = performance.now();
          a.context.resume().catch(function () {});
        }
      } catch (e) {
        console.warn('merrow: the sound cannot start (' + e + '); the game plays without sound');
      }
    };
    unlock();
    ['pointerdown', 'pointerup', 'touchend', 'keydown'].forEach(function (type) {
      window.addEventListener(type, unlock, {capture: true, passive: true});
    });
  },

  merrow_audio_clip__deps: ['$merrowAudio'],
  merrow_audio_clip: function (handle, samples, count, rate) {
    var data = new Float32Array(count);
    var from = samples >> 1;
    for (var i = 0; i < count; i++) data[i] = HEAP16[from + i] / 32768;
    try {
      var buffer = new AudioBuffer({length: count, numberOfChannels: 1, sampleRate: rate});
      buffer.copyToChannel(data, 0);
      merrowAudio.buffers[handle] = buffer;
    } catch (e) {
      // A browser without the AudioBuffer constructor makes it once the context exists.
      merrowAudio.buffers[handle] = {samples: data, rate: rate};
    }
  },

  merrow_audio_play__deps: ['$merrowAudio'],
  merrow_audio_play: function (handle) {
    var a = merrowAudio;
    var ctx = a.context;
    var buffer = a.buffers[handle];
    if (!ctx || !buffer) return;
    if (a.resting && ctx.state === 'suspended' && !Module['merrowStopped']) {
      a.resting = false;
      a.asked = performance.now();
      ctx.resume().catch(function () {});
    }
    // A context asked to run at a gesture starts a moment later (in Gecko most of a second):
    // the sound of the tap that started it is played into it then, not lost.
    var starting = ctx.state === 'suspended' && a.asked !== null &&
      performance.now() - a.asked < a.startingMs;
    if (ctx.state !== 'running' && !starting) return;
    if (buffer.samples) {
      var made = ctx.createBuffer(1, buffer.samples.length, buffer.rate);
      made.getChannelData(0).set(buffer.samples);
      buffer = a.buffers[handle] = made;
    }
    var source = ctx.createBufferSource();
    source.buffer = buffer;
    source.connect(ctx.destination);
    source.start();
    a.quietFrom = Math.max(a.quietFrom, performance.now() + buffer.duration * 1000);
    // Refused after all, it stays silent rather than sounding at some later tap's start.
    if (starting) {
      setTimeout(function () {
        if (ctx.state !== 'running') source.stop();
      }, a.startingMs);
    }
  },
});
