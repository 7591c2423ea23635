// SPDX-License-Identifier: MIT
// Minifies the page's scripts with terser (Debian's package): IN, or the
// scripts IN... one after the other, into OUT (which may be IN itself);
// with --pictures FILE, first writes the pictures' layout (what
// pack_pictures.js wrote) where a script says LAYOUT = null, so that the
// page needs no request for it.
//
//   node web/minify.js [--pictures pictures.json] OUT IN...
'use strict';

const fs = require('node:fs');

// Debian's terser lives in /usr/share/nodejs: the build puts it on NODE_PATH.
const terser = require('terser');

async function main() {
  const args = process.argv.slice(2);
  let pictures = null;
  if (args[0] === '--pictures') [, pictures] = args.splice(0, 2);
  const [output, ...inputs] = args;
  if (!output || !inputs.length || pictures === undefined)
    throw new Error('usage: minify.js [--pictures pictures.json] OUT IN...');
  let code = inputs.map((input) => fs.readFileSync(input, 'utf8')).join('\n');
  if (pictures) {
    const layout = JSON.stringify(JSON.parse(fs.readFileSync(pictures, 'utf8')));
    if (!code.includes('LAYOUT = null'))
      throw new Error(`${inputs.join(', ')}: no "LAYOUT = null" to fill in`);
    code = code.replace('LAYOUT = null', () => `LAYOUT = ${layout}`);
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
