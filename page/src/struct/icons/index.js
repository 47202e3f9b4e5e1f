// The built-in icon kinds in the order of the icon library, and their look-up by picture (how
// project files name a kind) and by type name.
import IconSeven from './IconSeven.js';
import IconFourteen from './IconFourteen.js';
import IconZelvora from './IconZelvora.js';
import IconWifi from './IconWifi.js';
import IconSound from './IconSound.js';
import IconBattery from './IconBattery.js';
import IconZelmicro from './IconZelmicro.js';
import IconPlus from './IconPlus.js';
import IconMinus from './IconMinus.js';
import IconSquare from './IconSquare.js';
import IconCircle from './IconCircle.js';
import IconV from './IconV.js';
import IconA from './IconA.js';
import IconW from './IconW.js';
import IconSx from './IconSx.js';
import IconArrow from './IconArrow.js';
import IconPercent from './IconPercent.js';
import IconPpm from './IconPpm.js';
import IconTempC from './IconTempC.js';
import IconTempF from './IconTempF.js';
import IconVersion from './IconVersion.js';

export const BUILTIN_KINDS = Object.freeze([
  IconSeven, IconFourteen, IconZelvora, IconWifi, IconSound, IconBattery, IconZelmicro,
  IconPlus, IconMinus, IconSquare, IconCircle, IconV, IconA, IconW, IconSx, IconArrow,
  IconPercent, IconPpm, IconTempC, IconTempF, IconVersion,
]);

const byDataUrl = new Map(BUILTIN_KINDS.map((kind) => [kind.dataUrl, kind]));
const byType = new Map(BUILTIN_KINDS.map((kind) => [kind.type, kind]));

// The built-in kind whose picture is exactly this data URL, or null (a loaded SVG, a
// placeholder, or anything else a file may hold).
export function findKindByDataUrl(dataUrl) {
  return (typeof dataUrl === 'string' && byDataUrl.get(dataUrl)) || null;
}

// The built-in kind with this type name, or null.
export function findKindByType(type) {
  return (typeof type === 'string' && byType.get(type)) || null;
}
