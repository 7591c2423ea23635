// SPDX-License-Identifier: MIT
// A clip of a recording played back, saved as a video the way a browser
// records a canvas (MediaRecorder on canvas.captureStream): from the tick
// shown, for the seconds the player asks. The replay is held still and
// moved on one tick a display frame (the browser takes a canvas's frame as
// it renders the page, once a display frame), never faster than the game's
// own pace, each tick's frame put on a canvas of the clip's and taken as
// one video frame, so that every tick is in the clip once. The browser holds the video in memory until it
// is saved, as no page can write a file as it goes: hence a longest clip.

export const TICKS_A_SECOND = 64;
// A clip is held whole in memory until it is saved: at the bit rate asked
// for, a minute is about 60 MB.
export const MOST_SECONDS = 60;
const BITS_A_SECOND = 8e6;
const SETTLE_MS = 500;
// The containers and codecs tried, best first, with their names in words.
const TYPES = [['video/webm;codecs=vp9', 'WebM with VP9'], ['video/webm;codecs=vp8', 'WebM with VP8']];

// The video type this browser can record, {type, name, lacking}, or words
// that say it can record none.
export function recordable() {
  if (typeof MediaRecorder !== 'function' || typeof HTMLCanvasElement.prototype.captureStream !== 'function')
    return { none: 'This browser cannot record a canvas as a video (it has no MediaRecorder): no clip can be saved.' };
  const at = TYPES.findIndex(([type]) => MediaRecorder.isTypeSupported(type));
  if (at < 0)
    return { none: `This browser records none of ${TYPES.map(([, name]) => name).join(' or ')}: no clip can be saved.` };
  return { type: TYPES[at][0], name: TYPES[at][1], lacking: TYPES.slice(0, at).map(([, name]) => name) };
}

export class Clip {
  #ui;
  #on;
  #stopped = false;
  busy = false;

  // `ui`: the dialog `box`, its `from` text and `seconds` input. `on`:
  //   moment()          {at, length} of the recording shown, or null
  //   hold(on)          the player's moves wait while a clip is made
  //   paused()          whether the replay is held still
  //   pause(on)         holds the replay still, or lets it go on
  //   seek(tick)        the replay to that tick
  //   paint()           the game's canvas painted now, not on the next frame
  //   frame()           {width, height, stage} of the frame shown, device pixels
  //   canvas            the game's canvas
  //   say(text, links)  words for the player
  //   back()            the keyboard back to the game
  constructor(ui, on) {
    this.#ui = ui;
    this.#on = on;
    ui.box.addEventListener('close', () => {
      on.back();
      if (ui.box.returnValue === 'save') this.save(Number(ui.seconds.value)).catch((e) => on.say(`The clip could not be saved: ${e.message || e}.`));
    });
  }

  // The player chose "Save Clip…": how long, from the tick shown.
  ask() {
    const m = this.#on.moment();
    if (!m || this.busy) return;
    this.#ui.from.textContent = m.at.toLocaleString('en');
    this.#ui.box.returnValue = '';
    this.#ui.box.showModal();
    this.#ui.seconds.select();
  }

  // Saves `seconds` of the recording from the tick shown; what came of it
  // is said in words, a refusal before anything starts.
  async save(seconds) {
    const on = this.#on, m = on.moment();
    if (!m || this.busy) return 'nothing plays';
    if (!(seconds >= 1) || !Number.isInteger(seconds)) {
      on.say('A clip is a whole number of seconds long, 1 at least.');
      return 'refused';
    }
    if (seconds > MOST_SECONDS) {
      on.say(`A clip of ${seconds} seconds is too long: the browser holds a clip in memory until it is saved, ` +
        `so it is ${MOST_SECONDS} seconds at most.`);
      return 'refused';
    }
    if (m.at >= m.length) {
      on.say('The recording is at its end: move back to where the clip should start.');
      return 'refused';
    }
    const can = recordable();
    if (can.none) {
      on.say(can.none);
      return 'refused';
    }
    const from = m.at, last = Math.min(m.length, from + seconds * TICKS_A_SECOND - 1);
    this.busy = true;
    this.#stopped = false;
    on.hold(true);
    const wasPaused = on.paused();
    on.pause(true);
    let blob;
    try {
      blob = await this.#record(from, last, can.type);
    } finally {
      on.hold(false);
      this.busy = false;
      // Going on from the end would hand the game over: it stays there.
      if (!wasPaused && last < m.length) on.pause(false);
    }
    if (!blob) {
      on.say('The clip was stopped: nothing was saved.');
      return 'stopped';
    }
    const name = `vodevevizer-clip-${from}-${last}.webm`;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    const frames = last - from + 1;
    on.say(`Saved ticks ${from.toLocaleString('en')} to ${last.toLocaleString('en')} as ${name}: ${frames} frames, one a tick ` +
      `(${(frames / TICKS_A_SECOND).toFixed(1)} s of the game), ${can.name}` +
      `${can.lacking.length ? ` (this browser records no ${can.lacking.join(' or ')})` : ''}` +
      `${last < from + seconds * TICKS_A_SECOND - 1 ? '; the recording ends there' : ''}.`);
    return 'saved';
  }

  // The ticks `from` to `last` as a video of `type`; null if stopped.
  async #record(from, last, type) {
    const on = this.#on;
    // The clip is as large as the largest frame of its span (a climb
    // widens the game): a first pass finds it.
    let width = 0, height = 0;
    for (let t = from; t <= last; t++) {
      on.seek(t);
      const f = on.frame();
      width = Math.max(width, f.width);
      height = Math.max(height, f.height);
    }
    on.seek(from);
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.className = 'clip-canvas';
    canvas.setAttribute('aria-hidden', 'true');
    document.body.append(canvas);
    const context = canvas.getContext('2d', { alpha: false });
    const stream = canvas.captureStream(0);
    const [track] = stream.getVideoTracks();
    const recorder = new MediaRecorder(stream, { mimeType: type, videoBitsPerSecond: BITS_A_SECOND });
    const parts = [];
    recorder.addEventListener('dataavailable', (e) => { if (e.data.size) parts.push(e.data); });
    const stopped = new Promise((resolve, reject) => {
      recorder.addEventListener('stop', resolve);
      recorder.addEventListener('error', (e) => reject(e.error || new Error('the browser stopped recording')));
    });
    const period = 1000 / TICKS_A_SECOND, frames = last - from + 1;
    const displayFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    let saidAt = -Infinity, shotAt = -Infinity;
    try {
      recorder.start();
      for (let i = 0; i < frames && !this.#stopped; i++) {
        // A display frame each, at the game's pace at most (a display of
        // 120 Hz waits every other one).
        let at = await displayFrame();
        while (at - shotAt < period - 1) at = await displayFrame();
        shotAt = at;
        if (i) on.seek(from + i);
        on.paint();
        const f = on.frame();
        if (f.width < width || f.height < height) {
          context.fillStyle = f.stage;
          context.fillRect(0, 0, width, height);
        }
        context.drawImage(on.canvas, 0, 0, f.width, f.height, 0, 0, f.width, f.height);
        track.requestFrame();
        const now = performance.now();
        if (now - saidAt > 500) {
          saidAt = now;
          on.say(`Saving a clip: ${Math.floor((i * 100) / frames)} %`, [{ text: 'Stop', act: () => { this.#stopped = true; } }]);
        }
      }
      // The encoder, on a thread of its own, may lag behind under load:
      // what it has not finished when the recorder stops is lost.
      await displayFrame();
      await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
      recorder.stop();
      await stopped;
    } finally {
      track.stop();
      canvas.remove();
    }
    return this.#stopped ? null : new Blob(parts, { type: type.split(';')[0] });
  }
}
