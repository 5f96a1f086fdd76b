// The page's own messages in the player's language: the rows of the game's text table whose key
// starts with "txtPage", put here by scripts/web-page. The language is the game's: the lang
// parameter of the address, else the browser's, read as the game reads a platform's code.
window.merrowText = (function () {
    'use strict';
    var TABLE = {};

    // The column of the table for a language tag ("fr-FR", "ja_JP", "zh-Hant-HK").
    function column(tag) {
        var parts = String(tag || '').toLowerCase().split(/[-_]/);
        var columns = {en: 0, fr: 1, de: 2, it: 3, es: 4, pt: 5, ja: 6, ko: 7, ru: 10, id: 11,
            'in': 11};
        if (parts[0] === 'zh') {
            // A script decides; without one the regions that write Traditional do.
            if (parts.indexOf('hant') > 0) return 9;
            if (parts.indexOf('hans') > 0) return 8;
            return /^(tw|hk|mo)$/.test(parts[1] || '') ? 9 : 8;
        }
        return Object.prototype.hasOwnProperty.call(columns, parts[0]) ? columns[parts[0]] : 0;
    }

    function language() {
        try {
            var lang = new URLSearchParams(window.location.search).get('lang');
            if (lang) return lang;
        } catch (e) {
            // no query to read: the browser's language
        }
        return navigator.language || '';
    }

    var index = column(language());
    var text = function (key) {
        var row = TABLE[key];
        return row ? (row[index] || row[0]) : key;
    };
    text.column = column;
    return text;
})();
