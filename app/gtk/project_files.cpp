/*
 * Carries out the page's save and open requests with native file choosers and reports each outcome
 * back through the send callback. Everything the choosers' answers touch lives in a shared State.
 * Each chooser holds only a weak_ptr to it inside a PendingChoice, so an answer that arrives after
 * CProjectFiles is gone does nothing. Saves end in Write and opens in HandOver. HandOver only
 * records pendingPath; that becomes projectPath when the page reports through Opened that it
 * loaded the project.
 */
#include "app/gtk/project_files.h"

#include <glib/gstdio.h>

#include <string_view>
#include <utility>
#include <vector>

#include "app/project/file_places.h"
#include "app/project/project_text.h"

namespace zel {
namespace {

constexpr const char* kSaveDialogTitle = "Save File";
constexpr const char* kOpenDialogTitle = "Open File";
// The media type recorded with each recent-list entry.
constexpr const char* kProjectMediaType = "application/x-zel-project";

// The kinds of file the page saves.
constexpr std::string_view kProject = "project";
constexpr std::string_view kHeader = "header";
constexpr std::string_view kPicture = "picture";

struct Filter {
    const char* name;
    std::vector<const char*> patterns;
    const char* extension;  // what a name takes when the user picks this filter ("" leaves it)
};

// An unknown kind yields no filters, which Save treats as a request to refuse. Only pictures get
// two filters, so the user picks the format there.
std::vector<Filter> FiltersOf(std::string_view kind) {
    if (kind == kProject) return {{"ZelTool - SegView project (*.zlp)", {"*.zlp", "*.ZLP"}, ""}};
    if (kind == kHeader) return {{"C header file (*.h)", {"*.h", "*.H"}, ""}};
    if (kind == kPicture) {
        // OnFilterChosen reads these extensions to rename the file when the user switches filter.
        return {{"SVG picture (*.svg)", {"*.svg", "*.SVG"}, ".svg"}, {"PNG picture (*.png)", {"*.png", "*.PNG"}, ".png"}};
    }
    return {};
}

// The name is converted for display, so it can go into messages whatever the file system's
// encoding.
std::string DisplayName(const std::string& path) {
    gchar* name = g_filename_display_basename(path.c_str());
    std::string shown = name;
    g_free(name);
    return shown;
}

bool IsFolder(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR); }

std::string ChooserStart(const std::string& projectPath) {
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    // The candidates, in order, are the project's path, the documents folder and home; an unset
    // documents folder becomes an empty candidate.
    return StartFolder(projectPath, {documents != nullptr ? documents : "", g_get_home_dir()}, &IsFolder);
}

void ShowFailure(GtkWindow* parent, const char* what, const std::string& path, const char* reason) {
    // "%s" keeps the text from being read as a format string.
    GtkWidget* message = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", what);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(message), "%s: %s", DisplayName(path).c_str(), reason);
    // The box destroys itself on any answer, so the caller never waits for it.
    g_signal_connect(message, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    gtk_widget_show(message);
}

void AddRecent(const std::string& path) {
    // A path that cannot become a file URI is left out of the recent list without a message.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (uri == nullptr) return;
    GtkRecentData data = {};
    data.mime_type = const_cast<gchar*>(kProjectMediaType);
    data.app_name = const_cast<gchar*>(g_get_prgname() != nullptr ? g_get_prgname() : "zel-segview");
    // "%u" stands for the file's URI when the desktop starts the program from its recent list.
    data.app_exec = const_cast<gchar*>("zel-segview %u");
    gtk_recent_manager_add_full(gtk_recent_manager_get_default(), uri, &data);
    g_free(uri);
}

}  // namespace

struct CProjectFiles::State {
    GtkWindow* parent = nullptr;
    std::function<void(const std::string&)> send;
    std::string projectPath;  // the project's file, or empty
    std::string pendingPath;  // a project handed to the page, until it says whether it took it
    std::string recentUri;    // the project chosen in Open Recent

    // The bytes of `request` to write to `path`; false (with `reason`) when there are none.
    static bool BytesOf(const bridge::SaveFileRequest& request, const std::string& path, std::string& bytes,
                        std::string& reason) {
        // Only a picture saved under a PNG name uses the base64 png field; every other request,
        // SVG included, writes its text as given.
        if (request.kind != kPicture || !IsPngName(path)) {
            bytes = request.text;
            return true;
        }
        gsize length = 0;
        // A png field that does not decode to any bytes gives length 0, which counts as a failure.
        guchar* decoded = g_base64_decode(request.png.c_str(), &length);
        bytes.assign(reinterpret_cast<const char*>(decoded), length);
        g_free(decoded);
        if (length == 0) reason = "the page gave no PNG picture";
        return length > 0;
    }

    void Write(const bridge::SaveFileRequest& request, const std::string& path) {
        std::string bytes;
        std::string reason;
        bool written = BytesOf(request, path, bytes, reason);
        if (written) {
            GError* error = nullptr;
            // CONSISTENT writes a temporary file and renames it over the target; the mode 0666 is
            // then narrowed by the umask.
            written = g_file_set_contents_full(path.c_str(), bytes.data(), static_cast<gssize>(bytes.size()),
                                               G_FILE_SET_CONTENTS_CONSISTENT, 0666, &error);
            if (!written) {
                // GLib sets `error` whenever the write returns false.
                reason = error->message;
                g_error_free(error);
            }
        }
        if (!written) {
            ShowFailure(parent, "The file could not be saved.", path, reason.c_str());
        } else if (request.kind == kProject) {
            projectPath = path;
            AddRecent(path);
        }
        // The page hears the outcome after both a success and a failure.
        send(bridge::FileSavedMessage(request.kind, DisplayName(path), written));
    }

    void HandOver(const std::string& path) {
        gchar* contents = nullptr;
        gsize length = 0;
        GError* error = nullptr;
        // pendingPath is set even when the read fails; the page's Opened(false) then clears it.
        pendingPath = path;
        if (g_file_get_contents(path.c_str(), &contents, &length, &error)) {
            send(bridge::OpenProjectMessage(DisplayName(path), ProjectText(std::string_view(contents, length)), ""));
            g_free(contents);
        } else {
            // On a read failure the page gets empty text and GLib's message as the failure.
            send(bridge::OpenProjectMessage(DisplayName(path), "", error->message));
            g_error_free(error);
        }
    }
};

namespace {

// A chooser shown for the state; its answer finds nobody once the window has gone.
struct PendingChoice {
    // Weak, so a chooser that is still open does not keep the State alive after the window goes.
    std::weak_ptr<CProjectFiles::State> state;
    bridge::SaveFileRequest request;  // for a save
};

GtkFileChooserNative* NewChooser(GtkWindow* parent, const char* title, GtkFileChooserAction action,
                                 std::string_view kind, const std::string& projectPath) {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title, parent, action, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    for (const Filter& each : FiltersOf(kind)) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, each.name);
        for (const char* pattern : each.patterns) gtk_file_filter_add_pattern(filter, pattern);
        // The extension is a string literal from FiltersOf, so the pointer stays valid after the
        // temporary Filter vector is gone.
        g_object_set_data(G_OBJECT(filter), "zel-extension", const_cast<char*>(each.extension));
        gtk_file_chooser_add_filter(chooser, filter);
    }
    const std::string folder = ChooserStart(projectPath);
    if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    return dialog;
}

std::string ChosenPath(GtkNativeDialog* dialog, gint response) {
    // Cancel or closing the chooser, that is any answer but accept, yields an empty path meaning
    // "no choice".
    if (response != GTK_RESPONSE_ACCEPT) return {};
    gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    std::string chosen = path != nullptr ? path : "";
    g_free(path);
    return chosen;
}

// A picture's filter chosen: the name typed so far takes that filter's extension.
void OnFilterChosen(GObject* dialog, GParamSpec* /*property*/, gpointer /*data*/) {
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser);
    const auto* extension = filter != nullptr ? static_cast<const char*>(g_object_get_data(G_OBJECT(filter), "zel-extension")) : nullptr;
    gchar* name = gtk_file_chooser_get_current_name(chooser);
    // A filter without an extension, or an empty typed name, leaves the name unchanged.
    if (extension != nullptr && extension[0] != '\0' && name != nullptr && name[0] != '\0') {
        gtk_file_chooser_set_current_name(chooser, WithExtension(name, extension).c_str());
    }
    g_free(name);
}

void OnSaveChosen(GtkNativeDialog* dialog, gint response, gpointer data) {
    auto* pending = static_cast<PendingChoice*>(data);
    const std::string path = ChosenPath(dialog, response);
    if (auto state = pending->state.lock()) {
        // A cancelled save is reported as not saved, under the page's own name.
        if (path.empty()) state->send(bridge::FileSavedMessage(pending->request.kind, pending->request.name, false));
        else state->Write(pending->request, path);
    }
    // Every answer frees the pending data and drops the chooser's creation reference.
    delete pending;
    g_object_unref(dialog);
}

void OnOpenChosen(GtkNativeDialog* dialog, gint response, gpointer data) {
    auto* pending = static_cast<PendingChoice*>(data);
    const std::string path = ChosenPath(dialog, response);
    auto state = pending->state.lock();
    // A cancelled open sends nothing to the page.
    if (state && !path.empty()) state->HandOver(path);
    delete pending;
    g_object_unref(dialog);
}

}  // namespace

CProjectFiles::CProjectFiles(GtkWindow* parent, std::function<void(const std::string&)> send)
    : m_state(std::make_shared<State>()) {
    m_state->parent = parent;
    m_state->send = std::move(send);
}

CProjectFiles::~CProjectFiles() = default;

const std::string& CProjectFiles::ProjectPath() const { return m_state->projectPath; }

void CProjectFiles::Save(const bridge::SaveFileRequest& request) {
    // Kinds with no filters are refused at once, without a chooser.
    if (FiltersOf(request.kind).empty()) {
        m_state->send(bridge::FileSavedMessage(request.kind, request.name, false));
        return;
    }
    // For example, with projectPath "/a/b.zlp" a plain project save writes there directly; the
    // first save or a Save As shows the chooser.
    if (request.kind == kProject && !request.saveAs && !m_state->projectPath.empty()) {
        m_state->Write(request, m_state->projectPath);
        return;
    }
    GtkFileChooserNative* dialog = NewChooser(m_state->parent, kSaveDialogTitle, GTK_FILE_CHOOSER_ACTION_SAVE,
                                              request.kind, m_state->projectPath);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!request.name.empty()) gtk_file_chooser_set_current_name(chooser, request.name.c_str());
    // Only pictures carry an extension per filter.
    if (request.kind == kPicture) g_signal_connect(dialog, "notify::filter", G_CALLBACK(&OnFilterChosen), nullptr);
    auto* pending = new PendingChoice{m_state, request};
    // The chooser stays alive through its creation reference until OnSaveChosen drops it.
    g_signal_connect(dialog, "response", G_CALLBACK(&OnSaveChosen), pending);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void CProjectFiles::Open(bool recent) {
    if (recent) {
        // A URI that does not name a local file gives null, and nothing is sent to the page.
        gchar* path = g_filename_from_uri(m_state->recentUri.c_str(), nullptr, nullptr);
        if (path != nullptr) m_state->HandOver(path);
        g_free(path);
        return;
    }
    GtkFileChooserNative* dialog = NewChooser(m_state->parent, kOpenDialogTitle, GTK_FILE_CHOOSER_ACTION_OPEN,
                                              kProject, m_state->projectPath);
    auto* pending = new PendingChoice{m_state, {}};
    g_signal_connect(dialog, "response", G_CALLBACK(&OnOpenChosen), pending);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void CProjectFiles::Opened(bool loaded) {
    // When the page did not load the file, the previous projectPath stays.
    if (loaded && !m_state->pendingPath.empty()) {
        m_state->projectPath = m_state->pendingPath;
        AddRecent(m_state->projectPath);
    }
    m_state->pendingPath.clear();
}

void CProjectFiles::HandedOver(GFile* file) {
    gchar* path = g_file_get_path(file);
    // A file with no local path leaves pendingPath empty, so Opened then keeps projectPath as it
    // was.
    m_state->pendingPath = path != nullptr ? path : "";
    g_free(path);
}

// The URI is only stored here; Open(true) reads it and leaves it in place.
void CProjectFiles::ChooseRecent(const std::string& uri) { m_state->recentUri = uri; }

}  // namespace zel
