// The pictures of the page's buttons and its logo, as data URLs inside the bundle.
import pen from '../images/pen.svg';
import create from '../images/create.svg';
import save from '../images/save.svg';
import saveAs from '../images/saveas.svg';
import exportPicture from '../images/export.svg';
import wireTable from '../images/wiretable.svg';
import load from '../images/load.svg';
import generate from '../images/generate.svg';
import pinconfig from '../images/pinconfig.svg';
import copy from '../images/copy.svg';
import paste from '../images/paste.svg';
import remove from '../images/delete.svg';
import conversion from '../images/conversion.svg';
import apply from '../images/apply.svg';
import loadSvg from '../images/loadsvg.svg';
import deleteSvg from '../images/deletesvg.svg';
import setting from '../images/setting.svg';
import undo from '../images/undo.svg';
import redo from '../images/redo.svg';
import IconZelvora from '../struct/icons/IconZelvora.js';

// The maker's logo: its lettering in the brand blue, cut to the letters' height.
const logo = 'data:image/svg+xml,' + encodeURIComponent(
  '<svg xmlns="http://www.w3.org/2000/svg" viewBox="2 101 252 54" width="100" height="21">' +
  IconZelvora.paths.map((d) => `<path fill="#0D47A1" d="${d}"/>`).join('') +
  '</svg>');

// Element id → picture.
export const BUTTON_PICTURES = Object.freeze({
  imgModifyProjName: pen,
  imgCreateProject: create,
  imgSaveProject: save,
  imgSaveProjectAs: saveAs,
  imgExportPicture: exportPicture,
  imgWireTable: wireTable,
  imgLoadProject: load,
  imgGenerateHeaderFile: generate,
  imgLoadPinconfig: pinconfig,
  imgCopy: copy,
  imgPaste: paste,
  imgDeleteIcon: remove,
  imgConversionTable: conversion,
  createCanvas: apply,
  imgAddSVG: loadSvg,
  imgDeleteSVG: deleteSvg,
  imgSetting: setting,
  imgUndo: undo,
  imgRedo: redo,
  imgZelvora: logo,
});
