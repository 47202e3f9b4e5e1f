// Reading a chosen file: as UTF-8 text, or as a data URL.
function read(file, start) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(reader.error);
    start(reader);
  });
}

export function readFileText(file) {
  return read(file, (reader) => reader.readAsText(file, 'UTF-8'));
}

export function readFileDataUrl(file) {
  return read(file, (reader) => reader.readAsDataURL(file));
}
