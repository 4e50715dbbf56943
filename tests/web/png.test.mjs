// The PNG reader against pictures made here row filter by row filter, and the blank check.
//   node --test tests/web/
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { deflateSync } from 'node:zlib';

import { BlankReason, DecodePng } from './png.mjs';

const kChannels = { 0: 1, 2: 3, 4: 2, 6: 4 };

function Chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  return Buffer.concat([head, body, Buffer.alloc(4)]); // the reader does not check CRCs
}

/// A PNG of `pixels`, every row written with `filter`, as an encoder would filter it.
function EncodePng(width, height, colourType, pixels, filter) {
  const channels = kChannels[colourType];
  const stride = width * channels;
  const at = (x, y) => (x < 0 || y < 0 ? 0 : pixels[y * stride + x]);
  const raw = Buffer.alloc(height * (stride + 1));
  for (let y = 0; y < height; ++y) {
    raw[y * (stride + 1)] = filter;
    for (let x = 0; x < stride; ++x) {
      const a = at(x - channels, y), b = at(x, y - 1), c = at(x - channels, y - 1);
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
        : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const predicted = [0, a, b, (a + b) >> 1, paeth][filter];
      raw[y * (stride + 1) + 1 + x] = (at(x, y) - predicted) & 0xff;
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = colourType;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    Chunk('IHDR', header),
    // Split in two, as long pictures are.
    ...[deflateSync(raw)].flatMap((data) => [Chunk('IDAT', data.subarray(0, 7)), Chunk('IDAT', data.subarray(7))]),
    Chunk('IEND', Buffer.alloc(0)),
  ]);
}

function Noise(length, seed) {
  const bytes = Buffer.alloc(length);
  for (let i = 0; i < length; ++i) bytes[i] = (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24;
  return bytes;
}

test('every row filter of every colour type reads back the pixels written', () => {
  for (const colourType of [0, 2, 4, 6]) {
    for (const filter of [0, 1, 2, 3, 4]) {
      const [width, height] = [5, 4];
      const pixels = Noise(width * height * kChannels[colourType], colourType * 10 + filter + 1);
      const picture = DecodePng(EncodePng(width, height, colourType, pixels, filter));
      assert.deepEqual(
        { ...picture, pixels: [...picture.pixels] },
        { width, height, channels: kChannels[colourType], pixels: [...pixels] },
        `colour type ${colourType}, filter ${filter}`,
      );
    }
  }
});

test('what is not an 8-bit PNG is refused', () => {
  assert.throws(() => DecodePng(Buffer.from('GIF89a..')), /not a PNG/);
  const sixteenBit = EncodePng(1, 1, 2, Buffer.alloc(3), 0);
  sixteenBit[8 + 8 + 8] = 16; // IHDR's depth
  assert.throws(() => DecodePng(sixteenBit), /depth 16/);
});

test('a blank picture is told from a drawn one', () => {
  const [width, height] = [40, 30];
  const flat = Buffer.alloc(width * height * 4, 0xff);
  const speckled = Buffer.from(flat);
  for (let i = 0; i < 20; ++i) speckled.set([i * 12, 0, 0, 255], i * 4); // 20 colours on 1.7% of it
  const gradient = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) gradient.set([i % width * 6, (i / width) * 8, 90, 255], i * 4);
  const cases = [
    { name: 'one colour', pixels: flat, blank: /only 1 distinct colour$/ },
    { name: 'a few specks on one colour', pixels: speckled, blank: /one colour covers 98\.3%/ },
    { name: 'a gradient', pixels: gradient, blank: null },
  ];
  for (const { name, pixels, blank } of cases) {
    const reason = BlankReason(DecodePng(EncodePng(width, height, 6, pixels, 4)));
    if (blank) assert.match(reason ?? '', blank, name);
    else assert.equal(reason, null, name);
  }
});
