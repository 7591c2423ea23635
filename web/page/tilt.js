// SPDX-License-Identifier: MIT
// Steering by tilting the device, as the player chooses: the sideways tilt
// of the screen as the player sees it, portrait or landscape, held flat or
// upright. How far a tilt must go to steer is the game's own rule (it
// turns the lean into Left and Right); the page only tells the angle.
export class Tilt {
  #on;
  #heard = false;      // a reading came since the switch was turned on
  #silence = 0;        // the timer that gives up on a silent sensor
  #listener = (e) => this.#reading(e);
  steering = false;

  // `on.lean(degrees)` with every reading, left negative; 0 once turned
  // off. `on.changed(steering)` as it is turned on or off; `on.say(text)`
  // when it cannot be (refused, or no sensor answers).
  constructor(on) {
    this.#on = on;
  }

  // Whether the browser may tell the device's tilt at all.
  static get available() {
    return typeof DeviceOrientationEvent !== 'undefined';
  }

  // The switch tapped. Must run in the tap's own handler: some browsers
  // ask the player's leave then, and only then.
  async toggle() {
    if (this.steering) {
      this.stop();
      return;
    }
    const asks = typeof DeviceOrientationEvent.requestPermission === 'function';
    if (asks) {
      let answer = 'denied';
      try {
        answer = await DeviceOrientationEvent.requestPermission();
      } catch { /* refused without asking */ }
      if (answer !== 'granted') {
        this.#on.say('Steering by tilt needs the browser\u2019s leave to read the motion sensors.');
        return;
      }
    }
    this.steering = true;
    this.#heard = false;
    addEventListener('deviceorientation', this.#listener);
    clearTimeout(this.#silence);
    this.#silence = setTimeout(() => {
      if (this.#heard || !this.steering) return;
      this.stop();
      this.#on.say('This device does not tell its tilt: steer with the arrows.');
    }, 2000);
    this.#on.changed(true);
  }

  stop() {
    if (!this.steering) return;
    this.steering = false;
    clearTimeout(this.#silence);
    removeEventListener('deviceorientation', this.#listener);
    this.#on.lean(0);
    this.#on.changed(false);
  }

  // The angle of the screen's left-to-right line below the horizon: the
  // gravity the angles beta and gamma say, seen along the screen's x.
  static lean(beta, gamma, screenAngle) {
    const rad = Math.PI / 180;
    const b = beta * rad, g = gamma * rad;
    const along = {
      0: Math.cos(b) * Math.sin(g),
      90: Math.sin(b),
      180: -Math.cos(b) * Math.sin(g),
      270: -Math.sin(b),
    }[((Math.round(screenAngle / 90) * 90) % 360 + 360) % 360];
    return Math.asin(Math.max(-1, Math.min(1, along))) / rad;
  }

  #reading(e) {
    if (typeof e.beta !== 'number' || typeof e.gamma !== 'number') return;  // no sensor after all
    this.#heard = true;
    const angle = screen.orientation ? screen.orientation.angle : Number(window.orientation) || 0;
    this.#on.lean(Tilt.lean(e.beta, e.gamma, angle));
  }
}
