// The page side of the game's store (LocalStoragePrefStore through DurableStorage.cpp): each
// write goes to localStorage at once, which Chromium puts on disk only some seconds later, and
// to IndexedDB, whose strict transaction has reached the disk when it completes. index.html
// opens the database and reads its copies before main() (Module.merrowDurableDb and
// Module.merrowDurableCopies). Linked with --js-library beside page.js.

mergeInto(LibraryManager.library, {
  // The store's state on the page: the copies waiting for the database, whether a write is
  // in flight, and what the player and the console were told.
  $merrowStoreState: function () {
    if (!Module['merrowStoreState']) {
      Module['merrowStoreState'] = { busy: false, next: {}, lostTold: false, localTold: false };
    }
    return Module['merrowStoreState'];
  },

  // Said once: neither copy of a write was kept. The game is told after the current call has
  // returned, so that its own text table is loaded by then.
  $merrowStoreLost__deps: ['$merrowStoreState', 'merrow_page_storage_lost'],
  $merrowStoreLost: function () {
    var s = merrowStoreState();
    if (s.lostTold) return;
    s.lostTold = true;
    console.warn('merrow: the browser refused to store the game (storage full or switched ' +
                 'off); playing on, but this progress is not kept');
    setTimeout(function () { _merrow_page_storage_lost(); }, 0);
  },

  // One transaction at a time; the writes made meanwhile wait and go together in the next, the
  // newest text of each key only.
  $merrowDurablePump__deps: ['$merrowStoreState', '$merrowStoreLost'],
  $merrowDurablePump: function () {
    var s = merrowStoreState();
    var batch = s.next;
    var keys = Object.keys(batch);
    if (!keys.length) {
      s.busy = false;
      return;
    }
    s.next = {};
    s.busy = true;
    var settled = false;
    var done = function (ok) {
      if (settled) return;
      settled = true;
      keys.forEach(function (k) {
        if (!ok && !batch[k].localOk) {
          merrowStoreLost();
        } else if (ok && !batch[k].localOk && !s.localTold) {
          s.localTold = true;
          console.warn('merrow: localStorage refused the game (storage full or switched off); ' +
                       'it is kept in IndexedDB');
        }
      });
      merrowDurablePump();
    };
    var db = Module['merrowDurableDb'];
    if (!db) {
      done(false);
      return;
    }
    try {
      var tx = db.transaction('copies', 'readwrite', { durability: 'strict' });
      var store = tx.objectStore('copies');
      keys.forEach(function (k) { store.put({ key: k, text: batch[k].text }); });
      tx.oncomplete = function () { done(true); };
      tx.onabort = tx.onerror = function () { done(false); };
      // At once rather than when this task ends: a page being hidden may be frozen after it.
      if (tx.commit) tx.commit();
    } catch (e) {
      done(false);
    }
  },

  // 1 found, 0 missing, -1 no database (IndexedDB refused or not offered).
  merrow_js_durable_read__deps: ['$merrowString'],
  merrow_js_durable_read: function (key, status) {
    var copies = Module['merrowDurableCopies'];
    if (!Module['merrowDurableDb'] || !copies) {
      HEAP32[status >> 2] = -1;
      return 0;
    }
    var k = UTF8ToString(key);
    if (!Object.prototype.hasOwnProperty.call(copies, k)) {
      HEAP32[status >> 2] = 0;
      return 0;
    }
    HEAP32[status >> 2] = 1;
    return merrowString(copies[k]);
  },

  // The key's text written to localStorage now and to IndexedDB soon; 1 when localStorage took
  // it. A damaged record kept aside must not hold the space the game needs: when localStorage
  // is full it goes, and the write is tried again. A tab that gave the game up to another
  // writes nothing more: what it holds is older (its own save as it stops included, when the
  // other tab has written already).
  merrow_js_store_write__deps: ['$merrowStoreState', '$merrowDurablePump'],
  merrow_js_store_write: function (key, value) {
    if (Module['merrowStopped']) return 1;
    var k = UTF8ToString(key);
    var text = UTF8ToString(value);
    var local = function () {
      try {
        window.localStorage.setItem(k, text);
        return true;
      } catch (e) {
        return false;
      }
    };
    var localOk = local();
    if (!localOk) {
      try {
        var aside = k + '.corrupt';
        if (window.localStorage.getItem(aside) !== null) {
          window.localStorage.removeItem(aside);
          console.warn('merrow: storage is full; the damaged record kept as \'' + aside +
                       '\' was removed to make room');
          localOk = local();
        }
      } catch (e) {
        // storage switched off: IndexedDB alone
      }
    }
    var s = merrowStoreState();
    s.next[k] = { text: text, localOk: localOk };
    if (!s.busy) merrowDurablePump();
    return localOk ? 1 : 0;
  },

  // Nothing can be stored at all (both switched off or refused).
  merrow_js_storage_lost__deps: ['$merrowStoreLost'],
  merrow_js_storage_lost: function () {
    merrowStoreLost();
  },
});
