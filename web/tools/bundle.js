// SPDX-License-Identifier: MIT
// The page's script, one minified file on the wire: esbuild (Debian's)
// bundles the page's modules from ENTRY, with the pictures' layout (what
// pack_pictures.js wrote) as PICTURE_LAYOUT, so that the page needs no
// request for it. emscripten's own script stays a file of its own.
//
//   node web/tools/bundle.js ESBUILD ENTRY LAYOUT OUT
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');

const [esbuild, entry, layout, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: bundle.js ESBUILD ENTRY LAYOUT OUT');
  process.exit(2);
}
const pictures = JSON.stringify(JSON.parse(fs.readFileSync(layout, 'utf8')));
execFileSync(esbuild, [entry, '--bundle', '--format=esm', '--minify', '--log-level=warning',
  '--external:./vodevevizer.js', `--define:PICTURE_LAYOUT=${pictures}`,
  '--banner:js=// SPDX-License-Identifier: MIT', `--outfile=${out}`], { stdio: 'inherit' });
