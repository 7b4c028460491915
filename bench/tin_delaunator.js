// The baseline of bench/tin.sh: the npm package delaunator triangulating the
// plan of the same cloud (binary little-endian PLY of double x, y, z), read
// whole. Prints the points, the triangles and the seconds of the
// triangulation alone.
'use strict';
const fs = require('fs');
const Delaunator = require('delaunator').default || require('delaunator');

const bytes = fs.readFileSync(process.argv[2]);
const end = bytes.indexOf('end_header\n') + 'end_header\n'.length;
const n = Number(/element vertex (\d+)/.exec(bytes.subarray(0, end).toString('latin1'))[1]);
const xyz = new Float64Array(bytes.buffer.slice(bytes.byteOffset + end, bytes.byteOffset + end + 24 * n));
const coords = new Float64Array(2 * n);
for (let i = 0; i < n; i++) {
  coords[2 * i] = xyz[3 * i];
  coords[2 * i + 1] = xyz[3 * i + 1];
}
const start = process.hrtime.bigint();
const d = new Delaunator(coords);
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
console.log(`points ${n} triangles ${d.triangles.length / 3} seconds ${seconds.toFixed(3)}`);
