// SPDX-License-Identifier: MIT
// Offline play: once the game runs, the page hands the site to its service
// worker (sw.js), which keeps it for the next load without a network. Only
// where a browser allows one: served over http(s) from a secure context
// (https, or localhost). Elsewhere, or if it fails, the page plays online
// as it always did.
// `ready()`, the promise of the game being played.
export function playOffline(ready) {
  if (!/^https?:$/.test(location.protocol) || !window.isSecureContext || !('serviceWorker' in navigator)) return;

  const refused = (e) => console.warn(`Vodevevizer will not play offline: ${e.message || e}`);

  // A new build's worker takes over once this page has all it needs, and
  // not while it goes: a page still loading might lose a request to the old
  // worker as it stops.
  let leaving = false;
  window.addEventListener('beforeunload', () => { leaving = true; });
  window.addEventListener('pageshow', () => { leaving = false; });
  const handOver = (registration) => {
    const takeOver = () => leaving || registration.waiting?.postMessage('take over');
    takeOver();
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker?.addEventListener('statechange', () => worker.state === 'installed' && takeOver());
    });
  };

  const register = () => {
    try {
      navigator.serviceWorker.register('sw.js').then(handOver, refused);
    } catch (e) {
      refused(e);  // some browsers refuse it outright (storage blocked)
    }
  };

  // Its install fetches the whole site: not before the game has what it
  // needs to start.
  const loaded = new Promise((resolve) => {
    if (document.readyState === 'complete') resolve();
    else window.addEventListener('load', resolve, { once: true });
  });
  loaded.then(ready).then(register, register);
}
