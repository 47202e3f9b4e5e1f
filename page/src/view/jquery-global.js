// jQuery for the whole page. The plug-ins (DataTables, Magnific Popup) look for window.jQuery
// when they load, so this module is imported before any of them.
import $ from 'jquery';

window.jQuery = $;
window.$ = $;

export default $;
