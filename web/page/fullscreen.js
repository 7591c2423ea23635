// SPDX-License-Identifier: MIT
// A full-screen switch where the browser has one: a phone's whole screen
// for the game, without the browser's bars.
export function fullScreenSwitch(button) {
  button.hidden = !document.fullscreenEnabled;
  button.addEventListener('mousedown', (e) => e.preventDefault());
  button.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
  });
}
