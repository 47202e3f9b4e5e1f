// Fixed pieces of the generated headers and the small helpers that put them together.
// Pure: no browser library, so the page and the command line produce the same bytes.

export const LF = '\n';
export const TAB = '\t';
export const TEN_TABS = TAB.repeat(10);

// A piece written line by line: every line followed by a line feed.
export function lines(...texts) {
  return texts.map((text) => text + LF).join('');
}

// The same, without a line feed after the last line.
export function linesWithoutLastFeed(...texts) {
  return texts.join(LF);
}

// Sections both templates share.

export const C0 = lines(
  '',
  '/** @addtogroup LCDLIB_EXPORTED_CONSTANTS LCD ZONE Exported Constants',
  '  @{',
  '*/',
  '',
);

export const C1 = lines(
  '',
  '',
  '/*@}*/ /* end of group LCDLIB_EXPORTED_CONSTANTS */',
  '',
);

const RULE_OPEN = '/**************************************************************************//**';
const RULE_CLOSE = '*****************************************************************************/';

export const P14 = lines(
  '',
  '/** @addtogroup LCDLIB_EXPORTED_STRUCTS LCD ZONE Exported Structs',
  '  @{',
  ' */',
  '',
  RULE_OPEN,
  '*',
  "* Defines each text's segment (alphabet+numeric) in terms of COM and SEG numbers,",
  '* Using this way that text segment can be consisted of each bit in the',
  '* following bit pattern:',
  '*',
  '*              A',
  '*         -----------',
  '*         |\\   |   /|',
  '*         F G  H  I B',
  '*         |  \\ | /  |',
  '*         --J-- --K--',
  '*         |   /| \\  |',
  '*         E  L M  N C',
  '*         | /  |   \\|',
  '*         -----------',
  '*              D',
  '*',
  '*              0',
  '*         -----------',
  '*         |\\   |   /|',
  '*        5| 6  7  8 |1',
  '*         |  \\ | /  |',
  '*         --9-- -10--',
  '*         |   /| \\  |',
  '*        4| 11 12 13|2',
  '*         | /  |   \\|',
  '*         -----------',
  '*              3',
  '*',
  RULE_CLOSE,
);

export const P7 = lines(
  '',
  RULE_OPEN,
  '*',
  "* Defines each text's segment (numeric) in terms of COM and BIT numbers,",
  '* Using this way that text segment can be consisted of each bit in the',
  '* following bit pattern:',
  '*',
  '*         ---A---',
  '*         |     |',
  '*         F     B',
  '*         |     |',
  '*         ---G---',
  '*         |     |',
  '*         E     C',
  '*         |     |',
  '*         ---D---',
  '*',
  '*         ---0---',
  '*         |     |',
  '*         5     1',
  '*         |     |',
  '*         ---6---',
  '*         |     |',
  '*         4     2',
  '*         |     |',
  '*         ---3---',
  '*',
  RULE_CLOSE,
);

export const M0 = lines(
  '',
  RULE_OPEN,
  '*',
  '* Defines segments for the alphabet - ASCII table 0x20 to 0x7A',
  '* Bit pattern below defined for alphabet (text segments)',
  '*',
  RULE_CLOSE,
);

export const M1 = lines(
  '',
  '',
  RULE_OPEN,
  '* Defines segments for the numeric display',
  RULE_CLOSE,
);

// Fourteen-segment patterns of the characters 0x20 to 0x7A. The firmware library has always
// shipped these texts, mixed letter case included; they are copied, never recomputed.
const FOURTEEN_SEGMENT_VALUES = [
  // 0x20
  '0x0000', '0x1100', '0x0280', '0x0000', '0x0000', '0x0000', '0x0000', '0x0000',
  '0x0039', '0x000f', '0x3fc0', '0x1540', '0x0000', '0x0440', '0x8000', '0x2200',
  // 0x30
  '0x003F', '0x0006', '0x061B', '0x060F', '0x0626', '0x062D', '0x063D', '0x0007',
  '0x063F', '0x062F', '0x0000', '0x0000', '0x2100', '0x0000', '0x0840', '0x1403',
  // 0x40
  '0x3FFF', '0x0637', '0x2339', '0x0039', '0x2139', '0x0639', '0x0631', '0x043D',
  '0x0636', '0x1080', '0x000E', '0x2330', '0x0038', '0x0176', '0x2076', '0x003F',
  // 0x50
  '0x0633', '0x203F', '0x2331', '0x062D', '0x1081', '0x003E', '0x0930', '0x2836',
  '0x2940', '0x1140', '0x0909', '0x0039', '0x0900', '0x000F', '0x2800', '0x0008',
  // 0x60
  '0x0040', '0x1218', '0x063C', '0x0618', '0x061E', '0x0A18', '0x0231', '0x048F',
  '0x1230', '0x1000', '0x000E', '0x2330', '0x0038', '0x1614', '0x1404', '0x061C',
  // 0x70
  '0x0331', '0x0447', '0x1400', '0x2408', '0x0238', '0x1018', '0x0810', '0x2814',
  '0x2940', '0x0446', '0x0A08',
];

const FIRST_CHARACTER = 0x20;
// An empty line follows the entries of these codes: the end of the symbols, the digits, "@",
// the capitals, "`" and the small letters.
const BLANK_LINE_AFTER = new Set([0x2F, 0x39, 0x40, 0x5A, 0x60, 0x7A]);
const SPECIAL_LABELS = new Map([[0x20, 'space'], [0x5C, 'backslash'], [0x27, '?']]);

function characterLabel(code) {
  return SPECIAL_LABELS.get(code) ?? String.fromCharCode(code);
}

export const FOURTEEN_SEGMENT_MAP = (() => {
  let text = '{' + LF;
  FOURTEEN_SEGMENT_VALUES.forEach((value, offset) => {
    const code = FIRST_CHARACTER + offset;
    text += '    ' + value + ', /* ' + characterLabel(code) + ' */' + LF;
    if (BLANK_LINE_AFTER.has(code)) text += LF;
  });
  return text + '    0x0000,' + LF + '};';
})();

export const SEVEN_SEGMENT_MAP = linesWithoutLastFeed(
  '{',
  '    0x3F, /* 0 */',
  '    0x06, /* 1 */',
  '    0x5B, /* 2 */',
  '    0x4F, /* 3 */',
  '    0x66, /* 4 */',
  '    0x6D, /* 5 */',
  '    0x7D, /* 6 */',
  '    0x07, /* 7 */',
  '    0x7F, /* 8 */',
  '    0x6F, /* 9 */',
  '};',
);

// Whose code the generated file is: the maker of the chips and of this tool.
export const RIGHTS_NOTICE = 'Copyright (C) 2026 Zelvora Technology Corp. All rights reserved.';
