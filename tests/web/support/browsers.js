// SPDX-License-Identifier: MIT
// Chromium and Firefox driven by puppeteer-core, and a tab of either as the
// page's tests and benchmarks use it. Where Chromium alone can do a thing
// puppeteer has no call for, tab.cdp() is the tab's DevTools session.
'use strict';

const puppeteer = require('puppeteer-core');

const { readPng } = require('./pictures.js');
const { waitUntil } = require('./wait.js');

// Headless Chromium (VZ_CHROMIUM or Debian's) over a pipe, with a profile
// of its own that goes with it.
function launchChromium() {
  return puppeteer.launch({
    executablePath: process.env.VZ_CHROMIUM || '/usr/bin/chromium', headless: true, pipe: true, defaultViewport: null,
    // A page that overflows the window shows its scroll bars, as it would to a player.
    ignoreDefaultArgs: ['--hide-scrollbars'],
    args: [
      '--no-sandbox',
      // Pixels as the page draws them, with no display profile between.
      '--force-color-profile=srgb',
      // The page's timers must run as they would in a tab in front.
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows', '--disable-features=CalculateNativeWinOcclusion',
    ],
  });
}

// Firefox ESR (VZ_FIREFOX or Debian's) over WebDriver BiDi.
function launchFirefox({ prefs = {} } = {}) {
  return puppeteer.launch({
    browser: 'firefox', executablePath: process.env.VZ_FIREFOX || '/usr/bin/firefox-esr', headless: true, extraPrefsFirefox: prefs,
  });
}

// Alt, Control, Meta and Shift as puppeteer names them.
const MODIFIERS = { alt: 'Alt', ctrl: 'Control', meta: 'Meta', shift: 'Shift' };

class Tab {
  // A new tab of `width` x `height` CSS pixels at `ratio` device pixels
  // each; `mobile`: a phone's screen with touch, upright or turned as its
  // sides say. `isolated`: in a browser context of its own, which shares no
  // cache, storage or service worker with the other tabs.
  static async open(browser, { width = 800, height = 900, ratio = 1, mobile = false, isolated = false } = {}) {
    const context = isolated ? await browser.createBrowserContext() : null;
    const page = await (context || browser).newPage();
    const tab = new Tab(page, context, browser.protocol === 'cdp');
    await tab.resize(width, height, ratio, { mobile });
    // Focus and blur as in a window in front, whichever tab that is.
    if (tab.chromium) await page.emulateFocusedPage(true);
    return tab;
  }

  constructor(page, context, chromium) {
    this.page = page;
    this.context = context;
    this.chromium = chromium;
    this.session = null;
    this.errors = [];
    page.on('pageerror', (e) => this.errors.push(String(e.message || e)));
    // console.error() calls only: a failed load the browser logs itself
    // comes without arguments.
    page.on('console', (m) => { if (m.type() === 'error' && m.args().length) this.errors.push(m.text()); });
  }

  // The tab's own DevTools session (Chromium only).
  async cdp() {
    this.session ??= await this.page.createCDPSession();
    return this.session;
  }

  goto(url, options) {
    return this.page.goto(url, options);
  }

  // Evaluates `fn` (a function or an expression) with `args` in the page,
  // awaiting a promise, and returns its value.
  evaluate(fn, ...args) {
    return this.page.evaluate(fn, ...args);
  }

  // Polls `fn` in the page until it returns something truthy.
  waitUntil(fn, options) {
    return waitUntil((...a) => this.evaluate(...a), fn, options);
  }

  keyDown(key) { return this.page.keyboard.down(key); }
  keyUp(key) { return this.page.keyboard.up(key); }

  // `modifiers`: {alt, ctrl, meta, shift} held with the key.
  async press(key, { modifiers = {} } = {}) {
    const held = Object.keys(MODIFIERS).filter((m) => modifiers[m]).map((m) => MODIFIERS[m]);
    for (const m of held) await this.page.keyboard.down(m);
    await this.page.keyboard.press(key);
    for (const m of held.reverse()) await this.page.keyboard.up(m);
  }

  // A left click at the middle of the element `selector`.
  click(selector) {
    return this.page.click(selector);
  }

  // The tab is now `width` x `height` CSS pixels at `ratio` device pixels
  // each: resized, zoomed or turned.
  resize(width, height, ratio = 1, { mobile = false } = {}) {
    return this.page.setViewport({ width, height, deviceScaleFactor: ratio, isMobile: mobile, hasTouch: mobile, isLandscape: mobile && width > height });
  }

  // The page as the browser shows it in the box `clip` (CSS pixels):
  // { width, height, rgba } in device pixels.
  async shot(clip) {
    return readPng(await this.page.screenshot({ type: 'png', clip, captureBeyondViewport: false }));
  }

  screenshot(file) {
    return this.page.screenshot({ path: file, captureBeyondViewport: false });
  }

  // The requests whose address `pattern` matches are held from now on,
  // past any service worker, which would fetch them out of the page's
  // sight; the rest go on. `held` lists them; release() lets them go.
  async holdRequests(pattern) {
    const held = [];
    const seen = (r) => {
      if (pattern.test(r.url())) held.push(r);
      else r.continue();
    };
    await this.page.setBypassServiceWorker(true);
    this.page.on('request', seen);
    await this.page.setRequestInterception(true);
    return {
      held,
      release: async () => {
        this.page.off('request', seen);
        for (const r of held) await r.continue();
        await this.page.setRequestInterception(false);
      },
    };
  }

  // The tab hidden or shown again. Headless Chromium keeps every tab
  // visible (a minimised window, another tab in front, a frozen page: none
  // hides it), so the page is told as the browser tells it: the document's
  // visibility, then its visibilitychange event.
  setHidden(hidden) {
    return this.evaluate((h) => {
      for (const [name, value] of [['hidden', h], ['visibilityState', h ? 'hidden' : 'visible']])
        Object.defineProperty(document, name, { configurable: true, get: () => value });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  }

  // What a screen reader hears of the element `expression` yields: its
  // role and name, as the browser's accessibility tree has them.
  async accessible(expression) {
    const element = await this.page.evaluateHandle(expression);
    try {
      const node = await this.page.accessibility.snapshot({ root: element, interestingOnly: false });
      return node ? { role: node.role, name: node.name } : null;
    } finally {
      await element.dispose();
    }
  }

  async close() {
    if (this.session) await this.session.detach().catch(() => {});
    await this.page.close();
    if (this.context) await this.context.close();
  }
}

module.exports = { launchChromium, launchFirefox, Tab };
