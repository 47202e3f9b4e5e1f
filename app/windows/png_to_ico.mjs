// Wraps PNG pictures into one Windows icon file (an ICO directory whose entries are PNG data, as
// Windows reads since Vista): node png_to_ico.mjs OUT.ico IN.png...
import { readFileSync, writeFileSync } from 'node:fs';

const [out, ...inputs] = process.argv.slice(2);
if (!out || inputs.length === 0) {
  console.error('usage: node png_to_ico.mjs OUT.ico IN.png...');
  process.exit(2);
}
const pictures = inputs.map((path) => {
  const bytes = readFileSync(path);
  if (bytes.subarray(0, 8).toString('latin1') !== '\x89PNG\r\n\x1a\n') throw new Error(`${path}: not a PNG`);
  return { bytes, width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
});
const header = Buffer.alloc(6);
header.writeUInt16LE(0, 0);
header.writeUInt16LE(1, 2); // an icon
header.writeUInt16LE(pictures.length, 4);
let offset = 6 + 16 * pictures.length;
const entries = pictures.map(({ bytes, width, height }) => {
  const entry = Buffer.alloc(16);
  entry.writeUInt8(width >= 256 ? 0 : width, 0); // 0 stands for 256
  entry.writeUInt8(height >= 256 ? 0 : height, 1);
  entry.writeUInt16LE(1, 4); // planes
  entry.writeUInt16LE(32, 6); // bits per pixel
  entry.writeUInt32LE(bytes.length, 8);
  entry.writeUInt32LE(offset, 12);
  offset += bytes.length;
  return entry;
});
writeFileSync(out, Buffer.concat([header, ...entries, ...pictures.map((picture) => picture.bytes)]));
