// SPDX-License-Identifier: MIT
// What the page's tests and benchmarks share, in every browser: the site
// served, the browsers driven, recordings replayed and traces compared,
// pictures read and compared, seeks in a recording, and waiting.
'use strict';

module.exports = {
  ...require('./server.js'),
  ...require('./wait.js'),
  ...require('./traces.js'),
  ...require('./pictures.js'),
  ...require('./browsers.js'),
  ...require('./webkit.js'),
  ...require('./refused.js'),
  ...require('./seeks.js'),
};
