// SPDX-License-Identifier: MIT
// Minifies the page's scripts with terser (Debian's package), in place or
// into OUT; with --pictures FILE, first writes the pictures' layout (what
// pack_pictures.js wrote) where the script says PICTURE_LAYOUT, so that the
// page needs no request for it.
//
//   node web/minify.js IN OUT [--pictures pictures.json]
'use strict';

const fs = require('node:fs');

// Debian's terser lives in /usr/share/nodejs: the build puts it on NODE_PATH.
const terser = require('terser');

async function main() {
  const [input, output, flag, pictures] = process.argv.slice(2);
  if (!output || (flag && (flag !== '--pictures' || !pictures)))
    throw new Error('usage: minify.js IN OUT [--pictures pictures.json]');
  let code = fs.readFileSync(input, 'utf8');
  if (pictures) {
    const layout = JSON.stringify(JSON.parse(fs.readFileSync(pictures, 'utf8')));
    if (!code.includes('PICTURE_LAYOUT = null'))
      throw new Error(`${input}: no "PICTURE_LAYOUT = null" to fill in`);
    code = code.replace('PICTURE_LAYOUT = null', () => `PICTURE_LAYOUT = ${layout}`);
  }
  const result = await terser.minify(code, {
    ecma: 2020,
    compress: true,
    mangle: true,
    format: { comments: /SPDX-License-Identifier/ },
  });
  fs.writeFileSync(output, result.code);
}

main().catch((e) => {
  console.error(`minify: ${e.message}`);
  process.exit(1);
});
