// The GTK window keeping the page's files: the project's file written again in place without a
// chooser once it is known (a project handed to the page and taken, or saved), a picture written
// as PNG or SVG by its file's name, a file that cannot be written said and reported as not
// written, the file before it left whole; projects opened for the page read and handed over.

#include "app/gtk/project_files.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app_gtk/support/gtk_display.h"

namespace zel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Every message box of the program on the screen: their texts, closed.
std::vector<std::string> TakeMessageBoxes() {
    std::vector<std::string> texts;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        if (!GTK_IS_MESSAGE_DIALOG(item->data) || !gtk_widget_get_visible(GTK_WIDGET(item->data))) continue;
        gchar* primary = nullptr;
        gchar* secondary = nullptr;
        g_object_get(item->data, "text", &primary, "secondary-text", &secondary, nullptr);
        texts.push_back(std::string(primary != nullptr ? primary : "") + " | " + (secondary != nullptr ? secondary : ""));
        g_free(primary);
        g_free(secondary);
        gtk_widget_destroy(GTK_WIDGET(item->data));
    }
    g_list_free(windows);
    return texts;
}

class ProjectFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZEL_NEED_GTK_DISPLAY();
        m_folder = fs::temp_directory_path() / ("zel-files-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
        m_window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        m_files = std::make_unique<CProjectFiles>(m_window, [this](const std::string& message) { m_sent.push_back(json::parse(message)); });
    }
    void TearDown() override {
        m_files.reset();
        if (m_window != nullptr) gtk_widget_destroy(GTK_WIDGET(m_window));
        TakeMessageBoxes();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // The page took the project in `path`: it is the project's file from now on.
    void Opened(const fs::path& path) {
        GFile* file = g_file_new_for_path(path.c_str());
        m_files->HandedOver(file);
        g_object_unref(file);
        m_files->Opened(true);
    }

    fs::path m_folder;
    GtkWindow* m_window = nullptr;
    std::unique_ptr<CProjectFiles> m_files;
    std::vector<json> m_sent;
};

TEST_F(ProjectFilesTest, TheProjectsFileIsWrittenAgainInPlaceWithoutAChooser) {
    const fs::path project = m_folder / "clock.zlp";
    Write(project, "{\"projectName\":\"before\"}");
    Opened(project);
    EXPECT_EQ(m_files->ProjectPath(), project.string());
    m_files->Save({"project", "Demo clock.zlp", "{\"projectName\":\"after\"}", "", false});
    EXPECT_EQ(Read(project), "{\"projectName\":\"after\"}");
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_sent[0], (json{{"type", "fileSaved"}, {"kind", "project"}, {"name", "clock.zlp"}, {"written", true}}));
    // A page that did not take a project handed over leaves the project's file as it was.
    const fs::path refused = m_folder / "refused.zlp";
    GFile* file = g_file_new_for_path(refused.c_str());
    m_files->HandedOver(file);
    g_object_unref(file);
    m_files->Opened(false);
    EXPECT_EQ(m_files->ProjectPath(), project.string());
}

TEST_F(ProjectFilesTest, AFileThatCannotBeWrittenIsSaidAndReportedAndTheOldOneStaysWhole) {
    // The project's file turned into a folder: it cannot be replaced.
    const fs::path project = m_folder / "clock.zlp";
    Write(project, "{}");
    Opened(project);
    fs::remove(project);
    fs::create_directories(project / "inside");
    m_files->Save({"project", "clock.zlp", "{\"new\":1}", "", false});
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_sent[0]["written"], false);
    EXPECT_TRUE(fs::is_directory(project / "inside")) << "nothing of the old one replaced";
    const std::vector<std::string> boxes = TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("The file could not be saved. | clock.zlp: ", 0), 0u) << boxes[0];
}

TEST_F(ProjectFilesTest, AnOpenedProjectIsReadAndHandedToThePageAsItsText) {
    const fs::path project = m_folder / "clock.zlp";
    Write(project, "\xEF\xBB\xBF{\"projectName\":\"Clock\"}");
    m_files->ChooseRecent("file://" + project.string());
    m_files->Open(true);
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_sent[0], (json{{"type", "openProject"}, {"name", "clock.zlp"}, {"text", "{\"projectName\":\"Clock\"}"}, {"failure", ""}}))
        << "read as the page reads a file: the byte-order mark dropped";
    m_files->Opened(true);
    EXPECT_EQ(m_files->ProjectPath(), project.string());
    // A recent project that is gone: the page is told why, and the project's file stays.
    m_files->ChooseRecent("file://" + (m_folder / "gone.zlp").string());
    m_files->Open(true);
    ASSERT_EQ(m_sent.size(), 2u);
    EXPECT_EQ(m_sent[1]["name"], "gone.zlp");
    EXPECT_NE(m_sent[1]["failure"], "");
    m_files->Opened(false);
    EXPECT_EQ(m_files->ProjectPath(), project.string());
}

}  // namespace
}  // namespace zel
