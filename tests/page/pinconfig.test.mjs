// Reading pin-configuration files: which lines count, and what each gives.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readPinConfigSteps, labelledHeaderText } from '../../page/src/model/pinConfigLines.js';

const steps = (text) => readPinConfigSteps(text).map(({ part, pin, position }) => [part, pin, position]);

test('part, COM and SEG lines; every other line is ignored', () => {
  const text = [
    '; pin configuration', 'MCU:ZM32L051LD2AE(LQFP48)', 'PA.0:GPIO', 'PB.3:LCD_COM3', 'PC.12:LCD_SEG12',
    'Package: LQFP48',
  ].join('\r\n');
  assert.deepEqual(steps(text), [
    ['ZM32L051LD2AE', null, null],
    ['ZM32L051LD2AE', 'PB.3', 'Com 3'],
    ['ZM32L051LD2AE', 'PC.12', 'Seg 12'],
  ]);
});

test('line rules', () => {
  const cases = [
    ['the part runs to the last "("', 'MCU:ZM32(A)(LQFP48)', [['ZM32(A)', null, null]]],
    ['a part line without "(" names no part', 'MCU:ZM32L051', [[null, null, null]]],
    ['the pin is the text before the last ":"', 'P:A:1:LCD_SEG7', [[null, 'P:A:1', 'Seg 7']]],
    ['a line without ":" has an empty pin', 'LCD_SEG7', [[null, '', 'Seg 7']]],
    ['the number runs to the end of the line', 'PA1:LCD_SEG12 ', [[null, 'PA1', 'Seg 12 ']]],
    ['"COM" wins over "SEG"', 'PCOM1:LCD_SEG4', [[null, 'PCOM1', 'Com 1:LCD_SEG4']]],
    ['LF and CR LF both end lines', 'A:LCD_COM0\nB:LCD_COM1\r\nC:LCD_SEG2',
      [[null, 'A', 'Com 0'], [null, 'B', 'Com 1'], [null, 'C', 'Seg 2']]],
    ['nothing recognised', 'hello\nworld', []],
  ];
  for (const [what, text, expected] of cases) assert.deepEqual(steps(text), expected, what);
});

test('values carry over from line to line; a later part line still sets the part', () => {
  assert.deepEqual(steps('A:LCD_SEG1\nMCU:P2(X)\nMCU:bad\nB:LCD_SEG1'), [
    [null, 'A', 'Seg 1'], ['P2', 'A', 'Seg 1'], ['P2', 'A', 'Seg 1'], ['P2', 'B', 'Seg 1'],
  ]);
});

test('a labelled header: the header text, a line feed and the pin in parentheses', () => {
  assert.equal(labelledHeaderText('Seg 12', 'PC.12'), 'Seg 12\n(PC.12)');
});
