// Reads the pictures the browser takes: 8-bit PNGs, grey or colour, with or without alpha, not
// interlaced (what Chromium writes), into their pixels, and tells a blank picture from a drawn one.

import { inflateSync } from 'node:zlib';

const kSignature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
// Channels per pixel by colour type: grey, RGB, (palette), grey+alpha, RGBA.
const kChannels = { 0: 1, 2: 3, 4: 2, 6: 4 };

/// The picture in `bytes`: { width, height, channels, pixels } with one byte a channel, row by
/// row; throws on anything else than the PNGs described above.
export function DecodePng(bytes) {
  if (bytes.length < 8 || !bytes.subarray(0, 8).equals(kSignature)) throw new Error('not a PNG');
  let at = 8;
  let header = null;
  const data = [];
  while (at + 8 <= bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (body.length !== length) throw new Error(`PNG chunk ${type} cut short`);
    if (type === 'IHDR') {
      header = {
        width: body.readUInt32BE(0),
        height: body.readUInt32BE(4),
        depth: body[8],
        colourType: body[9],
        interlace: body[12],
      };
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length; // length, type, body, CRC
  }
  if (!header) throw new Error('PNG without a header');
  const channels = kChannels[header.colourType];
  if (header.depth !== 8 || !channels || header.interlace !== 0)
    throw new Error(`PNG of depth ${header.depth}, colour type ${header.colourType}, interlace ${header.interlace}: not read here`);
  const { width, height } = header;
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  if (raw.length < height * (stride + 1)) throw new Error('PNG data cut short');
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = y * stride;
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? pixels[out + x - channels] : 0;
      const up = y > 0 ? pixels[out - stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? pixels[out - stride + x - channels] : 0;
      let predicted;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        case 3: predicted = (left + up) >> 1; break;
        case 4: predicted = Paeth(left, up, upLeft); break;
        default: throw new Error(`PNG row ${y} has filter ${filter}`);
      }
      pixels[out + x] = (line[x] + predicted) & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

function Paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

/// How many distinct colours (alpha left out) the picture has, and the share of its pixels
/// the commonest colour covers.
export function ColourStats({ width, height, channels, pixels }) {
  const counts = new Map();
  const colourChannels = channels >= 3 ? 3 : 1;
  for (let at = 0; at < pixels.length; at += channels) {
    let key = 0;
    for (let c = 0; c < colourChannels; ++c) key = key * 256 + pixels[at + c];
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  let commonest = 0;
  for (const count of counts.values()) commonest = Math.max(commonest, count);
  return { colours: counts.size, commonestShare: width * height ? commonest / (width * height) : 1 };
}

/// Why the picture looks blank (too few colours, or one colour nearly everywhere), or null when
/// something is drawn on it.
export function BlankReason(picture, { minColours = 16, maxCommonestShare = 0.98 } = {}) {
  const { colours, commonestShare } = ColourStats(picture);
  if (colours < minColours) return `only ${colours} distinct colour${colours === 1 ? '' : 's'}`;
  if (commonestShare > maxCommonestShare)
    return `one colour covers ${(commonestShare * 100).toFixed(1)}% of it`;
  return null;
}
