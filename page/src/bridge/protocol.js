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
  saveEnded: {
    sender: HOST,
    members: 'name: text, written: bool',
    when: 'a file the page offered under this name was written, or not (cancelled, failed) (GTK window)',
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
