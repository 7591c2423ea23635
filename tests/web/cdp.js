// SPDX-License-Identifier: MIT
// Headless Chromium driven over the DevTools protocol on a pipe: no
// WebSocket, no package from npm. Enough for the page's tests and
// benchmarks: open a page, evaluate, type, click, read metrics.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const { waitUntil } = require('./engines/checks.js');

class Browser {
  // Starts chromium (VZ_CHROMIUM or /usr/bin/chromium) with its own profile.
  static async launch({ executable = process.env.VZ_CHROMIUM || '/usr/bin/chromium', args = [] } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vz-chromium-'));
    const proc = spawn(executable, [
      '--headless', '--no-sandbox', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
      '--no-first-run', '--no-default-browser-check', '--disable-extensions', '--disable-sync',
      '--disable-background-networking', '--disable-component-update', '--mute-audio',
      // Pixels as the page draws them, with no display profile between.
      '--force-color-profile=srgb',
      // The page's timers must run as they would in a tab in front.
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows', '--disable-features=CalculateNativeWinOcclusion',
      ...args, 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const b = new Browser(proc, profile);
    await b.send('Target.setDiscoverTargets', { discover: true });
    return b;
  }

  constructor(proc, profile) {
    this.proc = proc;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    this.stderr = '';
    proc.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-4000); });
    let buffer = Buffer.alloc(0);
    proc.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end; (end = buffer.indexOf(0)) >= 0;) {
        const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        this.dispatch(message);
      }
    });
    this.exited = new Promise((resolve) => proc.on('exit', resolve));
    this.exited.then(() => {
      for (const { reject } of this.pending.values()) reject(new Error(`chromium exited: ${this.stderr}`));
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const p = this.pending.get(message.id);
      if (!p) return;
      this.pending.delete(message.id);
      if (message.error) p.reject(new Error(`${p.method}: ${message.error.message} ${message.error.data || ''}`));
      else p.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.proc.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // Resolves with the first event `method` of `sessionId` that `test` likes.
  waitFor(method, sessionId, test = () => true, timeoutMs = 30000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.listeners.delete(listener);
        reject(new Error(`no ${method} within ${timeoutMs} ms`));
      }, timeoutMs);
      const listener = (m) => {
        if (m.method === method && m.sessionId === sessionId && test(m.params)) {
          clearTimeout(timer);
          this.listeners.delete(listener);
          resolve(m.params);
        }
      };
      this.listeners.add(listener);
    });
  }

  // A new tab of `width` x `height` CSS pixels at `ratio` device pixels
  // each. `isolated`: in a browser context of its own, which shares no
  // cache, storage or service worker with the other tabs.
  async newPage({ width = 800, height = 900, ratio = 1, isolated = false } = {}) {
    const context = isolated ? (await this.send('Target.createBrowserContext')).browserContextId : undefined;
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank', ...(context ? { browserContextId: context } : {}) });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId, context);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: ratio, mobile: false });
    await page.send('Emulation.setFocusEmulationEnabled', { enabled: true });
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]);
    } catch { /* gone already */ }
    if (this.proc.exitCode === null) this.proc.kill('SIGKILL');
    await this.exited;
    // Its helpers may still be writing to the profile for a moment.
    for (let i = 0; i < 20; i++) {
      try {
        fs.rmSync(this.profile, { recursive: true, force: true });
        break;
      } catch {
        await new Promise((r) => setTimeout(r, 100));
      }
    }
  }
}

class Page {
  constructor(browser, targetId, sessionId, context) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.context = context;
    this.errors = [];
    browser.listeners.add((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.exceptionThrown') this.errors.push(m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text);
      if (m.method === 'Runtime.consoleAPICalled' && m.params.type === 'error')
        this.errors.push(m.params.args.map((a) => a.value ?? a.description).join(' '));
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async goto(url) {
    const loaded = this.browser.waitFor('Page.loadEventFired', this.sessionId);
    const r = await this.send('Page.navigate', { url });
    if (r.errorText) throw new Error(`${url}: ${r.errorText}`);
    await loaded;
  }

  // Evaluates `fn` (a function or an expression) with `args` in the page,
  // awaiting a promise, and returns its value.
  async evaluate(fn, ...args) {
    const expression = typeof fn === 'function' ? `(${fn})(...${JSON.stringify(args)})` : fn;
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`in the page: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }

  // Polls `fn` in the page until it returns something truthy.
  waitUntil(fn, options) {
    return waitUntil((...a) => this.evaluate(...a), fn, options);
  }

  static keyInfo(key) {
    const table = {
      ArrowLeft: { code: 'ArrowLeft', keyCode: 37 }, ArrowUp: { code: 'ArrowUp', keyCode: 38 },
      ArrowRight: { code: 'ArrowRight', keyCode: 39 }, ArrowDown: { code: 'ArrowDown', keyCode: 40 },
      ' ': { code: 'Space', keyCode: 32 }, Escape: { code: 'Escape', keyCode: 27 }, Enter: { code: 'Enter', keyCode: 13 },
      Tab: { code: 'Tab', keyCode: 9 },
    };
    return table[key] || { code: `Key${key.toUpperCase()}`, keyCode: key.toUpperCase().charCodeAt(0) };
  }

  // The modifiers' bits as the protocol counts them.
  static modifierBits({ alt = false, ctrl = false, meta = false, shift = false } = {}) {
    return (alt ? 1 : 0) | (ctrl ? 2 : 0) | (meta ? 4 : 0) | (shift ? 8 : 0);
  }

  // `modifiers`: {alt, ctrl, meta, shift} held with the key.
  async keyDown(key, { repeat = false, modifiers = {} } = {}) {
    const { code, keyCode } = Page.keyInfo(key);
    const bits = Page.modifierBits(modifiers);
    const text = bits & 7 ? {} : key === ' ' ? { text: ' ' } : key === 'Enter' ? { text: '\r' } : {};
    await this.send('Input.dispatchKeyEvent', {
      type: text.text ? 'keyDown' : 'rawKeyDown', key, code, modifiers: bits,
      windowsVirtualKeyCode: keyCode, autoRepeat: repeat, ...text,
    });
  }

  async keyUp(key, { modifiers = {} } = {}) {
    const { code, keyCode } = Page.keyInfo(key);
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode, modifiers: Page.modifierBits(modifiers) });
  }

  async press(key, options = {}) {
    await this.keyDown(key, options);
    await this.keyUp(key, options);
  }

  // The page's requests go to the network, past any service worker, so
  // that the Fetch domain sees and may hold them.
  async bypassServiceWorker() {
    await this.send('Network.enable');
    await this.send('Network.setBypassServiceWorker', { bypass: true });
  }

  // The window is now `width` x `height` CSS pixels at `ratio` device
  // pixels each: resized, zoomed or turned.
  async resize(width, height, ratio = 1) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: ratio, mobile: false });
  }

  // The tab hidden or shown again. Headless Chromium keeps every tab
  // visible (a minimised window, another tab in front, a frozen page: none
  // hides it), so the page is told as the browser tells it: the document's
  // visibility, then its visibilitychange event.
  async setHidden(hidden) {
    await this.evaluate((h) => {
      for (const [name, value] of [['hidden', h], ['visibilityState', h ? 'hidden' : 'visible']])
        Object.defineProperty(document, name, { configurable: true, get: () => value });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  }

  // What a screen reader hears of the element `expression` yields: its
  // role and name, as the browser's accessibility tree has them.
  async accessible(expression) {
    const { result } = await this.send('Runtime.evaluate', { expression });
    if (!result.objectId) return null;
    const { nodes } = await this.send('Accessibility.getPartialAXTree', { objectId: result.objectId, fetchRelatives: false });
    await this.send('Runtime.releaseObject', { objectId: result.objectId });
    const node = nodes.find((n) => !n.ignored) || nodes[0];
    return node ? { role: node.role?.value, name: node.name?.value, ignored: !!node.ignored } : null;
  }

  // A left click at the middle of the element `selector`.
  async click(selector) {
    const box = await this.evaluate((s) => {
      const e = document.querySelector(s);
      if (!e) return null;
      const r = e.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2, visible: r.width > 0 && r.height > 0 };
    }, selector);
    if (!box || !box.visible) throw new Error(`nothing to click at ${selector}`);
    for (const type of ['mouseMoved', 'mousePressed', 'mouseReleased'])
      await this.send('Input.dispatchMouseEvent', { type, x: box.x, y: box.y, button: 'left', clickCount: 1 });
  }

  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }

  async close() {
    await this.browser.send('Target.closeTarget', { targetId: this.targetId });
    if (this.context) await this.browser.send('Target.disposeBrowserContext', { browserContextId: this.context });
  }
}

module.exports = { Browser, Page };
