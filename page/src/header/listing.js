// Fixed pieces of the generated headers and the small helpers that put them together.
// Pure: no browser library, so the page and the command line produce the same bytes.
import { FOURTEEN_SEGMENT_CHARACTERS, SEVEN_SEGMENT_CHARACTERS } from '../model/characterMaps.js';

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

// An empty line follows the entries of these codes: the end of the symbols, the digits, "@",
// the capitals, "`" and the small letters.
const BLANK_LINE_AFTER = new Set([0x2F, 0x39, 0x40, 0x5A, 0x60, 0x7A]);
const SPECIAL_LABELS = new Map([[0x20, 'space'], [0x5C, 'backslash'], [0x27, '?']]);

function characterLabel(code) {
  return SPECIAL_LABELS.get(code) ?? String.fromCharCode(code);
}

export const FOURTEEN_SEGMENT_MAP = (() => {
  let text = '{' + LF;
  for (const { code, value } of FOURTEEN_SEGMENT_CHARACTERS) {
    text += '    ' + value + ', /* ' + characterLabel(code) + ' */' + LF;
    if (BLANK_LINE_AFTER.has(code)) text += LF;
  }
  return text + '    0x0000,' + LF + '};';
})();

export const SEVEN_SEGMENT_MAP = linesWithoutLastFeed(
  '{',
  ...SEVEN_SEGMENT_CHARACTERS.map(({ code, value }) => '    ' + value + ', /* ' + String.fromCharCode(code) + ' */'),
  '};',
);

// Whose code the generated file is: the maker of the chips and of this tool.
export const RIGHTS_NOTICE = 'Copyright (C) 2026 Zelvora Technology Corp. All rights reserved.';
