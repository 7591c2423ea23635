// SPDX-License-Identifier: MIT
// The site served as the page's tests and benchmarks need it: the build's
// static server on the loopback address, any free port unless told.
'use strict';

const { spawn } = require('node:child_process');
const path = require('node:path');

const root = path.resolve(__dirname, '../../..');

// The folders the page's tests load besides the site: the golden
// recordings (/golden/), the desktop's recordings (/desktop/) and the
// pictures (/assets/).
const testFolders = ['tests/golden', 'tests/desktop', 'assets'].map((d) => path.join(root, d));

// Serves `site`, and each folder of `extra` under /ITS-NAME/, on `port`
// (0: any free one). Resolves with { base, proc, stop() } once it listens;
// stop() resolves once it has gone.
function serve(site, { extra = [], port = 0 } = {}) {
  const proc = spawn(process.execPath, [path.join(root, 'web/tools/serve.js'), site, String(port),
    ...extra.flatMap((d) => ['--extra', d])], { stdio: ['ignore', 'pipe', 'inherit'] });
  const stop = () => {
    if (proc.exitCode !== null || proc.signalCode !== null) return Promise.resolve();
    const gone = new Promise((resolve) => proc.once('exit', resolve));
    proc.kill();
    return gone;
  };
  return new Promise((resolve, reject) => {
    proc.stdout.on('data', (d) => {
      const m = /on (http:\/\/\S+)/.exec(String(d));
      if (m) resolve({ base: m[1], proc, stop });
    });
    proc.on('exit', (code) => reject(new Error(`the server of ${site} exited with ${code}`)));
  });
}

module.exports = { root, testFolders, serve };
