// How icons are drawn. In the editor each icon is drawn from a cached picture of itself, which
// is cheap while it stays the same. While the target is mirrored, colours change with every
// update, and remaking the pictures of the icons that changed costs more than drawing the paths
// straight onto the canvas; so in Emulator Mode icons are drawn straight.

function setCaching(imageList, caching) {
  for (const icon of imageList) {
    const group = icon.group;
    if (!group || group.objectCaching === caching) continue;
    group.objectCaching = caching;
    // A picture kept from before would show old colours.
    group.dirty = true;
  }
}

export function drawIconsStraight(imageList) {
  setCaching(imageList, false);
}

export function drawIconsFromCache(imageList) {
  setCaching(imageList, true);
}
