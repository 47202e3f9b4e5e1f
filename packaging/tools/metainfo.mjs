// The software centre's entry, filled in from the files that hold each fact: the releases from
// the Debian changelog, the file types from the MIME type file, the adapters from the udev rules
// (as USB modaliases, upper-case hex as AppStream and lintian want), the screenshot's size from
// the picture itself.

// A failure to read one of those files: which, and why.
export class MetainfoError extends Error {
  constructor(message) {
    super(message);
    this.name = 'MetainfoError';
  }
}

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

// Each entry of a Debian changelog, newest first: { version, date (YYYY-MM-DD, UTC) }.
export function changelogReleases(text) {
  const releases = [];
  let version = null;
  for (const line of text.split('\n')) {
    const heading = line.match(/^\S+ \(([^)]+)\) /);
    if (heading) version = heading[1];
    const signature = line.match(/^ -- .+?>  \w{3}, (\d{1,2}) (\w{3}) (\d{4}) (\d\d):(\d\d):(\d\d) ([+-])(\d\d)(\d\d)$/);
    if (!signature) continue;
    if (version === null) throw new MetainfoError(`changelog: a signature without its entry: ${line}`);
    const [, day, month, year, hour, minute, second, sign, offsetHours, offsetMinutes] = signature;
    if (!MONTHS.includes(month)) throw new MetainfoError(`changelog: no such month: ${line}`);
    const offset = (sign === '-' ? -1 : 1) * (Number(offsetHours) * 60 + Number(offsetMinutes));
    const time = Date.UTC(Number(year), MONTHS.indexOf(month), Number(day), Number(hour), Number(minute) - offset, Number(second));
    releases.push({ version, date: new Date(time).toISOString().slice(0, 10) });
    version = null;
  }
  if (releases.length === 0) throw new MetainfoError('changelog: no signed entry');
  return releases;
}

export function mimeTypes(xml) {
  const types = [...xml.matchAll(/<mime-type\s+type="([^"]+)"/g)].map((match) => match[1]);
  if (types.length === 0) throw new MetainfoError('the MIME type file declares no type');
  return types;
}

// The USB devices the udev rules open to the desktop's user, as modaliases.
export function usbModaliases(rules) {
  const aliases = [];
  for (const line of rules.split('\n')) {
    if (line.startsWith('#') || !/SUBSYSTEM=="usb"/.test(line)) continue;
    const vendor = line.match(/ATTR\{idVendor\}=="([0-9a-fA-F]{4})"/);
    const product = line.match(/ATTR\{idProduct\}=="([0-9a-fA-F]{4})"/);
    if (vendor && product) aliases.push(`usb:v${vendor[1].toUpperCase()}p${product[1].toUpperCase()}d*`);
  }
  if (aliases.length === 0) throw new MetainfoError('the udev rules name no USB device');
  return [...new Set(aliases)];
}

export function pngSize(bytes) {
  const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  if (bytes.length < 24 || signature.some((byte, i) => bytes[i] !== byte) || bytes.toString('latin1', 12, 16) !== 'IHDR') {
    throw new MetainfoError('the screenshot is not a PNG picture');
  }
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

function escape(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

export function fillMetainfo(template, { screenshot, size, types, modaliases, releases }) {
  const values = {
    SCREENSHOT: escape(screenshot),
    SCREENSHOT_WIDTH: String(size.width),
    SCREENSHOT_HEIGHT: String(size.height),
    MEDIATYPES: types.map((type) => `    <mediatype>${escape(type)}</mediatype>`).join('\n'),
    MODALIASES: modaliases.map((alias) => `    <modalias>${escape(alias)}</modalias>`).join('\n'),
    RELEASES: releases.map(({ version, date }) => `    <release version="${escape(version)}" date="${date}"/>`).join('\n'),
  };
  return template.replace(/@([A-Z_]+)@/g, (placeholder, name) => {
    if (!(name in values)) throw new MetainfoError(`the template names ${placeholder}, which nothing fills`);
    return values[name];
  });
}
