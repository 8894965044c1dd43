// The other side of span_bench: linkify-it finding the links of one file. The
// text is read once; linkify.match(text) runs a few times to warm up, then
// over and over for at least the given seconds. Prints one line for the C++
// bench to read:
//   mean_ms=<milliseconds per pass> passes=<count> links=<links in one pass>
// Usage: node linkify_bench.js FILE [SECONDS]
'use strict';

const fs = require('fs');
const { LinkifyIt } = require('linkify-it');

const [file, seconds = '1'] = process.argv.slice(2);
if (!file) {
  console.error('usage: node linkify_bench.js FILE [SECONDS]');
  process.exit(2);
}
const text = fs.readFileSync(file, 'utf8');
const linkify = new LinkifyIt();

const links = (linkify.match(text) || []).length;
for (let i = 0; i < 3; ++i) linkify.match(text);

const budget = BigInt(Math.round(Number(seconds) * 1e9));
const start = process.hrtime.bigint();
let elapsed = 0n;
let passes = 0;
do {
  linkify.match(text);
  ++passes;
  elapsed = process.hrtime.bigint() - start;
} while (elapsed < budget);

console.log(`mean_ms=${(Number(elapsed) / 1e6 / passes).toFixed(3)} passes=${passes} links=${links}`);
