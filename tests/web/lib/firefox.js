// Debian's Firefox ESR, driven by puppeteer-core over WebDriver BiDi. It runs with a window (under
// the virtual display scripts/web-test starts): headless Firefox gets no WebGL on these machines.
// Its touch events are switched on, so the tests' fingers are touches as on a phone.
import puppeteer from 'puppeteer-core';

import {PuppeteerPhone} from './chromium.js';

export function firefoxPath() {
    return process.env.FIREFOX || '/usr/bin/firefox-esr';
}

class FirefoxPhone extends PuppeteerPhone {
    // The browser's back button; a step within the page is no navigation to wait for.
    async back() {
        await Promise.race([this.page.goBack({timeout: 10000}).catch(() => null),
            new Promise((r) => setTimeout(r, 1500))]);
    }
}

export async function open(profileDir, options = {}) {
    const prefs = {
        'dom.w3c_touch_events.enabled': 1,
        'dom.maxtouchpoints.testing.value': 5,
    };
    if (options.webgl === false) {
        prefs['webgl.disabled'] = true;
    }
    if (options.downloads) {
        Object.assign(prefs, {
            'browser.download.folderList': 2,
            'browser.download.dir': options.downloads,
            'browser.download.useDownloadDir': true,
            'browser.download.always_ask_before_handling_new_types': false,
        });
    }
    if (options.clipboard) {
        // The clipboard read without the paste menu Firefox shows a page that reads it.
        prefs['dom.events.testing.asyncClipboard'] = true;
    }
    const browser = await puppeteer.launch({
        browser: 'firefox',
        executablePath: firefoxPath(),
        headless: false,
        userDataDir: profileDir,
        extraPrefsFirefox: prefs,
        protocolTimeout: 60000,
    });
    const phone = new FirefoxPhone(browser, options);
    const pages = await browser.pages();
    await phone.useTab(pages.length ? pages[0] : await browser.newPage());
    return phone;
}
