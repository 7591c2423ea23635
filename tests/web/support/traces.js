// SPDX-License-Identifier: MIT
// Recordings and traces: the golden recordings, the replay tool's trace of
// a recording, and where two traces part.
'use strict';

const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const { root } = require('./server.js');

const golden = path.join(root, 'tests/golden');

// A recording's length in ticks, as its last line says; null if unsaid.
function endedAfter(script) {
  const m = /^# ended after (\d+) ticks$/m.exec(script);
  return m ? m[1] : null;
}

// The golden recordings, each with its length in ticks.
function goldenScripts() {
  return fs.readdirSync(golden).filter((f) => f.endsWith('.script')).sort().map((file) => {
    const text = fs.readFileSync(path.join(golden, file), 'utf8');
    return { file, path: path.join(golden, file), ticks: Number(endedAfter(text)) };
  });
}

// The replay options a recording's header names, and its length.
function replayArguments(script) {
  const header = /^# replay with: (.*)$/m.exec(script);
  const ended = endedAfter(script);
  return [...(header ? header[1].trim().split(/\s+/) : []), ...(ended ? ['--ticks', ended] : [])];
}

// The replay tool's trace of the recording in `scriptFile`.
function replay(replayTool, scriptFile) {
  const script = fs.readFileSync(scriptFile, 'utf8');
  return execFileSync(replayTool, [...replayArguments(script), '--script', scriptFile], { maxBuffer: 1 << 30 }).toString();
}

// Where two traces part: null when they do not, else the tick (line 1 is
// the state after load, line N + 1 the state after tick N) and both lines.
function firstDifference(got, want) {
  if (got === want) return null;
  const x = got.split('\n'), y = want.split('\n');
  for (let i = 0; i < Math.max(x.length, y.length); i++) {
    if (x[i] !== y[i]) {
      return { tick: i, text: `tick ${i} (line ${i + 1}):\n  got:  ${(x[i] ?? '(none)').slice(0, 300)}\n  want: ${(y[i] ?? '(none)').slice(0, 300)}` };
    }
  }
  return { tick: x.length, text: 'the ends of the texts' };
}

// Fails with `what` and where the traces part, unless they are the same.
function assertSameTrace(got, want, what) {
  const differ = firstDifference(got, want);
  assert.ok(!differ, differ && `${what}: parts at ${differ.text}`);
}

module.exports = { golden, endedAfter, goldenScripts, replayArguments, replay, firstDifference, assertSameTrace };
