// SPDX-License-Identifier: MIT
// WebKitGTK driven over W3C WebDriver (HTTP, node's own fetch):
// WebKitWebDriver starts its MiniBrowser, which needs an X display, so it
// gets an Xvfb of its own on a display nobody holds. Enough for the page's
// tests: open a page, evaluate, type, click, read the screen.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

const { waitUntil } = require('./checks.js');

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
// WebDriver's codes for the keys the page's tests press.
const KEYS = { ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Escape: '\uE00C', Enter: '\uE007', ' ': ' ' };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// Xvfb on the first display it finds free (-displayfd), so that nothing
// plays on somebody else's display. Resolves with { display, proc }.
function startXvfb(fbdir, screen = '1280x1024x24') {
  const proc = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', screen, '-nolisten', 'tcp', '-noreset', '-fbdir', fbdir],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let err = '';
  proc.stderr.on('data', (d) => { err = (err + d).slice(-2000); });
  return new Promise((resolve, reject) => {
    let out = '';
    proc.stdio[3].on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve({ display: `:${out.trim()}`, proc });
    });
    proc.on('exit', (code) => reject(new Error(`Xvfb exited with ${code}: ${err}`)));
  });
}

// Xvfb's screen as it keeps it (-fbdir): an XWD image, 32 bits a pixel.
function readXwd(data) {
  const field = (i) => data.readUInt32BE(i * 4);
  const [headerSize, width, height, byteOrder, bitsPerPixel, bytesPerLine, colours] =
    [field(0), field(4), field(5), field(7), field(11), field(12), field(19)];
  if (bitsPerPixel !== 32) throw new Error(`an X screen of ${bitsPerPixel} bits a pixel`);
  const red = field(14), green = field(15), blue = field(16);
  const shift = (mask) => 31 - Math.clz32(mask & -mask);
  const [rs, gs, bs] = [shift(red), shift(green), shift(blue)];
  const at = headerSize + colours * 12;
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const o = at + y * bytesPerLine + x * 4;
      const p = byteOrder === 0 ? data.readUInt32LE(o) : data.readUInt32BE(o);
      const i = (y * width + x) * 4;
      rgba[i] = (p & red) >>> rs;
      rgba[i + 1] = (p & green) >>> gs;
      rgba[i + 2] = (p & blue) >>> bs;
      rgba[i + 3] = 255;
    }
  }
  return { width, height, rgba };
}

function stop(proc) {
  if (!proc || proc.exitCode !== null || proc.signalCode) return Promise.resolve();
  const gone = new Promise((r) => proc.once('exit', r));
  proc.kill('SIGTERM');
  const timer = setTimeout(() => proc.kill('SIGKILL'), 3000);
  return gone.then(() => clearTimeout(timer));
}

class WebKit {
  // `compositing`: WebKit's accelerated compositing, as a player with a
  // GPU has it. Without a GPU (Xvfb, Mesa's software GL) it costs some
  // 9 ms a frame, which slows a recording played at speed to a tenth, and
  // its web process now and then crashes; but only with it does WebDriver
  // take screenshots. Without it, the window is drawn on the X screen,
  // which screen() reads.
  static async launch({ binary = process.env.VZ_MINIBROWSER, width = 800, height = 900, compositing = false } = {}) {
    const fbdir = fs.mkdtempSync(path.join(os.tmpdir(), 'vz-xvfb-'));
    let xvfb;
    try {
      xvfb = await startXvfb(fbdir);
    } catch (e) {
      fs.rmSync(fbdir, { recursive: true, force: true });
      throw e;
    }
    const port = await freePort();
    const env = { ...process.env, DISPLAY: xvfb.display, GDK_BACKEND: 'x11', WAYLAND_DISPLAY: '' };
    if (!compositing) env.WEBKIT_DISABLE_COMPOSITING_MODE = '1';
    const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    const w = new WebKit(xvfb.proc, fbdir, driver, `http://127.0.0.1:${port}`);
    driver.stderr.on('data', (d) => { w.log = (w.log + d).slice(-4000); });
    try {
      for (let i = 0; ; i++) {
        try {
          if ((await w.request('GET', '/status')).ready) break;
        } catch (e) {
          if (i > 100) throw e;
        }
        await sleep(50);
      }
      const options = { args: ['--automation'] };
      if (binary) options.binary = binary;
      const { sessionId } = await w.request('POST', '/session', {
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': options, pageLoadStrategy: 'normal' } },
      });
      w.session = `/session/${sessionId}`;
      await w.command('POST', '/timeouts', { script: 60000, pageLoad: 60000 });
      await w.command('POST', '/window/rect', { x: 0, y: 0, width, height });
    } catch (e) {
      await w.close();
      throw new Error(`WebKitWebDriver did not start a browser: ${e.message}\n${w.log}`);
    }
    return w;
  }

  constructor(xvfb, fbdir, driver, url) {
    this.xvfb = xvfb;
    this.fbdir = fbdir;
    this.driver = driver;
    this.url = url;
    this.session = null;
    this.log = '';
  }

  async request(method, where, body) {
    // A browser that hangs fails the test, not the run.
    const r = await fetch(this.url + where, {
      method, headers: { 'Content-Type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body), signal: AbortSignal.timeout(90000),
    });
    const answer = await r.json();
    if (!r.ok || (answer.value && answer.value.error)) {
      const v = answer.value || {};
      throw new Error(`${method} ${where}: ${v.error} ${v.message || ''}`);
    }
    return answer.value;
  }

  command(method, where, body) {
    return this.request(method, this.session + where, body);
  }

  async goto(url) {
    await this.command('POST', '/url', { url });
  }

  // Evaluates `fn` (a function or an expression) with `args` in the page,
  // awaiting a promise, and returns its value.
  async evaluate(fn, ...args) {
    const body = typeof fn === 'function' ? `return (${fn}).apply(null, args);` : `return (${fn});`;
    const script = `const done = arguments[arguments.length - 1];
      const args = Array.prototype.slice.call(arguments, 0, -1);
      Promise.resolve().then(() => { ${body} }).then((value) => done({ value }), (e) => done({ error: String(e && e.stack || e) }));`;
    const r = await this.command('POST', '/execute/async', { script, args });
    if (r && r.error !== undefined) throw new Error(`in the page: ${r.error}`);
    return r ? r.value : undefined;
  }

  // Polls `fn` in the page until it returns something truthy.
  waitUntil(fn, options) {
    return waitUntil((...a) => this.evaluate(...a), fn, options);
  }

  keys(actions) {
    return this.command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  keyDown(key) {
    return this.keys([{ type: 'keyDown', value: KEYS[key] || key }]);
  }

  keyUp(key) {
    return this.keys([{ type: 'keyUp', value: KEYS[key] || key }]);
  }

  press(key) {
    return this.keys([{ type: 'keyDown', value: KEYS[key] || key }, { type: 'keyUp', value: KEYS[key] || key }]);
  }

  async click(selector) {
    const element = await this.command('POST', '/element', { using: 'css selector', value: selector });
    await this.command('POST', `/element/${element[ELEMENT]}/click`, {});
  }

  // The page as the browser shows it, a PNG (with compositing only).
  async screenshot(file) {
    fs.writeFileSync(file, Buffer.from(await this.command('GET', '/screenshot'), 'base64'));
  }

  // The X screen as the player would see it: { width, height, rgba }.
  screen() {
    return readXwd(fs.readFileSync(path.join(this.fbdir, 'Xvfb_screen0')));
  }

  async close() {
    if (this.session) {
      await Promise.race([this.command('DELETE', '').catch(() => {}), sleep(5000)]);
      this.session = null;
    }
    await stop(this.driver);
    await stop(this.xvfb);
    fs.rmSync(this.fbdir, { recursive: true, force: true });
  }
}

module.exports = { WebKit };
