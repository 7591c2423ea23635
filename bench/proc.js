// SPDX-License-Identifier: MIT
// What the page's benchmarks read of a browser from /proc, and how they sum
// up their samples.
'use strict';

const fs = require('node:fs');

// Clock ticks a second in /proc/PID/stat.
const HZ = 100;

// `pid` and every process below it, with `read(pid)` of each summed.
function treeSum(pid, read) {
  const children = new Map(), values = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(d));
      values.set(Number(d), read(d, stat));
    } catch { /* gone meanwhile */ }
  }
  let total = 0;
  const walk = (p) => {
    total += values.get(p) || 0;
    for (const c of children.get(p) || []) walk(c);
  };
  walk(pid);
  return total;
}

// User and system clock ticks of `pid` and every process below it.
function treeTicks(pid) {
  return treeSum(pid, (d, stat) => {
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return Number(f[11]) + Number(f[12]);
  });
}

// Resident kilobytes of `pid` and every process below it.
function treeRssKiB(pid) {
  return treeSum(pid, (d) => {
    const m = /^VmRSS:\s+(\d+)/m.exec(fs.readFileSync(`/proc/${d}/status`, 'utf8'));
    return m ? Number(m[1]) : 0;
  });
}

const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const spread = (v) => [Math.min(...v), Math.max(...v)];

module.exports = { HZ, treeTicks, treeRssKiB, median, spread };
