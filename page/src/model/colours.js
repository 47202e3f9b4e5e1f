// Path colours. Create Mode shows the assignment state; Emulator Mode lit and dark segments.
export const COLOR_UNASSIGNED = '#D0D0D0';
export const COLOR_ASSIGNED = '#000000';
export const COLOR_PICKED_PATH = '#00EAFF';
export const COLOR_CELL_PATH = '#9DFF00';
export const COLOR_EMU_LIGHT = '#000000';
export const COLOR_EMU_DARK = '#F0F0F0';
export const COLOR_GRID_LINE = 'rgba(0, 0, 0, 0.2)';
// The wiring written on the glass: a segment's COM and SEG, and the mark of one without.
export const COLOR_WIRING_LABEL = '#6A1B9A';
export const COLOR_WIRING_UNWIRED = '#E53935';
