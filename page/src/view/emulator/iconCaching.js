// How icons are drawn. An icon drawn from a cached picture of itself costs little while it stays
// the same; remaking the picture after a colour change costs about twice as much as drawing its
// paths straight onto the canvas, and switching an icon between the two ways costs more still
// (its picture is dropped and later made anew). So while the target is mirrored, an icon that
// changes in two redraws running (a gauge, a fast counter, a text that changes everywhere) is
// drawn straight until it has stayed the same for a while; any other icon is drawn from its
// picture, remade only when it changed. In the editor every icon is drawn from its picture.

// How many redraws running a straight-drawn icon must stay the same to be cached again.
const QUIET_REDRAWS_BEFORE_CACHING = 8;

// The icons of which a path changed colour in the previous redraw.
let changedBefore = new Set();
// Straight-drawn icons → how many redraws running they have stayed the same.
const quietRedraws = new Map();

function setCaching(icon, caching, changed) {
  const group = icon.group;
  if (!group) return;
  // A picture kept from before would show old colours.
  if (changed || group.objectCaching !== caching) group.dirty = true;
  group.objectCaching = caching;
}

function drawsStraight(icon, changed) {
  if (changed) {
    if (quietRedraws.has(icon) || changedBefore.has(icon)) quietRedraws.set(icon, 0);
  } else if (quietRedraws.has(icon)) {
    const quiet = quietRedraws.get(icon) + 1;
    if (quiet < QUIET_REDRAWS_BEFORE_CACHING) quietRedraws.set(icon, quiet);
    else quietRedraws.delete(icon);
  }
  return quietRedraws.has(icon);
}

// Before a redraw in Emulator Mode: `changed` holds the icons of which a path changed colour.
export function cacheIconsForRedraw(imageList, changed) {
  for (const icon of imageList) {
    const iconChanged = changed.has(icon);
    setCaching(icon, !drawsStraight(icon, iconChanged), iconChanged);
  }
  changedBefore = changed;
}

export function drawIconsFromCache(imageList) {
  for (const icon of imageList) setCaching(icon, true, true);
  changedBefore = new Set();
  quietRedraws.clear();
}
