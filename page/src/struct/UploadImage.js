// One loaded SVG file: its path data in document order, the file as a data URL, and its name.
// Field order is the order of the project file's records.
export default class UploadImage {
  constructor(pathList = [], dataURL = '', name = '') {
    this.pathList = pathList;
    this.dataURL = dataURL;
    this.name = name;
  }

  setPathList(pathList) {
    this.pathList = pathList;
  }

  setDataURL(dataURL) {
    this.dataURL = dataURL;
  }

  setName(name) {
    this.name = name;
  }
}
