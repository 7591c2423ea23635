// SPDX-License-Identifier: MIT
// WebKitGTK driven by selenium-webdriver through WebKitWebDriver, which
// starts its MiniBrowser. That needs an X display, so it gets an Xvfb of
// its own on a display nobody holds, whose screen the tests can read.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { By, Key, WebDriver } = require('selenium-webdriver');
const { Executor, HttpClient } = require('selenium-webdriver/http');
const { waitForServer } = require('selenium-webdriver/http/util');
const { findFreePort } = require('selenium-webdriver/net/portprober');

const { waitUntil } = require('./wait.js');

// WebDriver's codes for the keys the page's tests press.
const KEYS = { ArrowLeft: Key.ARROW_LEFT, ArrowUp: Key.ARROW_UP, ArrowRight: Key.ARROW_RIGHT, ArrowDown: Key.ARROW_DOWN,
  Escape: Key.ESCAPE, Enter: Key.ENTER };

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
    const port = await findFreePort('127.0.0.1');
    const env = { ...process.env, DISPLAY: xvfb.display, GDK_BACKEND: 'x11', WAYLAND_DISPLAY: '' };
    if (!compositing) env.WEBKIT_DISABLE_COMPOSITING_MODE = '1';
    const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    const w = new WebKit(xvfb.proc, fbdir, driver);
    driver.stderr.on('data', (d) => { w.log = (w.log + d).slice(-4000); });
    try {
      const url = `http://127.0.0.1:${port}`;
      await waitForServer(url, 10000);
      const options = { args: ['--automation'] };
      if (binary) options.binary = binary;
      w.session = await WebDriver.createSession(new Executor(new HttpClient(url)),
        { 'webkitgtk:browserOptions': options, pageLoadStrategy: 'normal' });
      await w.session.manage().setTimeouts({ script: 60000, pageLoad: 60000 });
      await w.session.manage().window().setRect({ x: 0, y: 0, width, height });
    } catch (e) {
      await w.close();
      throw new Error(`WebKitWebDriver did not start a browser: ${e.message}\n${w.log}`);
    }
    return w;
  }

  constructor(xvfb, fbdir, driver) {
    this.xvfb = xvfb;
    this.fbdir = fbdir;
    this.driver = driver;
    this.session = null;
    this.log = '';
  }

  goto(url) {
    return this.session.get(url);
  }

  // Evaluates `fn` (a function or an expression) with `args` in the page,
  // awaiting a promise, and returns its value.
  async evaluate(fn, ...args) {
    const body = typeof fn === 'function' ? `return (${fn}).apply(null, args);` : `return (${fn});`;
    const script = `const done = arguments[arguments.length - 1];
      const args = Array.prototype.slice.call(arguments, 0, -1);
      Promise.resolve().then(() => { ${body} }).then((value) => done({ value }), (e) => done({ error: String(e && e.stack || e) }));`;
    const r = await this.session.executeAsyncScript(script, ...args);
    if (r && r.error !== undefined) throw new Error(`in the page: ${r.error}`);
    return r ? r.value : undefined;
  }

  // Polls `fn` in the page until it returns something truthy.
  waitUntil(fn, options) {
    return waitUntil((...a) => this.evaluate(...a), fn, options);
  }

  keyDown(key) {
    return this.session.actions().keyDown(KEYS[key] || key).perform();
  }

  keyUp(key) {
    return this.session.actions().keyUp(KEYS[key] || key).perform();
  }

  press(key) {
    return this.session.actions().keyDown(KEYS[key] || key).keyUp(KEYS[key] || key).perform();
  }

  async click(selector) {
    await (await this.session.findElement(By.css(selector))).click();
  }

  // The page as the browser shows it, a PNG (with compositing only).
  async screenshot(file) {
    fs.writeFileSync(file, Buffer.from(await this.session.takeScreenshot(), 'base64'));
  }

  // The X screen as the player would see it: { width, height, rgba }.
  screen() {
    return readXwd(fs.readFileSync(path.join(this.fbdir, 'Xvfb_screen0')));
  }

  async close() {
    if (this.session) {
      await Promise.race([this.session.quit().catch(() => {}), new Promise((r) => setTimeout(r, 5000))]);
      this.session = null;
    }
    await stop(this.driver);
    await stop(this.xvfb);
    fs.rmSync(this.fbdir, { recursive: true, force: true });
  }
}

module.exports = { WebKit };
