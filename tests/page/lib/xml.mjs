// A strict XML reader for the tests of generated pictures: a text that is not well-formed XML
// throws, one that is becomes a tree of { name, attributes, children, text }.
import { createRequire } from 'node:module';

const require = createRequire(new URL('../../../page/package.json', import.meta.url));
const { SaxesParser } = require('saxes');

export function parseXml(text) {
  const parser = new SaxesParser({ xmlns: true });
  const root = { name: null, attributes: {}, children: [], text: '' };
  const open = [root];
  parser.on('opentag', (tag) => {
    const element = {
      name: tag.local, namespace: tag.uri, children: [], text: '',
      attributes: Object.fromEntries(Object.values(tag.attributes).map((a) => [a.local, a.value])),
    };
    open.at(-1).children.push(element);
    open.push(element);
  });
  parser.on('text', (text) => { open.at(-1).text += text; });
  parser.on('closetag', () => open.pop());
  parser.write(text).close();
  return root.children[0];
}

// Every element of the tree, depth first.
export function allElements(element) {
  return [element, ...element.children.flatMap(allElements)];
}
