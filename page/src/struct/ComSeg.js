// A COM and SEG pair: the line counts of a series, or one lit segment.
export default class ComSeg {
  constructor(com = 0, seg = 0) {
    this.com = com;
    this.seg = seg;
  }

  setValue(com, seg) {
    this.com = com;
    this.seg = seg;
  }

  toString() {
    return this.com + ', ' + this.seg;
  }
}
