// Which series a loaded project belongs to. Pure: no browser library.

// `offered` is the list of series the page offers, `current` the one selected now. A file
// without a part selection (written by early versions) belongs to the first series; a series
// the page does not offer keeps the current one and is reported back as `unsupported`.
export function seriesForLoad(part, offered, current) {
  if (!part) return { series: offered[0], unsupported: null };
  if (offered.includes(part.projName)) return { series: part.projName, unsupported: null };
  return { series: current, unsupported: part.projName };
}
