// The buttons' pictures: set at start, and again on every project load.
import { BUTTON_PICTURES } from './buttonPictures.js';

// Sets every button picture and the logo (at start, and again on every project load).
export function setButtonPictures() {
  for (const [id, picture] of Object.entries(BUTTON_PICTURES)) {
    const element = document.getElementById(id);
    if (element) element.src = picture;
  }
}
