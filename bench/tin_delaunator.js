// The baseline of bench/tin.sh: the npm package delaunator triangulating the
// plan of the same cloud (LAS of point formats 0 to 5, or a binary little-
// endian PLY of double x, y, z), read whole. Prints the points, the triangles
// and the seconds of the triangulation alone.
'use strict';
const fs = require('fs');
const Delaunator = require('delaunator').default || require('delaunator');

function lasPlan(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const at = view.getUint32(96, true), length = view.getUint16(105, true), n = view.getUint32(107, true);
  const sx = view.getFloat64(131, true), sy = view.getFloat64(139, true);
  const ox = view.getFloat64(155, true), oy = view.getFloat64(163, true);
  const coords = new Float64Array(2 * n);
  for (let i = 0; i < n; i++) {
    coords[2 * i] = view.getInt32(at + i * length, true) * sx + ox;
    coords[2 * i + 1] = view.getInt32(at + i * length + 4, true) * sy + oy;
  }
  return coords;
}

function plyPlan(bytes) {
  const end = bytes.indexOf('end_header\n') + 'end_header\n'.length;
  const n = Number(/element vertex (\d+)/.exec(bytes.subarray(0, end).toString('latin1'))[1]);
  const xyz = new Float64Array(bytes.buffer.slice(bytes.byteOffset + end, bytes.byteOffset + end + 24 * n));
  const coords = new Float64Array(2 * n);
  for (let i = 0; i < n; i++) {
    coords[2 * i] = xyz[3 * i];
    coords[2 * i + 1] = xyz[3 * i + 1];
  }
  return coords;
}

const bytes = fs.readFileSync(process.argv[2]);
const coords = bytes.subarray(0, 4).toString('latin1') === 'LASF' ? lasPlan(bytes) : plyPlan(bytes);
const n = coords.length / 2;
const start = process.hrtime.bigint();
const d = new Delaunator(coords);
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
console.log(`points ${n} triangles ${d.triangles.length / 3} seconds ${seconds.toFixed(3)}`);
