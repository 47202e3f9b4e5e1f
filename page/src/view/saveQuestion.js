// Starting a new project or opening another one while this one has unsaved changes asks first, as
// closing the window does: Save (the project is saved, and the new one comes once the file is
// written), Discard (the changes are lost) or Cancel (nothing happens). Without unsaved changes
// nothing is asked. The GTK window asks in the program's own box, the browser window in a page
// dialog; a page without a window around it asks the browser's OK-or-Cancel question.
import { hostCarrier, sendToHost, onHostMessage } from '../bridge/host.js';
import { project } from './projectState.js';
import { isProjectUnsaved } from './hostWindow.js';
import { saveProject } from './projectSave.js';
import { openPageDialog, pushButton, element } from './browser/pageDialog.js';
import {
  MSG_CONFIRM_NEW_PROJECT, MSG_CONFIRM_LOAD_PROJECT, msgSaveBefore, MSG_SAVE_BEFORE_DETAIL, SAVE_QUESTION_BUTTONS,
} from '../model/messages.js';

export const SAVE = 'save';
export const DISCARD = 'discard';
export const CANCEL = 'cancel';
const ANSWERS = [SAVE, DISCARD, CANCEL];

// What each action is called in the question, and the browser's question without a window.
const ACTIONS = {
  new: { doing: 'starting a new project', confirm: MSG_CONFIRM_NEW_PROJECT },
  open: { doing: 'opening another project', confirm: MSG_CONFIRM_LOAD_PROJECT },
};

let hostAnswer = null;

export function connectSaveQuestion() {
  onHostMessage('saveQuestionAnswer', ({ answer }) => {
    const settle = hostAnswer;
    hostAnswer = null;
    if (settle) settle(ANSWERS.includes(answer) ? answer : CANCEL);
  });
}

function askTheProgram(question) {
  return new Promise((resolve) => {
    hostAnswer?.(CANCEL);
    hostAnswer = resolve;
    sendToHost('askToSave', question);
  });
}

// The page's own dialog: the question, its detail, and the three buttons (Save the default).
function askOnThePage(question) {
  return new Promise((resolve) => {
    let close = null;
    const answer = (value) => {
      close();
      resolve(value);
    };
    const opened = openPageDialog({
      id: 'saveQuestion', caption: document.title, onDefault: () => answer(SAVE), onCancel: () => answer(CANCEL),
    });
    close = opened.close;
    const text = element('p', 'saveQuestionText', question.question);
    text.id = 'saveQuestionText';
    opened.body.append(text, element('p', null, question.detail));
    const label = (text_) => text_.replace('_', '');
    const save = pushButton('saveQuestionSave', label(question.save), () => answer(SAVE));
    opened.buttons.append(pushButton('saveQuestionDiscard', label(question.discard), () => answer(DISCARD)),
      pushButton('saveQuestionCancel', label(question.cancel), () => answer(CANCEL)), save);
    save.focus();
  });
}

async function answerTo(action) {
  const question = { question: msgSaveBefore(project.projectName, ACTIONS[action].doing), detail: MSG_SAVE_BEFORE_DETAIL,
    ...SAVE_QUESTION_BUTTONS };
  const carrier = hostCarrier();
  if (carrier === 'webkit') return askTheProgram(question);
  if (carrier === 'websocket') return askOnThePage(question);
  return window.confirm(ACTIONS[action].confirm) ? DISCARD : CANCEL;
}

// Whether `action` ('new' or 'open') may go on: no unsaved changes, or the user chose to discard
// them, or chose to save them and the file was written.
export async function mayDiscardChanges(action) {
  if (!isProjectUnsaved()) return true;
  const answer = await answerTo(action);
  if (answer === DISCARD) return true;
  if (answer !== SAVE) return false;
  const saved = saveProject();
  return saved === null ? false : saved;
}
