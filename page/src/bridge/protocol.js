// The bridge between the page and the host: every message either side sends, named and described
// once. Each message is one JSON object, {"type": NAME, ...its members}, carried as text by
// whichever carrier joins the two (bridge/host.js). The host keeps the same list
// (app/bridge/bridge_protocol.h); a test keeps the two equal, members included.
// Pure: no browser library, so Node can test it.

export const PAGE = 'page';
export const HOST = 'host';

// Type → { sender, members, when }. `members` names the JSON members besides "type", as
// bridge/members.js reads them. `restated`: the latest message of the type stands for the page's
// state, so a new connection hears it again before anything else.
export const MESSAGES = Object.freeze({
  pageListening: {
    sender: PAGE,
    members: '',
    when: 'as soon as the page\'s script runs in the GTK window, before the page has started: what the host holds ' +
      'for the page (a project to open) may be sent now, and the page takes it once it has started',
  },
  modeSwitch: {
    sender: PAGE,
    members: 'emulatorMode: bool, pidValueEmpty: bool',
    when: 'when the page has started, and whenever its mode switch changes or PIDValue turns empty or not',
    restated: true,
  },
  projectState: {
    sender: PAGE,
    members: 'name: text, unsaved: bool, saving: bool',
    when: 'when the page has started, and whenever one of them changes',
    restated: true,
  },
  saveAnswer: {
    sender: PAGE,
    members: 'offered: bool',
    when: 'after save: whether the page offered the project\'s file (false: it refused the project and said why)',
  },
  saveFile: {
    sender: PAGE,
    members: 'kind: text, name: text, text: text, png: text, saveAs: bool',
    when: 'the user saves a file (GTK window): its kind (project, header or picture), the name to propose, its ' +
      'text (a picture: as SVG), a picture as PNG in base64 (else empty), and whether to ask where although the ' +
      'project has its file; answered by fileSaved',
  },
  openFile: {
    sender: PAGE,
    members: 'recent: bool',
    when: 'the user opens a project (GTK window), any unsaved changes dealt with: one from the chooser, or (recent) ' +
      'the one chosen in Open Recent; answered by openProject, or nothing when the user cancels',
  },
  projectOpened: {
    sender: PAGE,
    members: 'loaded: bool',
    when: 'after each openProject: whether the page took the project (its file then is the project\'s file)',
  },
  askToSave: {
    sender: PAGE,
    members: 'question: text, detail: text, save: text, discard: text, cancel: text',
    when: 'the user starts a new project or opens another while this one has unsaved changes (GTK window): the ' +
      'question and its three buttons; answered by saveQuestionAnswer',
  },
  adapterPointed: {
    sender: PAGE,
    members: 'index: number',
    when: 'the user checked another adapter\'s button in the adapter choice (browser window)',
  },
  adapterAnswer: {
    sender: PAGE,
    members: 'index: number, cancelled: bool',
    when: 'the adapter choice closed: OK (cancelled false) or Cancel, with the checked button (-1: none)',
  },
  mirrorFrame: {
    sender: HOST,
    members: 'connLost: text, PIDValue: text, registerValue: text',
    when: 'whenever the mirror\'s frame changed, and whole after every modeSwitch; the texts of the bridge ' +
      'elements (registerValue empty before the first reading)',
  },
  openProject: {
    sender: HOST,
    members: 'name: text, text: text, failure: text',
    when: 'a project named on the command line, once the page has started: its file\'s name, its text, and why ' +
      'it could not be read (empty when it could)',
  },
  save: {
    sender: HOST,
    members: '',
    when: 'the user chose Save when the window closes with unsaved changes (GTK window)',
  },
  fileSaved: {
    sender: HOST,
    members: 'kind: text, name: text, written: bool',
    when: 'a file of saveFile was written under this name, or not (cancelled, or failed and said why) (GTK window)',
  },
  saveQuestionAnswer: {
    sender: HOST,
    members: 'answer: text',
    when: 'the answer to askToSave: save, discard or cancel (GTK window)',
  },
  menuCommand: {
    sender: HOST,
    members: 'command: text',
    when: 'the user chose an item of the File menu (GTK window): new, open, openRecent, save, saveAs, header or ' +
      'picture; the page runs its own route for it',
  },
  adapterChoice: {
    sender: HOST,
    members: 'caption: text, group: text, message: text, buttons: [{text: text, enabled: bool}], checked: number, ' +
      'ok: text, cancel: text, cancelShown: bool',
    when: 'the adapter choice is to be shown while the mirror waits for adapterAnswer (browser window)',
  },
  adapterChoiceClosed: {
    sender: HOST,
    members: '',
    when: 'the pointed adapter stopped answering: the choice closes without an answer (browser window)',
  },
  windowTitle: {
    sender: HOST,
    members: 'text: text',
    when: 'after each projectState: the window\'s title (browser window)',
  },
  programInfo: {
    sender: HOST,
    members: 'caption: text, version: text, notice: text, link: text, licences: text, licencesLink: text, ok: text',
    when: 'when the page has connected: what the About panel shows (browser window)',
  },
  elsewhere: {
    sender: HOST,
    members: '',
    when: 'to a second page while one is connected, before the host closes the second (browser window)',
  },
});
