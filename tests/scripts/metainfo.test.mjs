// The software centre's entry is filled in from the files that hold each fact: releases from the
// changelog (dated in UTC, as AppStream dates them), adapters from the udev rules (upper-case hex,
// as lintian matches them), the screenshot's size from the picture; a file it cannot read stops
// the build with the reason.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { changelogReleases, fillMetainfo, mimeTypes, MetainfoError, pngSize, usbModaliases } from '../../packaging/tools/metainfo.mjs';
import { ROOT } from '../../packaging/tools/notices.mjs';

const entry = (version, signature) => `zel-segview (${version}) unstable; urgency=medium\n\n  * A change.\n\n -- A Maker <a@b.example>  ${signature}\n`;

test('releases come newest first, each dated by its signature in UTC', () => {
  const changelog = [
    entry('1.1.0', 'Mon, 01 Jan 2024 01:30:00 +0200'),
    entry('1.0.9', 'Sun, 31 Dec 2023 22:00:00 -0300'),
    entry('1.0.8', 'Fri, 29 Dec 2023 12:00:00 +0000'),
  ].join('\n');
  assert.deepEqual(changelogReleases(changelog), [
    { version: '1.1.0', date: '2023-12-31' },
    { version: '1.0.9', date: '2024-01-01' },
    { version: '1.0.8', date: '2023-12-29' },
  ]);
});

test('the adapters of the udev rules become USB modaliases in upper-case hex, each once', () => {
  const rules = '# SUBSYSTEM=="usb", ATTR{idVendor}=="dead", ATTR{idProduct}=="beef", TAG+="uaccess"\n' +
    'SUBSYSTEM=="usb", ATTR{idVendor}=="051a", ATTR{idProduct}=="511b", TAG+="uaccess"\n' +
    'KERNEL=="hidraw*", ATTRS{idVendor}=="051a", ATTRS{idProduct}=="511b", TAG+="uaccess"\n' +
    'SUBSYSTEM=="usb", ATTR{idVendor}=="051a", ATTR{idProduct}=="511b", MODE="0660"\n';
  assert.deepEqual(usbModaliases(rules), ['usb:v051Ap511Bd*']);
  // The project's own rules: one modalias for each adapter they open.
  const own = readFileSync(join(ROOT, 'packaging', '70-zel-link.rules'), 'utf8');
  assert.equal(usbModaliases(own).length, own.split('\n').filter((line) => line.startsWith('SUBSYSTEM=="usb"')).length);
});

test('the template\'s blanks are filled, text escaped as XML', () => {
  const filled = fillMetainfo('<i>@SCREENSHOT@</i> @SCREENSHOT_WIDTH@x@SCREENSHOT_HEIGHT@\n@MEDIATYPES@\n@MODALIASES@\n@RELEASES@', {
    screenshot: 'https://example.org/a?b=1&c=<2>', size: pngSize(readFileSync(join(ROOT, 'docs', 'main-window.png'))),
    types: mimeTypes(readFileSync(join(ROOT, 'packaging', 'zel-segview-mime.xml'), 'utf8')),
    modaliases: ['usb:v0416p5200d*'], releases: [{ version: '1.0.5', date: '2026-12-13' }],
  });
  assert.equal(filled, '<i>https://example.org/a?b=1&amp;c=&lt;2&gt;</i> 1100x800\n' +
    '    <mediatype>application/x-zel-project</mediatype>\n    <modalias>usb:v0416p5200d*</modalias>\n' +
    '    <release version="1.0.5" date="2026-12-13"/>');
});

test('a file the entry cannot be made from is named with the reason', () => {
  for (const [what, make, reason] of [
    ['a changelog without a signed entry', () => changelogReleases('zel-segview (1.0.5) unstable; urgency=medium\n'), /changelog: no signed entry/],
    ['a signature before any entry', () => changelogReleases(' -- A <a@b.example>  Mon, 01 Jan 2024 00:00:00 +0000\n'), /a signature without its entry/],
    ['a month that is none', () => changelogReleases(entry('1', 'Mon, 01 Foo 2024 00:00:00 +0000')), /no such month/],
    ['rules that open no USB device', () => usbModaliases('KERNEL=="hidraw*", TAG+="uaccess"\n'), /name no USB device/],
    ['a MIME file without a type', () => mimeTypes('<mime-info/>'), /declares no type/],
    ['a screenshot that is no PNG', () => pngSize(Buffer.from('GIF89a and more bytes than a header')), /not a PNG picture/],
    ['a blank nothing fills', () => fillMetainfo('@HOMEPAGE@', { screenshot: '', size: {}, types: [], modaliases: [], releases: [] }), /@HOMEPAGE@/],
  ]) {
    assert.throws(make, (error) => error instanceof MetainfoError && reason.test(error.message), what);
  }
});
