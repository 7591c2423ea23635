// SPDX-License-Identifier: MIT
// The pictures a view of the game needs, fetched and handed to the game:
// the title sheet's first, and the how-to-play sheet, hidden until the
// first press of Start and nearly half of the bytes, only once the player
// has stirred (the page calls wantHowToPlay). The tab's icon is the
// player's face, taken from the pictures the page loads anyway.
export class Loader {
  #files;
  #game = null;
  #iconShown = false;
  howToPlay = { wanted: false, loaded: null, done: false };
  rest = Promise.resolve();  // the pictures behind the title sheet, on their way

  constructor(files) {
    this.#files = files;
  }

  set game(game) {
    this.#game = game;
  }

  #index(name) {
    return this.#game.table.pictures.indexOf(name);
  }

  // Every picture the game needs at `t` twips a pixel and `ratio`: {pic,
  // scale} each, the title sheet's first. `only`, a picture's name, keeps
  // that one alone.
  needed(t, ratio, only = null) {
    const game = this.#game, list = [];
    const { pictures, scales } = game.table;
    for (let pic = 0; pic < pictures.length; pic++) {
      if (only ? pic !== this.#index(only) : pic === this.#index('howtoplay') && !this.howToPlay.wanted) continue;
      const needs = game.call('needs', pic, t, ratio);
      for (let scale = 1; scale <= scales; scale++)
        if (needs & (1 << (scale - 1))) list.push({ pic, scale });
    }
    const title = this.#index('title');
    list.sort((a, b) => (b.pic === title) - (a.pic === title));
    return list;
  }

  // What of needed(t, ratio) the game has not been given yet.
  missing(t, ratio) {
    return this.needed(t, ratio).filter(({ pic, scale }) => !this.#game.has(pic, scale));
  }

  // `list` parted: the title sheet's files, and the rest.
  titleFirst(list) {
    const title = this.#index('title');
    return { title: list.filter((p) => p.pic === title), rest: list.filter((p) => p.pic !== title) };
  }

  // Fetches `list` and hands each picture to the game while `still()` says
  // the game is the one they were fetched for.
  async load(list, still = () => true) {
    const game = this.#game;
    await Promise.all(list.map(async ({ pic, scale }) => {
      const p = await this.#files.picture(game.table.pictures[pic], scale);
      if (pic === this.#index('player') && !this.#iconShown) this.#showIcon(p);
      if (still() && game.held) game.givePicture(pic, scale, p);
    }));
    // The game keeps its own copy: the files' pixels (tens of megabytes at
    // 3x) need not stay.
    for (const { pic, scale } of list) this.#files.forget(game.table.pictures[pic], scale);
  }

  // The how-to-play sheet at the view `t` and `ratio`, fetched once; a
  // promise kept when it is there. `failed(e)` hears why it could not come.
  wantHowToPlay(t, ratio, failed) {
    this.howToPlay.wanted = true;
    const game = this.#game;
    if (!game || !game.held || !t) return Promise.resolve();  // the game's start loads it with the rest
    this.howToPlay.loaded ??= this.load(this.needed(t, ratio, 'howtoplay')).catch((e) => {
      this.howToPlay.loaded = null;
      failed(e);
    });
    return this.howToPlay.loaded;
  }

  #showIcon(p) {
    this.#iconShown = true;
    const c = document.createElement('canvas');
    c.width = p.width;
    c.height = p.height;
    c.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(p.rgba.buffer), p.width, p.height), 0, 0);
    document.getElementById('icon').href = c.toDataURL();
  }
}
