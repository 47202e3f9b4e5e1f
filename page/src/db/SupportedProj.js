// The supported series with their COM and SEG line counts, one per line (CR LF between lines).
const SupportedProj = [
  '{"PROJ_ORCA", 8, 48}',
  '{"PROJ_WREN", 8, 48}',
  '{"PROJ_HERON", 8, 48}',
].join('\r\n');

export default SupportedProj;
