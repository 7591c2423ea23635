// SPDX-License-Identifier: MIT
// Offline play: once the game runs, the page hands the site to its service
// worker (sw.js), which keeps it for the next load without a network. Only
// where a browser allows one: served over http(s) from a secure context
// (https, or localhost). Elsewhere, or if it fails, the page plays online
// as it always did.
'use strict';

(() => {
  if (!/^https?:$/.test(location.protocol) || !window.isSecureContext || !('serviceWorker' in navigator)) return;

  const register = () => {
    try {
      navigator.serviceWorker.register('sw.js').catch((e) => {
        console.warn(`Vodevevizer will not play offline: ${e.message || e}`);
      });
    } catch (e) {
      // Some browsers refuse the worker outright (storage blocked).
      console.warn(`Vodevevizer will not play offline: ${e.message || e}`);
    }
  };

  // Its install fetches the whole site: not before the game has what it
  // needs to start.
  const loaded = new Promise((resolve) => {
    if (document.readyState === 'complete') resolve();
    else window.addEventListener('load', resolve, { once: true });
  });
  loaded.then(() => window.vodevevizer?.ready).then(register, register);
})();
