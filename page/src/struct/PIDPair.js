// One row of the part table: part number, chip ID text ("0x" and eight upper-case hex digits)
// and series name.
export default class PIDPair {
  constructor(pid = '', regValue = '', projName = '') {
    this.pid = pid;
    this.regValue = regValue;
    this.projName = projName;
  }
}
